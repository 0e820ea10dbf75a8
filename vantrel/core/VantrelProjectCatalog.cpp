/*
 * Carries the task-level state of a CVantrelProject into an XML element and back. Saving nests the
 * base class's own content in a CProjectCatalog element and then writes the project's fields
 * beside it through CatalogWriter, which supplies the line breaks and tabs. Loading empties the
 * lists first, then walks the child elements once and picks the target by name. The element names
 * appear in both methods and must stay equal, as a name that loading does not know is passed over
 * without an error.
 */
#include "vantrel/core/VantrelProjectCatalog.h"

#include "platform/framework/Progress.h"
#include "platform/xml/FlatTree.h"
#include "platform/xml/TextWriter.h"
#include "vantrel/core/ProjectOwner.h"
#include "vantrel/core/TextNumbers.h"
#include "vantrel/core/VantrelProject.h"

HL_IMPLEMENT_DYNCREATE(CVantrelProjectCatalog, CProjectCatalog)

namespace {

// Null when the project has no owner, so both callers test the result before using it.
QList<CInforDbObjectID>* layoutListOf(const CVantrelProject& project)
{
    return project.Owner() ? project.Owner()->GetLayoutList() : nullptr;
}

// Writes the catalog's elements into the open element with the file's indentation.
class CatalogWriter {
public:
    // With a depth of 1, m_tabs is one tab: elements start after two tabs and list items after
    // three.
    CatalogWriter(xml::TextWriter& out, int depth) : m_out(out), m_tabs(depth, '\t') {}

    void open(const char* name)
    {
        m_out.whitespace("\n\t" + m_tabs);
        m_out.open(name);
    }
    void value(const char* name, QByteArrayView text)
    {
        open(name);
        m_out.text(text);
        m_out.close();
    }
    void list(const char* name, const QList<CInforDbObjectID>& ids)
    {
        open(name);
        for (const CInforDbObjectID& id : ids) {
            m_out.whitespace("\n\t\t" + m_tabs);
            m_out.element("ObjHandle", QByteArrayView(id.GetHandle().ToAsciiA()));
        }
        m_out.whitespace("\n\t" + m_tabs);
        m_out.close();
    }
    // Indents for the end tag of the enclosing element, which SaveToXML neither opens nor closes.
    void finish() { m_out.whitespace("\n" + m_tabs); }

private:
    xml::TextWriter& m_out;
    QByteArray m_tabs;
};

int leadingInt(const xml::FlatNode& node) { return int(vnt::leadingInteger(node.textUtf8())); }

}  // namespace

int CVantrelProjectCatalog::SaveToXML(xml::TextWriter& out, int depth) const
{
    const auto* project = dynamic_cast<const CVantrelProject*>(Project());
    if (!project)
        return 0;
    CatalogWriter writer(out, depth);
    writer.open("CProjectCatalog");
    if (CProjectCatalog::SaveToXML(out, depth + 1) != 1)
        return 0;
    out.close();
    writer.value("TaskType", QByteArray::number(project->m_nTaskType));
    // Any non-zero number loads as true, so the -1 written here comes back as set.
    writer.value("DigInformation", project->m_bDigInformation ? "-1" : "0");
    writer.list("DrawingDocList", project->m_drawingDocs);
    writer.list("DrawingWindowList", project->m_drawingWindows);
    // Without a layout view the layout list is written empty.
    const QList<CInforDbObjectID>* layout = layoutListOf(*project);
    writer.list("DrawingWindowPrintingList", layout ? *layout : QList<CInforDbObjectID>());
    writer.list("DrawingWindowPrintedList", project->m_printedWindows);
    writer.value("ProductStructureID", project->m_idProductStructure.GetHandle().ToAsciiA());
    writer.list("BomTableArray", project->m_bomTables);
    writer.finish();
    return 1;
}

int CVantrelProjectCatalog::LoadFromXML(const xml::FlatNode& node, CDiggerContex* context, void* extra)
{
    auto* project = context ? dynamic_cast<CVantrelProject*>(context->m_pProject) : nullptr;
    if (!project || !node)
        return 0;
    QList<CInforDbObjectID>* layout = layoutListOf(*project);
    // The layout entry may hold null, which the loops below skip; its handles in the file are then
    // ignored.
    const std::pair<const char*, QList<CInforDbObjectID>*> lists[] = {
        {"DrawingDocList", &project->m_drawingDocs},
        {"DrawingWindowList", &project->m_drawingWindows},
        {"DrawingWindowPrintingList", layout},
        {"DrawingWindowPrintedList", &project->m_printedWindows},
        {"BomTableArray", &project->m_bomTables},
    };
    // Loading appends, so old entries have to go first. A list absent from the file ends up empty,
    // whereas an absent TaskType or DigInformation keeps its present value.
    for (const auto& [name, list] : lists)
        if (list)
            list->clear();
    project->m_idProductStructure = CInforDbObjectID::kNull;

    for (xml::FlatNode child = node.firstChild(); child; child = child.nextSibling()) {
        const QByteArrayView name = child.name();
        if (name == "CProjectCatalog")
            CProjectCatalog::LoadFromXML(child, context, extra);
        else if (name == "TaskType")
            project->m_nTaskType = leadingInt(child);
        else if (name == "DigInformation")
            project->m_bDigInformation = leadingInt(child) != 0;
        else if (name == "ProductStructureID")
            project->m_idProductStructure = project->FromHandle(CInfoHandle(child.text()));
        // Runs for the scalar elements too, whose names match no entry. An element that occurs
        // twice adds its handles to the same list.
        for (const auto& [listName, list] : lists) {
            if (!list || name != listName)
                continue;
            constexpr QByteArrayView kHandle = "ObjHandle";
            for (xml::FlatNode item = child.firstChildElement(kHandle); item; item = item.nextSiblingElement(kHandle))
                list->append(project->FromHandle(CInfoHandle(item.text())));
        }
    }
    return 1;
}
