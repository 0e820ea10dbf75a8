/*
 * Decides for each text whether the plug-in may draw it and, if so, hands the text over with the
 * page transform. Refresh must run before ShowText, since it loads and binds the library and sets
 * the flag that ShowText tests first. The flag and counters are static, so all documents in the
 * process share them, and one failure ends further loading attempts. The plug-in maps points by
 * calling back into TransformPoint and InversePoint.
 */
#include "pellion/Glyvent.h"

#include "pellion/ControlDocuments.h"
#include "pellion/EntityPainter.h"
#include "pellion/ModuleLibraries.h"
#include "pellion/PellionModule.h"
#include "platform/system/Gbk.h"
#include "platform/system/Prompt.h"

#include <QDir>
#include <dlfcn.h>

namespace canvas {
class DeviceContext;
}

namespace pellion {

namespace {

using TransformCallback = void (*)(double, double, double*, double*, const double*, int);
using InverseCallback = void (*)(double*, double*, double, double, const double*, int);
using SetCallBackFun = int (*)(TransformCallback, InverseCallback);
using SetShowShxDlg = int (*)(int);
using ShowOsdText = int (*)(canvas::DeviceContext*, int, int, osd::COLORREF, osd::COLORREF, int, double,
                            const double*, int, double, double, double, double, double, int, int, int, int, double,
                            int, const char*, const char*, void*, void*, void*);

// The process's current directory is the control's folder while the plug-in is loaded and called.
class FolderScope {
public:
    // The current directory belongs to the whole process, so other threads see the change too. The
    // destructor restores it on early returns and exceptions as well.
    FolderScope() : m_saved(QDir::currentPath()) { QDir::setCurrent(CPellionApp::m_strModuleFolder); }
    ~FolderScope() { QDir::setCurrent(m_saved); }
    FolderScope(const FolderScope&) = delete;
    FolderScope& operator=(const FolderScope&) = delete;

private:
    QString m_saved;
};

// Null when the library is not loaded or lacks the name. The cast is unchecked, so F must match
// the plug-in's real signature exactly.
template <class F>
F Symbol(const char* name)
{
    void* handle = CModuleLibraries::Handle(CModuleLibraries::Glyvent);
    return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

}  // namespace

bool CGlyvent::m_bUsable = false;
// Texts counted by Refresh for drawings with shape fonts; set back to 0 when the library has to be
// loaded again.
int CGlyvent::m_nTextCount = 0;
// Once this is above 0, Refresh makes no further attempt to load the library.
int CGlyvent::m_nFailures = 0;

// Applies the two matrix rows and rounds to whole device units. With {2, 0, 10, 0, -2, 100}, the
// point (3, 4) becomes (16, 92).
void CGlyvent::TransformPoint(double x, double y, double* X, double* Y, const double* m, int)
{
    *X = osd::rnd(float(m[0] * x + m[1] * y + m[2]));
    *Y = osd::rnd(float(m[3] * x + m[4] * y + m[5]));
}

// Solves the same two equations for x and y without rounding. With that matrix d is -4, and (16,
// 92) returns to (3, 4). The matrix must be invertible.
void CGlyvent::InversePoint(double* x, double* y, double X, double Y, const double* m, int count)
{
    // Values beyond count stay 0, so a short matrix is not read past its end.
    double v[6] = {};
    for (int i = 0; i < 6 && i < count; ++i)
        v[i] = m[i];
    const double d = v[0] * v[4] - v[1] * v[3];
    *x = (v[4] * (X - v[2]) - v[1] * (Y - v[5])) / d;
    *y = (v[0] * (Y - v[5]) - v[3] * (X - v[2])) / d;
}

void CGlyvent::Fail(CControlDocuments* control, const char* text)
{
    const QString message = QString::fromUtf8(text);
    sys::prompts().messageBox(message, QString(), sys::MB_OK);
    if (control)
        control->m_strLastError = message;
}

// Requires all three entry points before calling any of them. The drawing function is just checked
// here; ShowText looks it up again for each text.
bool CGlyvent::Bind(CControlDocuments* control)
{
    const auto setCallbacks = Symbol<SetCallBackFun>("ovcad_SetCallBackFun");
    const auto setShowDlg = Symbol<SetShowShxDlg>("Ovcad_SetShowSHXDlg");
    if (!setCallbacks || !setShowDlg || !Symbol<ShowOsdText>("ovcad_ShowOsdText")) {
        Fail(control, "Pellion控件不能获得动态库Glyvent.so中显示形文字的相关接口,请检查您使用的CAD平台版本是否正确。");
        return false;
    }
    try {
        setCallbacks(&CGlyvent::TransformPoint, &CGlyvent::InversePoint);
        setShowDlg(0);
    } catch (...) {
        Fail(control, "Pellion控件调用动态库Glyvent.so中的前两个接口出错,请检查您使用的CAD平台版本是否正确。");
        return false;
    }
    return true;
}

// For other documents this clears the flag but keeps the library and counters, so returning to a
// drawing needs no new load.
void CGlyvent::Refresh(CControlDocuments* control)
{
    const COvBaseDoc* doc = control ? &control->m_baseDoc : nullptr;
    const QString type = doc ? doc->m_strDrawingType : QString();
    const bool shapeFonts = control && control->m_nDocKind == osd::KindDrawing &&
                            ((type == "OVG" && doc->m_nOvg3x == 0) || type == "DWG" || type == "DXF" || type == "ASC");
    if (!shapeFonts) {
        m_bUsable = false;
        return;
    }
    const bool loaded = CModuleLibraries::IsLoaded(CModuleLibraries::Glyvent);
    // True for the first text, and again if the library was unloaded since without a failure.
    // After a failed load the count is 1 and m_nFailures is 1, so later texts skip this block.
    if (m_nTextCount == 0 || (!loaded && m_nTextCount > 0 && m_nFailures == 0)) {
        m_nTextCount = 0;
        FolderScope folder;
        if (!loaded && m_nFailures == 0) {
            if (!CModuleLibraries::Load(CModuleLibraries::Glyvent, FileName)) {
                if (++m_nFailures == 1)
                    Fail(control, "Pellion控件不能加载Glyvent.so，可能是dll文件不存在，或者缺少相关文件。");
            } else if (!Bind(control)) {
                // A library that cannot be bound is released, which also makes the IsLoaded test
                // below leave the flag false.
                CModuleLibraries::Release(CModuleLibraries::Glyvent);
                ++m_nFailures;
            }
        }
    }
    ++m_nTextCount;
    m_bUsable = CModuleLibraries::IsLoaded(CModuleLibraries::Glyvent);
}

bool CGlyvent::ShowText(CEntityPainter& painter, const osd::COsdText& t, osd::COLORREF colour)
{
    if (!m_bUsable)
        return false;
    FolderScope folder;
    const auto show = Symbol<ShowOsdText>("ovcad_ShowOsdText");
    if (!show)
        return false;
    const CPageTransform& T = painter.Transform();
    // The plug-in is told of 11 values; the first six are the page transform and the rest stay 0.
    double matrix[11] = {};
    for (int i = 0; i < 6; ++i)
        matrix[i] = T.m[i];
    // Held in a local because the call receives a pointer into its bytes.
    const QByteArray font = sys::toGbk(t.m_strFont);
    char out8a[8] = {}, out8b[8] = {}, out4[4] = {};
    try {
        // Zero from the plug-in means the text was drawn. Sizes are stored in hundredths, so 250
        // is passed as 2.5. The three output buffers are not read afterwards.
        return show(&painter.Dc(), 0, 1, painter.Background(), colour, 0, t.m_fAngle, matrix, 11, T.scale, t.m_fX,
                    t.m_fY, t.m_nHeight100 / 100.0, t.m_nWidth100 / 100.0, t.m_nTrailing2, 0, 134, 0, t.m_fSpacing,
                    0, font.constData(), t.m_content.constData(), out8a, out8b, out4) == 0;
    } catch (...) {
        // An exception counts as not drawn, so the caller can fall back to system fonts.
        return false;
    }
}

}  // namespace pellion
