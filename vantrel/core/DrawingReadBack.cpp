// Drawings of a task file read back: the file keeps a drawing file's path and, on each window, the
// position and label of its view port in that file; the drawing file itself is read again.
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/FieldXml.h"
#include "platform/framework/Progress.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/system/Memory.h"
#include "platform/xml/FlatTree.h"
#include "platform/xml/TextWriter.h"
#include "vantrel/core/DrawingPath.h"
#include "vantrel/core/ParallelEach.h"
#include "vantrel/core/ProjectOwner.h"
#include "vantrel/core/TextNumbers.h"
#include "vantrel/core/VantrelProject.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <climits>
#include <exception>
#include <vector>

namespace {

constexpr char kIndex[] = "ViewPortIndex";
constexpr char kLabel[] = "ViewPortLabel";

int indexOf(const CDrawingDoc& document, const CViewPort* viewPort)
{
    const QList<HlSmartPtr<CViewPort>>& viewPorts = document.GetViewPorts();
    for (int i = 0; i < viewPorts.size(); ++i)
        if (viewPorts[i].get() == viewPort)
            return i;
    return -1;
}

// The view port at that position when it still has that label: a file that reads differently has none.
HlSmartPtr<CViewPort> viewPortAt(const CDrawingDoc& document, int index, const QString& label)
{
    const QList<HlSmartPtr<CViewPort>>& viewPorts = document.GetViewPorts();
    if (index < 0 || index >= viewPorts.size() || viewPorts[index]->m_strLabel != label)
        return {};
    return viewPorts[index];
}

// A window showing the view port of the document with every stored field of the window read back, and the
// path the document was read from (a moved task's drawings are read from beside it).
HlSmartPtr<CDrawingWindow> windowShowing(HlSmartPtr<CViewPort> viewPort, const CDrawingDoc& document,
                                         const CDrawingWindow& stored, CDiggerContex* context)
{
    HlSmartPtr<CDrawingWindow> window(new CDrawingWindow(std::move(viewPort), stored.GetFileName(), 1));
    const QByteArray fields = ObjectElementXml(stored, 1);
    xml::FlatTree tree;
    if (fields.isEmpty() || !tree.parse(fields) || window->LoadFromXML(tree.root(), context, nullptr) != 1)
        return {};
    window->SetFileName(document.GetFileName());
    return window;
}

void reportDiffering(CDiggerContex* context, const QString& path)
{
    if (!context || !context->m_pReport)
        return;
    context->m_pReport->addRecord(
        18, CSharedGlobals::PathAndCodeText(QFileInfo(path).fileName(), 18,
                                            QStringLiteral("图纸识别警告-图纸中不包含任何图框，或者图框不封闭")),
        QStringLiteral("CVantrelDoc::OnOpenDocument"), path);
}

// The windows whose objects are there: a stored window waits unbound for its drawing.
void keepBound(QList<CInforDbObjectID>& layout)
{
    layout.removeIf([](const CInforDbObjectID& id) { return !id.SafeOpenObject(0); });
}

// A drawing file read on a worker: the document, what reading it reported and what it threw.
struct DrawingRead {
    HlSmartPtr<CDrawingDoc> document;
    CDiggerReport records;
    std::exception_ptr failure;
};

}  // namespace

HlSmartPtr<CDrawingDoc> CVantrelProject::ReadDrawingAgain(const QString& path, CReport* report) const
{
    return m_readDrawingAgain ? m_readDrawingAgain(path, report) : nullptr;
}

void CVantrelProject::writeViewPortPlace(const CInforObject& object, xml::TextWriter& content) const
{
    const auto* window = dynamic_cast<const CDrawingWindow*>(&object);
    const HlSmartPtr<CViewPort> viewPort = window ? window->GetViewPort() : nullptr;
    if (!viewPort)
        return;
    for (const CInforDbObjectID& id : m_drawingDocs) {
        const HlSmartPtr<CDrawingDoc> document(id.SafeOpenObject(0));
        const int index = document ? indexOf(*document, viewPort.get()) : -1;
        if (index < 0)
            continue;
        content.element(kIndex, QByteArrayView(QByteArray::number(index)));
        content.element(kLabel, QStringView(viewPort->m_strLabel));
        return;
    }
}

int CVantrelProject::rememberDrawingFile(const CInforDbObjectID& id, const xml::FlatNode& object)
{
    if (m_readDrawingFile)
        m_storedFiles.append({id, object.firstChildElement("FileName").text()});
    return 1;  // bound once read again
}

bool CVantrelProject::rememberWindow(const CInforDbObjectID& id, CInforObject& object, const xml::FlatNode& node)
{
    auto* window = dynamic_cast<CDrawingWindow*>(&object);
    const xml::FlatNode index = node.firstChildElement(kIndex);
    if (!m_readDrawingFile || !window || !index)
        return false;
    m_windowsOfFile[NormalizedDrawingPath(window->GetFileName())].append(m_storedWindows.size());
    m_storedWindows.append({id, HlSmartPtr<CDrawingWindow>(window), int(vnt::leadingInteger(index.textUtf8())),
                            node.firstChildElement(kLabel).text()});
    return true;
}

