// The task document's table views: finding them, new BOM tabs and the field look-ups on product units.
#include "platform/framework/BomTable.h"
#include "platform/framework/ProductStructure.h"
#include "vantrel/core/VantrelDoc.h"

#include <algorithm>

// A null view and one already listed are both ignored, so no view is listed twice. New views go to
// the end, and the look-ups below take the first match, so the order of adding decides between
// equals.
void CVantrelDoc::AddView(CDocView* view)
{
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

// Drops the list's entry only; a view that was not listed changes nothing.
void CVantrelDoc::RemoveView(CDocView* view) { std::erase(m_views, view); }

// Views that show no BOM table are passed over. Names are compared without regard to case, and
// null means that no listed view has a table of that name.
CDocView* CVantrelDoc::GetBomViewFromName(const QString& name) const
{
    for (CDocView* view : m_views)
        if (const CBOMTable* table = view->GetBomTable(); table && table->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return view;
    return nullptr;
}

CDocView* CVantrelDoc::GetProductStructureView() const { return FirstView(&CDocView::IsProductStructureView); }

CDocView* CVantrelDoc::GetBrowserView() const { return FirstView(&CDocView::IsBrowserView); }

// The question is passed as a pointer to a member function, so the look-ups above share one
// search.
CDocView* CVantrelDoc::FirstView(bool (CDocView::*is)() const) const
{
    const auto found = std::find_if(m_views.begin(), m_views.end(), [is](CDocView* v) { return (v->*is)(); });
    return found == m_views.end() ? nullptr : *found;
}

// Without an installed handler the request is dropped silently.
void CVantrelDoc::NewBomView(const CBomDefine& define)
{
    if (m_newBomView)
        m_newBomView(define);
}

// A name's place in the list is its command's offset: OnBomOperation turns kBomOperationFirst + i
// back into definition i, so the names must keep the configuration's order.
QStringList CVantrelDoc::BomOperationNames() const
{
    QStringList names;
    const HlSmartPtr<CBOMConfig> config(m_project.BomConfig().SafeOpenObject(0));
    // The command range includes its last id: if it ran from 100 to 109, i <= 9 would allow ten
    // names. Without a configuration the list stays empty.
    for (int i = 0; config && i < config->m_bomDefines.size() && i <= kBomOperationLast - kBomOperationFirst; ++i)
        names.append(config->m_bomDefines[i].m_strName);
    return names;
}

void CVantrelDoc::OnBomOperation(int id)
{
    const HlSmartPtr<CBOMConfig> config(m_project.BomConfig().SafeOpenObject(0));
    // The id is checked against the configuration as it is now, which may hold fewer definitions
    // than when the names were listed.
    const int index = id - kBomOperationFirst;
    if (config && index >= 0 && index < config->m_bomDefines.size())
        NewBomView(config->m_bomDefines[index]);
}

namespace {

// The position of the field in the product structure's field list (the order of every node's values).
int FieldPosition(const CVantrelProject& project, const std::function<bool(const CInforField&)>& matches)
{
    const HlSmartPtr<CProductStructure> structure(project.m_idProductStructure.SafeOpenObject(0));
    if (!structure)
        return -1;
    const QList<CInforField>& fields = structure->GetFields();
    const auto found = std::find_if(fields.begin(), fields.end(), matches);
    return found == fields.end() ? -1 : int(found - fields.begin());
}

}  // namespace

// Gives 1 when the field exists, even if the node has no value for it, and 0 without a node or
// such a field.
int CVantrelDoc::GetProjAndFildID(const CProductStructureNode* node, QString& value, const QString& name) const
{
    const int position = FieldPosition(m_project, [&](const CInforField& field) {
        // A field goes by its display name and answers to its internal name only when it has no
        // display name.
        return (field.m_strDisplayName.isEmpty() ? field.m_strName : field.m_strDisplayName) == name;
    });
    if (!node || position < 0)
        return 0;
    // A node may hold fewer values than there are fields: at position 5 with three values, the
    // caller's text stays as it was.
    if (position < node->GetValues().size())
        value = node->GetValues()[position];
    return 1;
}

// Stricter than the look-up above: an empty result counts as not found, and the caller's text is
// then left alone.
int CVantrelDoc::GetNodeFormSize(const CProductStructureNode* node, QString& value) const
{
    static const QString kFormSize = QStringLiteral("-NormalFormSize-");
    const int position = FieldPosition(m_project, [](const CInforField& field) { return field.m_strName == kFormSize; });
    if (!node || position < 0)
        return 0;
    // A position past the node's values gives an empty string here, which leads on to the drawing.
    QString found = node->GetValues().value(position);
    // A system field is not in the drawing's tables: the node's drawing answers it.
    if (const HlSmartPtr<CDrawingWindow> design = node->GetDesignArchive(); found.isEmpty() && design)
        design->GetSysProperty(kFormSize, found);
    if (found.isEmpty())
        return 0;
    value = found;
    return 1;
}

// Paths are compared as text, so two spellings of one file are both kept.
void CVantrelDoc::AddReportFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        if (!m_reportFiles.contains(path))
            m_reportFiles.append(path);
}
