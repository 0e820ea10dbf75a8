/*
 * Builds and edits the tree of product units kept as stored nodes. InitUsingConfig first fixes the
 * table, key and field names; AddArchive then reads a drawing's title block and parts list through
 * those names and finds, creates or moves nodes to match. The links between nodes are ids, so each
 * step along the tree opens the next object through openAs. New nodes start under the root and are
 * moved from there by appendChild. The unit list and the tree are separate records of the same
 * nodes: findUnit searches the list, the path and child methods follow the links.
 */
#include "platform/framework/ProductStructure.h"

#include "platform/framework/Configs.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/Progress.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/TitleTable.h"

HL_IMPLEMENT_DYNCREATE(CProductStructureNode, CInforObject)
HL_IMPLEMENT_DYNCREATE(CProductStructure, CInforObject)

namespace {

// Opens the stored object and casts it to T. An object of another class gives a null pointer
// instead of an exception, and the loops over links in this code end on that null; other
// exceptions pass through.
template <class T>
HlSmartPtr<T> openAs(const CInforDbObjectID& id)
{
    try {
        return HlSmartPtr<T>(id.SafeOpenObject(0));
    } catch (const HlErrorNotThatKindOfClass&) {
        return {};
    }
}

// The name of a table's key field: the first with the key option, else the first field.
QString keyField(const CInforTableConfig& table)
{
    for (const CInforField& field : table.m_fields)
        if (field.m_nOptions & CInforField::kKey)
            return field.m_strName;
    return table.m_fields.isEmpty() ? QString() : table.m_fields.first().m_strName;
}

// The first field other than the key: the unit's name in a parts list.
QString nameField(const CInforTableConfig& table, const QString& key)
{
    for (const CInforField& field : table.m_fields)
        if (field.m_strName != key && !(field.m_nOptions & CInforField::kHidden))
            return field.m_strName;
    return {};
}

// A table must have all the bits of flags set, not just one of them, and the first match in
// configuration order wins. The pointer refers into config, so it holds only as long as config and
// its table list stay unchanged.
const CInforTableConfig* firstActive(const CInforDiggerConfig& config, int flags)
{
    for (const CInforTableConfig& table : config.m_tables)
        if (!(table.m_nFlags & CInforTableConfig::kInactive) && (table.m_nFlags & flags) == flags)
            return &table;
    return nullptr;
}

}  // namespace

void CProductUnit::Fields(FieldVisitor& v)
{
    v.Value("Code", m_strCode, 0);
    v.Value("Name", m_strName, 0);
}

void CProductStructureNode::Fields(FieldVisitor& v)
{
    v.Record("Unit", m_unit, 0);
    v.Value("Component", m_bComponent, 0);
    v.Value("Values", m_values, 0);
    v.Value("DesignArchive", m_idDesignArchive, 0);
    v.Value("Parent", m_idParent, 0);
    v.Value("FirstChild", m_idFirstChild, 0);
    v.Value("Previous", m_idPrevious, 0);
    v.Value("Next", m_idNext, 0);
}

HlSmartPtr<CDrawingWindow> CProductStructureNode::GetDesignArchive() const
{
    return openAs<CDrawingWindow>(m_idDesignArchive);
}

std::vector<HlSmartPtr<CProductStructureNode>> CProductStructureNode::GetChildNodes() const
{
    std::vector<HlSmartPtr<CProductStructureNode>> children;
    // The count limit ends the walk if damaged sibling links form a ring.
    for (auto child = openAs<CProductStructureNode>(m_idFirstChild); child && children.size() < 1000000;
         child = openAs<CProductStructureNode>(child->m_idNext))
        children.push_back(child);
    return children;
}

QString CProductStructureNode::GetFullPath() const
{
    // Walks upward and puts each code in front. The root is recognised by its null parent id and
    // stops the loop before its empty code is added: C under B under top-level A gives "A/B/C".
    QStringList codes{m_unit.m_strCode};
    int guard = 0;  // a damaged task file must not make a loop endless
    for (auto parent = openAs<CProductStructureNode>(m_idParent); parent && !parent->m_idParent.IsNull() && guard < 10000;
         parent = openAs<CProductStructureNode>(parent->m_idParent), ++guard)
        codes.prepend(parent->m_unit.m_strCode);
    return codes.join(QLatin1Char('/'));
}

const CInforTable* CProductStructureNode::GetInforTableFromName(const QString& name) const
{
    const HlSmartPtr<CDrawingWindow> window = GetDesignArchive();
    return window ? window->GetInforTableFromName(name) : nullptr;
}

void CProductStructureNode::Free(CInforProject* project)
{
    m_idParent = m_idPrevious = m_idNext = CInforDbObjectID();
    // A node that was never stored has a null id, so there is nothing to remove.
    if (project && !ObjectId().IsNull())
        project->RemoveInforObject(ObjectId());
}

