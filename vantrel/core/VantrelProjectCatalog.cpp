#include "vantrel/core/VantrelProjectCatalog.h"

#include "platform/framework/Progress.h"
#include "platform/xml/FlatTree.h"
#include "platform/xml/XmlDocument.h"
#include "vantrel/core/ProjectOwner.h"
#include "vantrel/core/TextNumbers.h"
#include "vantrel/core/VantrelProject.h"

HL_IMPLEMENT_DYNCREATE(CVantrelProjectCatalog, CProjectCatalog)

namespace {

QList<CInforDbObjectID>* layoutListOf(const CVantrelProject& project)
{
    return project.Owner() ? project.Owner()->GetLayoutList() : nullptr;
}

// Appends the catalog's elements to one parent with the file's indentation.
class CatalogWriter {
public:
    CatalogWriter(xml::Node parent, int depth) : m_parent(parent), m_tabs(depth, QLatin1Char('\t')) {}

    xml::Node element(const char* name)
    {
        m_parent.appendText(QStringLiteral("\n\t") + m_tabs);
        xml::Node node = m_parent.appendElement(QString::fromLatin1(name));
        m_ok = m_ok && node;
        return node;
    }
    void value(const char* name, const QString& text) { element(name).setText(text); }
    void list(const char* name, const QList<CInforDbObjectID>& ids)
    {
        xml::Node node = element(name);
        for (const CInforDbObjectID& id : ids) {
            node.appendText(QStringLiteral("\n\t\t") + m_tabs);
            xml::Node item = node.appendElement(QStringLiteral("ObjHandle"));
            m_ok = m_ok && item;
            item.setText(id.GetHandle().ToAscii());
        }
        node.appendText(QStringLiteral("\n\t") + m_tabs);
    }
    bool finish()
    {
        m_parent.appendText(QStringLiteral("\n") + m_tabs);
        return m_ok;
    }

private:
    xml::Node m_parent;
    QString m_tabs;
    bool m_ok = true;
};

int leadingInt(const xml::FlatNode& node) { return int(vnt::leadingInteger(node.textUtf8())); }

}  // namespace

int CVantrelProjectCatalog::SaveToXML(xml::Node parent, int depth) const
{
    const auto* project = dynamic_cast<const CVantrelProject*>(Project());
    if (!project || !parent)
        return 0;
    CatalogWriter writer(parent, depth);
    if (CProjectCatalog::SaveToXML(writer.element("CProjectCatalog"), depth + 1) != 1)
        return 0;
    writer.value("TaskType", QString::number(project->m_nTaskType));
    writer.value("DigInformation", project->m_bDigInformation ? QStringLiteral("-1") : QStringLiteral("0"));
    writer.list("DrawingDocList", project->m_drawingDocs);
    writer.list("DrawingWindowList", project->m_drawingWindows);
    // Without a layout view the layout list is written empty.
    const QList<CInforDbObjectID>* layout = layoutListOf(*project);
    writer.list("DrawingWindowPrintingList", layout ? *layout : QList<CInforDbObjectID>());
    writer.list("DrawingWindowPrintedList", project->m_printedWindows);
    writer.value("ProductStructureID", project->m_idProductStructure.GetHandle().ToAscii());
    writer.list("BomTableArray", project->m_bomTables);
    return writer.finish() ? 1 : 0;
}

int CVantrelProjectCatalog::LoadFromXML(const xml::FlatNode& node, CDiggerContex* context, void* extra)
{
    auto* project = context ? dynamic_cast<CVantrelProject*>(context->m_pProject) : nullptr;
    if (!project || !node)
        return 0;
    QList<CInforDbObjectID>* layout = layoutListOf(*project);
    const std::pair<const char*, QList<CInforDbObjectID>*> lists[] = {
        {"DrawingDocList", &project->m_drawingDocs},
        {"DrawingWindowList", &project->m_drawingWindows},
        {"DrawingWindowPrintingList", layout},
        {"DrawingWindowPrintedList", &project->m_printedWindows},
        {"BomTableArray", &project->m_bomTables},
    };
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
