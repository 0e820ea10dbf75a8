#include "vantrel/app/WaterMark.h"

#include "platform/framework/Configs.h"
#include "platform/framework/SharedGlobals.h"

#include <QFileInfo>
#include <QImage>
#include <QTransform>

namespace {
constexpr int kPictureWaterMark = 1;
constexpr int kLightAlpha = 0x60;

bool MakesGrey(int colourMode) { return colourMode == 0 || colourMode == 2; }
}  // namespace

void ApplyWaterMarkPixels(QImage& picture, bool light, int colourMode)
{
    if (!light && !MakesGrey(colourMode))
        return;
    const int alpha = light ? kLightAlpha : 255;
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = row[x];
            if (MakesGrey(colourMode)) {
                const int g = int(0.587 * qGreen(p) + 0.114 * qBlue(p) + 0.299 * qRed(p));
                row[x] = qRgba(g, g, g, alpha);
            } else {
                row[x] = qRgba(qRed(p), qGreen(p), qBlue(p), alpha);
            }
        }
    }
}

int LoadWaterMarkBitmap(const CWaterMarkConfig& config, int colourMode)
{
    if (config.m_nWaterMarkType != kPictureWaterMark)
        return 0;
    QImage upright;
    if (!QFileInfo(config.m_strPictureFile).isFile() || !upright.load(config.m_strPictureFile))
        return -1;
    const bool light = config.m_bWashout != 0;
    ApplyWaterMarkPixels(upright, light, colourMode);
    auto turned = std::make_unique<QImage>(upright.convertToFormat(QImage::Format_ARGB32)
                                               .transformed(QTransform().rotate(90)));
    CSharedGlobals::SetWaterMarkBitmap(0, std::make_unique<QImage>(std::move(upright)));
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
    FreeWaterMarkBitmap();
    LoadWaterMarkBitmap(mark, task.m_nColorMode);
}