void CProductStructure::Fields(FieldVisitor& v)
{
    v.Value("TitleTable", m_strTitleTable, 0);
    v.Value("TitleKey", m_strTitleKey, 0);
    v.Value("PartsTable", m_strPartsTable, 0);
    v.Value("PartsKey", m_strPartsKey, 0);
    v.Value("PartsName", m_strPartsName, 0);
    v.Records("Fields", m_fields, 0);
    v.Value("Root", m_idRoot, 0);
    v.Value("Units", m_units, 0);
}

int CProductStructure::InitUsingConfig(const CInforDiggerConfig* config)
{
    // The old names and fields go before any check, so a failed call leaves them empty rather than
    // mixed with an earlier configuration. Units already in the structure are not touched.
    m_strTitleTable = m_strTitleKey = m_strPartsTable = m_strPartsKey = m_strPartsName = QString();
    m_fields.clear();
    if (!config)
        return -1;
    const CInforTableConfig* title = TitleTableConfig(config);
    if (!title)
        return -1;
    m_strTitleTable = title->m_strName;
    m_strTitleKey = keyField(*title);
    // This list sets the length and order of the values stored in nodes from now on.
    m_fields = title->m_fields;
    if (const CInforTableConfig* parts = firstActive(*config, CInforTableConfig::kPartsList)) {
        m_strPartsTable = parts->m_strName;
        m_strPartsKey = keyField(*parts);
        m_strPartsName = nameField(*parts, m_strPartsKey);
    }
    return 0;
}

// Scans the units in the order they were added, opening each one, so the first of several nodes
// with the same code is returned. Ids that no longer open as a node are skipped.
HlSmartPtr<CProductStructureNode> CProductStructure::findUnit(const QString& code) const
{
    for (const CInforDbObjectID& id : m_units)
        if (auto node = openAs<CProductStructureNode>(id); node && node->m_unit.m_strCode == code)
            return node;
    return {};
}

// Stores a node for the unit and places it last among the top-level nodes, creating the root on
// first use. The project must not be null. Returns null when the store refuses either object; a
// root already stored is kept for the next call.
HlSmartPtr<CProductStructureNode> CProductStructure::newNode(CInforProject* project, const CProductUnit& unit)
{
    HlSmartPtr<CProductStructureNode> root = openAs<CProductStructureNode>(m_idRoot);
    if (!root) {
        root = new CProductStructureNode;
        if (!project->AppendInforObject(root.get()))
            return {};
        // The root's id is kept apart and not put in m_units, so code that goes through the units
        // does not meet it.
        m_idRoot = root->ObjectId();
    }
    HlSmartPtr<CProductStructureNode> node(new CProductStructureNode);
    node->m_unit = unit;
    if (!project->AppendInforObject(node.get()))
        return {};
    m_units.append(node->ObjectId());
    appendChild(root.get(), node.get());
    return node;
}

// Closes the gap the node leaves among its siblings. With A, B, C, taking out B links A to C both
// ways; taking out A makes B the parent's first child. The node's own first-child id stays, so its
// whole subtree moves with it.
void CProductStructure::detach(CProductStructureNode* node)
{
    if (auto previous = openAs<CProductStructureNode>(node->m_idPrevious))
        previous->m_idNext = node->m_idNext;
    else if (auto parent = openAs<CProductStructureNode>(node->m_idParent))
        parent->m_idFirstChild = node->m_idNext;
    if (auto next = openAs<CProductStructureNode>(node->m_idNext))
        next->m_idPrevious = node->m_idPrevious;
    node->m_idParent = node->m_idPrevious = node->m_idNext = CInforDbObjectID();
}

void CProductStructure::appendChild(CProductStructureNode* parent, CProductStructureNode* child)
{
    // Must come before the search for the last sibling: a child already last under this parent
    // would otherwise be linked to itself.
    detach(child);
    child->m_idParent = parent->ObjectId();
    HlSmartPtr<CProductStructureNode> last = openAs<CProductStructureNode>(parent->m_idFirstChild);
    if (!last) {
        parent->m_idFirstChild = child->ObjectId();
        return;
    }
    while (auto next = openAs<CProductStructureNode>(last->m_idNext))
        last = next;
    last->m_idNext = child->ObjectId();
    child->m_idPrevious = last->ObjectId();
}

// Climbs the parent links from node, with a step limit against damaged links. A node counts as its
// own ancestor, which lets AddArchive catch a parts list that names its own unit.
bool CProductStructure::isAncestor(const CProductStructureNode* maybeAncestor, const CProductStructureNode* node) const
{
    int guard = 0;
    for (auto p = openAs<CProductStructureNode>(node->m_idParent); p && guard < 10000;
         p = openAs<CProductStructureNode>(p->m_idParent), ++guard)
        if (p.get() == maybeAncestor)
            return true;
    return node == maybeAncestor;
}