// The files are read in parallel, on as many threads as they are worth and as can read the largest of them
// at once, then reported in their order, as reading them one after the other would; what a reader throws
// goes on after the records of the files before it.
std::vector<HlSmartPtr<CDrawingDoc>> CVantrelProject::readDrawingFiles(const QList<StoredDrawingFile>& files) const
{
    std::vector<DrawingRead> reads(size_t(files.size()));
    CDiggerProgressMeter meter;  // a single file is read on this thread, its progress shown as before
    CHostAppProgressMeter* const shown = files.size() == 1 ? &meter : nullptr;
    const auto read = [&](int i) {
        DrawingRead& out = reads[size_t(i)];
        try {
            out.document = m_readDrawingFile(files[i].path, out.records, shown);
        } catch (...) {
            out.failure = std::current_exception();
        }
    };
    qint64 largest = 0, total = 0;
    for (const StoredDrawingFile& file : files) {
        const qint64 size = QFileInfo(file.path).size();
        largest = std::max(largest, size);
        total += size;
    }
    ParallelEach(int(files.size()), read, ReadingThreads(ReadingBudget(), largest, total, INT_MAX));
    std::vector<HlSmartPtr<CDrawingDoc>> documents;
    for (DrawingRead& in : reads) {
        in.records.Flush();
        if (in.failure)
            std::rethrow_exception(in.failure);
        documents.push_back(in.document);
    }
    return documents;
}

// A drawing file that cannot be read, or reads without one of the view ports its windows show, stays
// unread: its windows keep their stored fields without a view port and leave the layout. A path listed
// twice keeps its later reading.
void CVantrelProject::readDrawingsBack(CDiggerContex* context)
{
    if (m_bReadLater) {
        holdLayout();
        return;
    }
    const QList<StoredDrawingFile> files = m_storedFiles;
    const std::vector<HlSmartPtr<CDrawingDoc>> documents = readDrawingFiles(files);
    QHash<QString, qsizetype> kept;
    for (qsizetype i = 0; i < files.size(); ++i)
        if (documents[size_t(i)])
            kept.insert(NormalizedDrawingPath(files[i].path), i);
    for (qsizetype i = 0; i < files.size(); ++i)
        if (kept.value(NormalizedDrawingPath(files[i].path), -1) == i)
            bindDrawing(files[i], documents[size_t(i)], context);
    leaveUnread(context);
    sys::ReturnFreedMemory();  // what the reading threads let go of once each drawing was extracted
}

// Each path once, at its later record; the laid-out windows wait outside the layout for their drawings.
void CVantrelProject::holdLayout()
{
    QHash<QString, qsizetype> last;
    for (qsizetype i = 0; i < m_storedFiles.size(); ++i)
        last.insert(NormalizedDrawingPath(m_storedFiles[i].path), i);
    QList<StoredDrawingFile> files;
    for (qsizetype i = 0; i < m_storedFiles.size(); ++i)
        if (last.value(NormalizedDrawingPath(m_storedFiles[i].path)) == i)
            files.append(m_storedFiles[i]);
    m_storedFiles = files;
    QList<CInforDbObjectID>* layout = m_pOwner ? m_pOwner->GetLayoutList() : nullptr;
    if (!layout)
        return;
    m_heldLayout = *layout;
    keepBound(*layout);
}

QStringList CVantrelProject::DrawingsToRead() const
{
    QStringList paths;
    for (const StoredDrawingFile& file : m_storedFiles)
        paths.append(file.path);
    return paths;
}

bool CVantrelProject::DrawingReadBack(qsizetype file, HlSmartPtr<CDrawingDoc> document, CDiggerContex* context)
{
    if (file < 0 || file >= m_storedFiles.size() || !document || !bindDrawing(m_storedFiles[file], document, context))
        return false;
    if (QList<CInforDbObjectID>* layout = m_pOwner ? m_pOwner->GetLayoutList() : nullptr) {
        *layout = m_heldLayout;
        keepBound(*layout);
    }
    return true;
}

void CVantrelProject::EndDrawingReadBack(CDiggerContex* context)
{
    if (QList<CInforDbObjectID>* layout = m_pOwner ? m_pOwner->GetLayoutList() : nullptr; layout && m_bReadLater)
        *layout = std::exchange(m_heldLayout, {});
    m_bReadLater = false;
    leaveUnread(context);
}

// Binds the document when every stored window of its path finds its view port, and those windows with it.
bool CVantrelProject::bindDrawing(const StoredDrawingFile& file, const HlSmartPtr<CDrawingDoc>& document,
                                  CDiggerContex* context)
{
    const QList<qsizetype> windows = m_windowsOfFile.value(NormalizedDrawingPath(file.path));
    for (qsizetype i : windows) {
        const StoredWindow& stored = m_storedWindows[i];
        if (!viewPortAt(*document, stored.viewPort, stored.label)) {
            reportDiffering(context, document->GetFileName());
            return false;
        }
    }
    if (BindInforObject(file.id, document.get()) != 0)
        return false;
    for (qsizetype i : windows) {
        const StoredWindow& stored = m_storedWindows[i];
        if (const HlSmartPtr<CDrawingWindow> window =
                windowShowing(viewPortAt(*document, stored.viewPort, stored.label), *document, *stored.window, context))
            BindInforObject(stored.id, window.get());
    }
    return true;
}

void CVantrelProject::leaveUnread(CDiggerContex* context)
{
    QList<CInforDbObjectID>* layout = m_pOwner ? m_pOwner->GetLayoutList() : nullptr;
    for (const StoredWindow& stored : std::exchange(m_storedWindows, {})) {
        if (stored.id.SafeOpenObject(0))
            continue;
        BindInforObject(stored.id, stored.window.get());
        if (layout && layout->removeAll(stored.id) > 0)
            RemoveInforObject(stored.id);
    }
    m_storedFiles.clear();
    m_windowsOfFile.clear();
    if (context && context->m_pReport)
        context->m_pReport->Flush();
}
