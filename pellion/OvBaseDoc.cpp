/*
 * Opens a file as a document and prepares its pages for drawing. OpenFileByType empties the
 * embedded items and picks a road by extension: OSD files are read directly, DWG and DXF become a
 * single page, and other kinds are converted first. Most roads then pass through OnOpenDocument,
 * which reads the embedded items and sets each page's level range, and afterwards build the page
 * groups and choose the start page. Failures are told by a false result, with texts gathered in
 * the control's last error when there is a control.
 */
#include "pellion/OvBaseDoc.h"

#include <algorithm>

#include "pellion/ControlDocuments.h"
#include "pellion/Archive.h"
#include "pellion/DocumentKind.h"
#include "pellion/ObjectLayer.h"
#include "pellion/DwgExtents.h"
#include "pellion/Profile.h"
#include "platform/osd/OsdReader.h"
#include "platform/system/InputFile.h"
#include "platform/system/Prompt.h"
#include "tessmor/Tessmor.h"
#include "storvel/Storvel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace pellion {

namespace {

// An item archive is read whole: no larger than the drawing file it belongs to may be.
constexpr qint64 kMaxItemArchiveBytes = osd::COsdReader::MaxFileBytes;

}  // namespace

COvBaseDoc::COvBaseDoc() : m_objectLayer(std::make_unique<CObjectLayer>(*this))
{
    m_pLevels = m_objectLayer.get();
}

COvBaseDoc::~COvBaseDoc() = default;

// The object layer keeps drawings by object number, so they have to go together with the objects;
// otherwise object 3 of the next document would be drawn with the drawing of the old one.
void COvBaseDoc::ResetContents()
{
    COsdDocument::ResetContents();
    m_postil.Clear();
    if (m_objectLayer)
        m_objectLayer->Reset();
}

bool COvBaseDoc::PrepareItemStorage()
{
    m_items.clear();
    return true;
}

// Adds to the text already there, so several messages of one opening can stand together. Without a
// control the text is dropped.
void COvBaseDoc::SetLastError(const QString& text)
{
    if (m_pCtrl && !text.isEmpty())
        m_pCtrl->m_strLastError += text;
}

bool COvBaseDoc::OpenFileByType(const QString& path)
{
    m_nXmlTest = -1;
    if (!PrepareItemStorage())
        return false;
    m_strExtension = PathExtension(path);
    if (m_strExtension == ".OSD")
        return OpenOsd(path);
    if (m_strExtension == ".DWG" || m_strExtension == ".DXF")
        return OpenDwgDocument(path);
    if (m_strExtension == ".XML" || m_strExtension == ".GXK" || m_strExtension == ".OVT")
        return OpenConvertedProcess(path);
    if (m_strExtension == ".IGS") {
        // The mode and page are set even when the conversion fails; the caller learns of that from
        // the result alone.
        const bool read = ConvertIgesToOsd(path);
        m_nPageMode = osd::ModeCover;
        m_nCurrentPage = 1;
        return read;
    }
    if (m_strExtension == ".ASC") {
        const bool read = ConvertAscToOsd(path);
        BuildPageGroups();
        m_nPageMode = osd::ModeCover;
        m_nCurrentPage = 1;
        return read;
    }
    const bool list = m_strExtension == ".PRJ" || m_strExtension == ".BOM";
    if (!list && m_strExtension != ".OVG" && m_strExtension != ".CHA")
        return false;
    if (!(list ? ConvertBomToOsd(path) : ConvertOvgToOsd(path)) || !OnOpenDocument(path))
        return false;
    BuildPageGroups();
    m_nPageMode = osd::ModeCover;
    m_nCurrentPage = 1;
    return true;
}

bool COvBaseDoc::OpenConvertedProcess(const QString& path)
{
    // Only XML is tested first, as the extension does not tell whether it holds a process; the
    // other two go straight to the conversion.
    if (m_strExtension == ".XML") {
        if (!TestProcessXml(path))
            return false;
        if (m_pCtrl)
            m_pCtrl->m_nDocKind = osd::KindProcess;
    }
    if (!ConvertXmlToOsd(path) || !OnOpenDocument(path))
        return false;
    BuildPageGroups();
    // The first test looks at the drawing type and not the extension, so an XML file whose drawing
    // type is GXK also gets its start page from the profile.
    if (m_strDrawingType == "GXK" || m_strExtension == ".OVT") {
        ChooseStartPage();
    } else {
        m_nCurrentPage = 1;
        m_nPageMode = GroupLink(osd::ModeCover) ? osd::ModeCover : osd::ModeOperationCard;
    }
    return true;
}

