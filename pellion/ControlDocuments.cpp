/*
 * Opens a drawing or picture by its extension and keeps the state that results. OpenDocument
 * resets the state, lets OpenByExtension choose the reader and then settles the outcome: a failure
 * clears kind and name, a success may raise the module-wide count of open drawings. The background
 * follows from the user's profile choice or the drawing type, so it is worked out only after the
 * type is set and the reader has succeeded.
 */
#include "pellion/ControlDocuments.h"

#include "pellion/DocumentKind.h"
#include "pellion/PellionModule.h"
#include "pellion/Profile.h"
#include "platform/system/InputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace pellion {

CControlDocuments::CControlDocuments()
{
    m_baseDoc.m_pCtrl = this;
    m_imageDoc.m_pCtrl = this;
    m_nBkColorType = short(CPellionProfile::GetInt("背景色设置", "背景色类型", 0));
    m_crUserColor = ParseColourText(CPellionProfile::GetString("背景色设置", "用户定义背景色", "0,0,0"));
}

CControlDocuments::~CControlDocuments()
{
    m_baseDoc.DeleteTempOsd();
}

osd::COLORREF CControlDocuments::ParseColourText(const QString& text)
{
    // Red lands in the lowest byte: "255,128,0" gives 255 + 128 * 256 = 33023, or 0x0080FF. Parts
    // after the third are ignored.
    const QStringList parts = text.split(',');
    osd::COLORREF colour = 0;
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        // Only the leading integer counts, so " 12abc" gives 12. The mask below then wraps instead
        // of clamping: 300 becomes 44 and -1 becomes 255.
        const QRegularExpressionMatch m = QRegularExpression(R"(^\s*([-+]?\d+))").match(parts[i]);
        const int value = m.hasMatch() ? m.captured(1).toInt() : 0;
        colour |= osd::COLORREF(value & 0xFF) << (8 * i);
    }
    return colour;
}

QString CControlDocuments::ColourText(osd::COLORREF c)
{
    return QStringLiteral("%1,%2,%3").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

osd::COLORREF CControlDocuments::EffectiveBackground() const
{
    if (m_nBkColorType == 1)
        return m_crUserColor;
    const QString& type = m_baseDoc.m_strDrawingType;
    return type == "DWG" || type == "IGS" ? 0 : 0xFFFFFF;
}

bool CControlDocuments::FileExists(const QString& name)
{
    QString path = name;
    // A lone "/" is kept, as without it the root folder would become an empty path.
    if (path.endsWith('\\') || (path.endsWith('/') && path.size() > 1))
        path.chop(1);
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool CControlDocuments::CountsAsOpenDrawing() const
{
    const QString& type = m_baseDoc.m_strDrawingType;
    return m_nDocKind == osd::KindDrawing && ((m_baseDoc.m_nOvg3x == 0 && type == "OVG") || type == "DWG");
}

int CControlDocuments::OpenDocument(const QString& path, int forMarkup)
{
    m_nDocKind = 0;
    m_bFileOpened = false;
    m_bOpenedByLoadOsd = forMarkup != 0;
    m_strFileName = path;
    OpenByExtension(path);
    // OpenByExtension sets the kind before it tries the reader, so a failed open leaves a kind
    // behind that has to be cleared here, before the count is decided.
    if (!m_bFileOpened) {
        m_nDocKind = 0;
        m_strFileName.clear();
    }
    if (CountsAsOpenDrawing())
        ++CPellionApp::m_nOpenDrawingCount;
    return m_nDocKind;
}

bool CControlDocuments::IsOvg3xFile(QIODevice& file, const QString& ext)
{
    if (ext == ".CHA")
        return true;
    if (ext != ".OVG")
        return false;
    // An OVG file whose first line is OVCAD-DRAWING is the later format; any other first line
    // marks it as 3.x.
    return file.readLine(250).trimmed() != "OVCAD-DRAWING";
}

bool CControlDocuments::OpenByExtension(const QString& path)
{
    m_bFitOnNextPaint = true;
    m_imageDoc.m_strFormat.clear();
    m_baseDoc.m_strDrawingType.clear();
    m_cClickState = m_cActiveDoc = 'n';
    m_nDocKind = 0;
    m_nDisplayMode = -1;
    m_fZoom = 1.0f;

    const KindByExtension k = KindOfPath(path);
    m_bFileOpened = false;
    if (!k.kind)
        return false;
    m_nDocKind = k.kind;
    if (k.raster)
        m_cActiveDoc = 'y';
    // No FIFO, device or folder named as a drawing goes further: each reader would block or read without end.
    sys::InputFileError refusal;
    const std::unique_ptr<QFile> file = sys::openInputFile(path, MaxDocumentBytes, &refusal);
    if (!file) {
        m_strLastError += refusal.text() + QLatin1Char('\n');
        return false;
    }
    const QString ext = PathExtension(path);
    // DXF is stored as DWG, so the background and open-drawing rules treat both alike.
    if (k.raster)
        m_imageDoc.m_strFormat = ext.right(3);
    else
        m_baseDoc.m_strDrawingType = ext == ".DXF" ? QStringLiteral("DWG") : ext.right(3);
    const int ovg3x = IsOvg3xFile(*file, ext) ? 1 : 0;

    if (k.raster) {
        if (!m_imageDoc.Open(path))
            return false;
    } else {
        m_baseDoc.m_nOvg3x = ovg3x;
        if (!m_baseDoc.OpenFileByType(path))
            return false;
    }
    m_baseDoc.m_crBackground = EffectiveBackground();
    CPellionApp::m_crCurrentBackground = m_baseDoc.m_crBackground;
    m_bFileOpened = true;
    return true;
}

}  // namespace pellion
