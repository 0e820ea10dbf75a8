/*
 * Keeps the picture watermark in two shared bitmaps, slot 0 upright and slot 1 turned by 90
 * degrees, and reloads them when a task's print settings call for it.
 */
#include "vantrel/app/WaterMark.h"

#include "platform/framework/Configs.h"
#include "platform/framework/SharedGlobals.h"
#include "vantrel/print/SheetWaterMark.h"

#include <QImage>
#include <QTransform>

namespace {
constexpr int kPictureWaterMark = 1;
}  // namespace

// Returns 1 when both slots were filled, 0 when the mark is no picture and -1 when the picture
// could not be loaded; in the last two cases the slots are left as they were.
int LoadWaterMarkBitmap(const CWaterMarkConfig& config, int colourMode)
{
    if (config.m_nWaterMarkType != kPictureWaterMark)
        return 0;
    std::optional<QImage> upright = LoadWaterMarkPicture(config, colourMode);
    if (!upright)
        return -1;
    // Made before the upright image is moved into slot 0.
    auto turned = std::make_unique<QImage>(upright->convertToFormat(QImage::Format_ARGB32)
                                               .transformed(QTransform().rotate(90)));
    CSharedGlobals::SetWaterMarkBitmap(0, std::make_unique<QImage>(std::move(*upright)));
    CSharedGlobals::SetWaterMarkBitmap(1, std::move(turned));
    return 1;
}

void FreeWaterMarkBitmap()
{
    CSharedGlobals::SetWaterMarkBitmap(0, nullptr);
    CSharedGlobals::SetWaterMarkBitmap(1, nullptr);
}

void RefreshWaterMarkForTask(const CPrintSettingConfig& task, const CPrintSettingConfig& defaults)
{
    const CWaterMarkConfig& mark = task.m_cWaterMarkConfig;
    bool reload = task.m_nColorMode != defaults.m_nColorMode;
    if (!reload && mark.m_nWaterMarkType == kPictureWaterMark)
        reload = !CSharedGlobals::GetWaterMarkBitmap(0) || !CSharedGlobals::GetWaterMarkBitmap(1)
                 || mark.m_strPictureFile.compare(defaults.m_cWaterMarkConfig.m_strPictureFile, Qt::CaseInsensitive) != 0;
    if (!reload)
        return;
    // Emptied first, so that a failed load or a mark without a picture does not leave the earlier
    // bitmaps in place.
    FreeWaterMarkBitmap();
    LoadWaterMarkBitmap(mark, task.m_nColorMode);
}