bool COvBaseDoc::OpenOsd(const QString& path)
{
    // A temporary file left from an earlier opening is deleted now, because its path is about to
    // be overwritten and nothing here could find it afterwards.
    if (!m_strTempOsdPath.isEmpty())
        DeleteTempOsd();
    // The file stands as the temporary OSD path only while it is read, so that object records find its
    // companion folder; whatever happens it is never left marked as a file to delete.
    m_strTempOsdPath = path;
    const bool read = LoadOsdFile(path) && OnOpenDocument(path);
    m_strTempOsdPath.clear();
    if (!read)
        return false;
    BuildPageGroups();
    if (m_strDrawingType == "GXK") {
        ChooseStartPage();
    } else {
        m_nPageMode = osd::ModeCover;
        m_nCurrentPage = 1;
    }
    return true;
}

bool COvBaseDoc::LoadOsdFile(const QString& osdPath)
{
    // Cleared first so that the kind of an earlier file cannot reach the control; when the reader
    // finds none, the control keeps the kind it has.
    m_nFileKind = osd::KindNone;
    osd::COsdReader reader(*this, [](const QString& container, const QString& output) {
        return GetOriginFile(container.toUtf8().constData(), output.toUtf8().constData());
    });
    if (!reader.LoadOsdFile(osdPath)) {
        SetLastError(reader.LastError() + "\n");
        return false;
    }
    if (m_pCtrl && m_nFileKind != osd::KindNone)
        m_pCtrl->m_nDocKind = m_nFileKind;
    return true;
}

bool COvBaseDoc::IsListDocument() const
{
    return m_strDrawingType == "PRJ" || m_strDrawingType == "PIM" || m_strDrawingType == "BOM";
}

const osd::PageGroup* COvBaseDoc::ModeGroup(int mode) const
{
    if (!IsListDocument())
        return GroupLink(mode);
    // In a list document a mode is a zero-based index into the groups, bounded by the shorter of
    // the two lists: 3 contents and 5 groups give modes 0 to 2. Other values give null.
    const size_t groups = std::min(m_contents.size(), m_groups.size());
    return mode >= 0 && size_t(mode) < groups ? &m_groups[size_t(mode)] : nullptr;
}

int COvBaseDoc::ModeOfPage(int page, int mode) const
{
    const bool list = IsListDocument();
    if (!list && m_strDrawingType != "GXK" && m_strDrawingType != "OVT")
        return mode;
    const int modes = list ? int(std::min(m_contents.size(), m_groups.size())) : 3;
    // The search does not stop at the first hit, so the last matching group wins: with groups of
    // pages 1 to 4 and 4 to 6, page 4 gives mode 1. A page in no group leaves the given mode.
    for (int g = 0; g < modes; ++g)
        if (const osd::PageGroup* group = ModeGroup(g); group && page >= group->first && page <= group->last)
            mode = g;
    return mode;
}

bool COvBaseDoc::OnOpenDocument(const QString&)
{
    // The items have to be read first, since the level ranges take in their levels.
    ReadItemArchives();
    SetLevelRanges();
    return true;
}

void COvBaseDoc::ReadItemArchives()
{
    for (int i = 1; i <= m_nObjectCount; ++i) {
        const osd::CInsertObject& o = GetObject(i);
        if (!o.m_bArchive || o.m_strFile.isEmpty())
            continue;
        // Through the checked road, with the drawing file's own bound: a FIFO, folder or oversized file is
        // refused and said; a missing archive leaves the document without its items, as before.
        sys::InputFileError refusal;
        std::optional<QByteArray> bytes = sys::readInputFile(o.m_strFile, kMaxItemArchiveBytes, &refusal);
        if (!bytes) {
            if (!refusal.missing)
                SetLastError(refusal.text());
            continue;
        }
        CArchive ar(std::move(*bytes));
        ReadEmbeddedItems(ar);
        SetModifiedFlag(false);
    }
}

void COvBaseDoc::ReadEmbeddedItems(CArchive& ar)
{
    // The fraction is dropped in the member itself, so 6.2 stays 6 for later users too.
    m_fSourceVersion = float(int(m_fSourceVersion));
    const int version = int(m_fSourceVersion);
    const bool newForm = (m_strDrawingType == "GXK" && version >= 6) || (m_strDrawingType == "OVT" && version >= 3);
    // The new form starts with a float that must be 1, or no items are read. The float is taken
    // from the archive only for that form; in the older one the count comes first, and reading a
    // float would swallow it.
    if (newForm && std::fabs(ar.ReadFloat() - 1.0f) >= 0.0001f)
        return;
    const quint32 count = ar.ReadDword();
    // A damaged archive ends the reading where it fails rather than going on once per promised item.
    for (quint32 k = 0; k < count && ar.Ok(); ++k) {
        const bool isItem = ar.ReadClassTag() == COvcappCntrItem::ClassName;
        auto item = std::make_unique<COvcappCntrItem>();
        if (isItem)
            item->Serialize(ar);
        // An item is kept only if its tag matched and it was read to the end. In the new form a
        // failure is shown and noted; in the older one it passes silently. A wrong tag alone does
        // not end the loop, which stops only when the archive itself has failed.
        if (isItem && ar.Ok()) {
            m_items.push_back(std::move(item));
        } else if (newForm) {
            const QString text = QStringLiteral(
                "[异常未处理]Serialize OLE对象出错，可能是由于保存的OLE对象格式错误造成、OLE服务程序未安装。");
            sys::prompts().messageBox(text, QStringLiteral("错误"), sys::MB_ICONERROR);
            SetLastError(text);
        }
    }
}

