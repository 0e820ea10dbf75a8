// Drawings of a task file read back: the file keeps a drawing file's path and, on each window, the
// position and label of its view port in that file; the drawing file itself is read again.
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/FieldXml.h"
#include "platform/framework/Progress.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/xml/FlatTree.h"
#include "platform/xml/TextWriter.h"
#include "vantrel/core/DrawingPath.h"
#include "vantrel/core/ParallelEach.h"
#include "vantrel/core/ProjectOwner.h"
#include "vantrel/core/TextNumbers.h"
#include "vantrel/core/VantrelProject.h"

#include <QFileInfo>
#include <QHash>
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

// A window showing the view port with every stored field of the window read back.
HlSmartPtr<CDrawingWindow> windowShowing(HlSmartPtr<CViewPort> viewPort, const CDrawingWindow& stored,
                                         CDiggerContex* context)
{
    HlSmartPtr<CDrawingWindow> window(new CDrawingWindow(std::move(viewPort), stored.GetFileName(), 1));
    const QByteArray fields = ObjectElementXml(stored, 1);
    xml::FlatTree tree;
    if (fields.isEmpty() || !tree.parse(fields) || window->LoadFromXML(tree.root(), context, nullptr) != 1)
        return {};
    return window;
}

void reportDiffering(CDiggerContex* context, const QString& path)
{
    if (!context || !context->m_pReport)
        return;
    context->m_pReport->addRecord(
        18, QFileInfo(path).fileName() + QStringLiteral(":   ")
                + CSharedGlobals::ErrorWarningText(18, QStringLiteral("图纸识别警告-图纸中不包含任何图框，或者图框不封闭")),
        QStringLiteral("CVantrelDoc::OnOpenDocument"), path);
}

// A drawing file read on a worker: the document, what reading it reported and what it threw.
struct DrawingRead {
    HlSmartPtr<CDrawingDoc> document;
    CDiggerReport records;
    std::exception_ptr failure;
};

}  // namespace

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
    m_storedWindows.append({id, HlSmartPtr<CDrawingWindow>(window), int(vnt::leadingInteger(index.textUtf8())),
                            node.firstChildElement(kLabel).text()});
    return true;
}

// The files are read in parallel, then reported and kept in their order, as reading them one after the
// other would: a path listed twice keeps its last reading; what a reader throws goes on after the records of
// the files before it.
CVantrelProject::ReadDrawings CVantrelProject::readDrawingFiles(const QList<StoredDrawingFile>& files) const
{
    std::vector<DrawingRead> reads(size_t(files.size()));
    CDiggerProgressMeter meter;  // a single file is read on this thread, its progress shown as before
    CHostAppProgressMeter* const shown = files.size() == 1 ? &meter : nullptr;
    ParallelEach(int(files.size()), [&](int i) {
        DrawingRead& out = reads[size_t(i)];
        try {
            out.document = m_readDrawingFile(files[i].path, out.records, shown);
        } catch (...) {
            out.failure = std::current_exception();
        }
    });
    ReadDrawings read;
    for (qsizetype i = 0; i < files.size(); ++i) {
        DrawingRead& in = reads[size_t(i)];
        in.records.Flush();
        if (in.failure)
            std::rethrow_exception(in.failure);
        if (in.document)
            read.insert(NormalizedDrawingPath(files[i].path), {files[i].id, in.document});
    }
    return read;
}

// A drawing file that cannot be read, or reads without one of the view ports its windows show, stays
// unread: its windows keep their stored fields without a view port and leave the layout.
void CVantrelProject::readDrawingsBack(CDiggerContex* context)
{
    const QList<StoredWindow> windows = std::exchange(m_storedWindows, {});
    ReadDrawings read = readDrawingFiles(std::exchange(m_storedFiles, {}));
    const auto viewPortOf = [&read](const StoredWindow& stored) {
        const HlSmartPtr<CDrawingDoc> document = read.value(NormalizedDrawingPath(stored.window->GetFileName())).second;
        return document ? viewPortAt(*document, stored.viewPort, stored.label) : nullptr;
    };
    for (const StoredWindow& stored : windows) {
        const QString path = NormalizedDrawingPath(stored.window->GetFileName());
        if (read.contains(path) && !viewPortOf(stored)) {
            read.remove(path);
            reportDiffering(context, stored.window->GetFileName());
        }
    }
    for (const auto& [id, document] : std::as_const(read))
        BindInforObject(id, document.get());
    QList<CInforDbObjectID>* layout = m_pOwner ? m_pOwner->GetLayoutList() : nullptr;
    for (const StoredWindow& stored : windows) {
        const HlSmartPtr<CViewPort> viewPort = viewPortOf(stored);
        const HlSmartPtr<CDrawingWindow> window = viewPort ? windowShowing(viewPort, *stored.window, context) : nullptr;
        if (window && BindInforObject(stored.id, window.get()) == 0)
            continue;
        BindInforObject(stored.id, stored.window.get());
        if (layout && layout->removeAll(stored.id) > 0)
            RemoveInforObject(stored.id);
    }
    if (context && context->m_pReport)
        context->m_pReport->Flush();
}