int CProductStructure::AddArchive(const CEngineerArchive& archive, CProductUnit* unit, CDiggerContex* context)
{
    CInforProject* project = context ? context->m_pProject : nullptr;
    const HlSmartPtr<CDrawingWindow> window = openAs<CDrawingWindow>(archive.m_idDrawingWindow);
    if (!project || !window) {
        CSharedGlobals::SetLastErrorCode(1);
        return -1;
    }
    // Works on a copy, so the caller's unit is not changed. With no code given, the title block's
    // key value is used, then the window's label; the name is then the label, even if the caller
    // gave one.
    CProductUnit own = unit ? *unit : CProductUnit();
    if (own.m_strCode.isEmpty()) {
        const CInforTable* title = window->GetInforTableFromName(m_strTitleTable);
        own.m_strCode = title ? title->Value(m_strTitleKey) : QString();
        if (own.m_strCode.isEmpty())
            own.m_strCode = window->GetLabel();
        own.m_strName = window->GetLabel();
    }
    // A node made earlier from a parts-list row has no drawing yet, so it is reused here and keeps
    // its place in the tree.
    HlSmartPtr<CProductStructureNode> node = findUnit(own.m_strCode);
    if (node && !node->m_idDesignArchive.IsNull())
        node = {};  // the same code drawn twice: a unit of its own
    if (!node && !(node = newNode(project, own))) {
        CSharedGlobals::SetLastErrorCode(4);
        return -1;
    }
    node->m_idDesignArchive = archive.m_idDrawingWindow;
    // From here the title block describes the unit, replacing the values taken from the parts-list
    // row.
    node->m_bComponent = 0;
    node->m_values = valuesOf(window->GetInforTableFromName(m_strTitleTable), 0);
    const CInforTable* parts = m_strPartsTable.isEmpty() ? nullptr : window->GetInforTableFromName(m_strPartsTable);
    for (int row = 0; parts && row < parts->GetRecordCount(); ++row) {
        const CProductUnit part{parts->Value(m_strPartsKey, row), parts->Value(m_strPartsName, row)};
        if (part.m_strCode.isEmpty())
            continue;
        HlSmartPtr<CProductStructureNode> child = findUnit(part.m_strCode);
        // A unit already placed elsewhere, or one above this node, is used again as a new node.
        if (!child || !isTopLevel(*child) || isAncestor(child.get(), node.get())) {
            child = newNode(project, part);
            if (!child) {
                CSharedGlobals::SetLastErrorCode(4);
                return -1;
            }
            child->m_bComponent = 1;
            child->m_values = valuesOf(parts, row);
        }
        // A reused unit moves here with its own drawing, values and children; a new one leaves its
        // first place under the root.
        appendChild(node.get(), child.get());
    }
    return 0;
}

// A null table still gives one empty string per field, so positions match m_fields. Parts-list
// rows are also read by the title block's field names.
QStringList CProductStructure::valuesOf(const CInforTable* table, int record) const
{
    QStringList values;
    for (const CInforField& field : m_fields)
        values.append(table ? table->Value(field.m_strName, record) : QString());
    return values;
}

bool CProductStructure::RemoveUnit(const CInforDbObjectID& id)
{
    const qsizetype index = m_units.indexOf(id);
    if (index < 0)
        return false;
    m_units.removeAt(index);
    return true;
}

void CProductStructure::Clear(int removeNodes, CInforProject* project)
{
    // Removal from the store needs the ids, so it comes before the lists are emptied. The root is
    // removed separately because m_units does not hold it. Table and field names stay, so drawings
    // can be added again without a new InitUsingConfig.
    if (removeNodes && project) {
        for (const CInforDbObjectID& id : std::as_const(m_units))
            project->RemoveInforObject(id);
        if (!m_idRoot.IsNull())
            project->RemoveInforObject(m_idRoot);
    }
    m_units.clear();
    m_idRoot = CInforDbObjectID();
}

QList<CInforDbObjectID> CProductStructure::GetTopLevelNodes() const
{
    QList<CInforDbObjectID> nodes;
    const HlSmartPtr<CProductStructureNode> root = openAs<CProductStructureNode>(m_idRoot);
    // The unit count bounds the walk, so a ring in the sibling links cannot run on.
    for (auto node = root ? openAs<CProductStructureNode>(root->m_idFirstChild) : HlSmartPtr<CProductStructureNode>();
         node && nodes.size() <= m_units.size(); node = openAs<CProductStructureNode>(node->m_idNext))
        nodes.append(node->ObjectId());
    return nodes;
}

bool CProductStructure::IsReferenced(const CViewPort* viewPort) const
{
    for (const CInforDbObjectID& id : m_units) {
        const auto node = openAs<CProductStructureNode>(id);
        const HlSmartPtr<CDrawingWindow> window = node ? node->GetDesignArchive() : HlSmartPtr<CDrawingWindow>();
        if (window && window->IsReferenced(viewPort))
            return true;
    }
    return false;
}