// Gives the levels sorted and without repeats, so that SetLevelRanges can take the first and last
// as the bounds. Objects count on each page whatever their view, while items count only where the
// page has theirs.
std::vector<int> COvBaseDoc::UsedLevels(int page)
{
    std::vector<int> levels;
    for (int i = 1; i <= m_nObjectCount; ++i)
        if (const osd::CInsertObject& o = GetObject(i); !o.m_bArchive)
            levels.push_back(o.m_nLevel);
    for (const auto& item : m_items)
        if (PageHasView(item->m_nView, page))
            levels.push_back(item->m_nLevel);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

void COvBaseDoc::SetLevelRanges()
{
    for (int n = 1; n <= m_nPageCount; ++n) {
        osd::COsdPage& page = GetPage(n);
        const std::vector<int> levels = UsedLevels(n);
        // The range is widened towards 1 and -1: levels 3 and 5 give 1 to 5, levels -4 and -2 give
        // -4 to -1, and -2 with 3 gives -2 to 3. A page without levels gets 1 to -1, a range that
        // holds nothing.
        page.m_nFirstLevel = levels.empty() ? 1 : std::min(1, levels.front());
        page.m_nLastLevel = levels.empty() ? -1 : std::max(-1, levels.back());
    }
}

bool COvBaseDoc::OpenDwgDocument(const QString& path)
{
    m_nPageMode = osd::ModeCover;
    m_nCurrentPage = 1;
    ResetContents();
    m_strDwgPath = path;
    m_nPageCount = 1;
    // A drawing Tessmor cannot read (its handle has no drawing, so no version) is refused: nothing opens.
    const DwgHandle drawing = OpenDwgHandle(path);
    if (GetDWGVersion(drawing.get()) == 0) {
        SetLastError(QStringLiteral("无法读取图纸文件，文件已损坏或不是图纸。"));
        return false;
    }
    osd::COsdPage& page = GetPage(1);
    const DwgExtents e = ReadDwgExtents(drawing.get());
    page.m_fMinX = float(e.minX);
    page.m_fMinY = float(e.minY);
    page.m_fMaxX = float(e.maxX);
    page.m_fMaxY = float(e.maxY);
    page.Normalise();
    SetExtentsFromPage(page);
    return true;
}

void COvBaseDoc::DrawDwgPage(canvas::DeviceContext& dc, const osd::FloatRect& r)
{
    // The size loses its fraction before it is scaled: a width of 420.7 at scale 2 and origin 10
    // gives a right edge of 850, not 851. Top minus bottom is the height, as page y grows upwards.
    const int w = int(r.right - r.left), h = int(r.top - r.bottom);
    const int x0 = int(m_fOriginX), y0 = int(m_fOriginY);
    const osd::IntRect rect{x0, y0, int(float(w) * m_fScale + float(x0)), int(float(h) * m_fScale + float(y0))};
    DrawDwgHandle(OpenDwgHandle(m_strDwgPath).get(), dc, rect, m_crBackground);
}

int COvBaseDoc::ChooseStartPage()
{
    return COsdDocument::ChooseStartPage(CPellionProfile::GetInt("默认显示", "工艺卡", 1));
}

bool COvBaseDoc::DeleteTempOsd()
{
    if (m_strTempOsdPath.isEmpty())
        return true;
    const QString file = m_strTempOsdPath;
    const QFileInfo companion(file + ".files");
    // Forgotten before the removal, so a failed deletion is reported once and not tried again by a
    // later call.
    m_strTempOsdPath.clear();
    // A missing file counts as deleted. The link test is needed because exists follows links and
    // says no for a broken one, which still has to be removed.
    const bool fileGone = !QFileInfo(file).isSymLink() && !QFileInfo::exists(file) ? true : QFile::remove(file);
    const bool folderGone =
        !companion.isSymLink() && !companion.exists() ? true : DeleteFolderTree(companion.filePath());
    return fileGone && folderGone;
}

bool COvBaseDoc::DeleteFolderTree(const QString& folder)
{
    // A link is removed itself and never followed, so the folder it points to keeps its contents.
    if (QFileInfo(folder).isSymLink())
        return QFile::remove(folder);
    bool ok = true;
    // Hidden and system entries are listed too, the latter including broken links; one left behind
    // would make the rmdir at the end fail.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& e : entries) {
        // The deletion stands before "&& ok", so it still runs after an earlier failure and as
        // much as possible is removed.
        if (e.isDir() && !e.isSymLink())
            ok = DeleteFolderTree(e.filePath()) && ok;
        else
            ok = QFile::remove(e.filePath()) && ok;
    }
    return QDir().rmdir(folder) && ok;
}

}  // namespace pellion
