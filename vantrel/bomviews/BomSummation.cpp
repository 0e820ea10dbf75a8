/*
 * Feeds product-structure nodes into a BOM table, turns a subtotal into records with paths, and
 * unlinks nodes from the structure tree. Nodes refer to each other by stored ids, which are opened
 * into smart pointers before use; a null pointer means that there is no such neighbour.
 * SubtotalPrototype and FillSubtotalTable belong together: one adds the path field at the end, the
 * other the matching value.
 */
#include "vantrel/bomviews/BomSummation.h"

#include "platform/framework/ProductStructure.h"
#include "platform/framework/ResourceString.h"
#include "vantrel/core/VantrelProject.h"

namespace {

// The cast yields null for another class, whereas converting the opened pointer straight to
// HlSmartPtr<T>, as OpenProductStructure does, throws.
template <class T>
HlSmartPtr<T> OpenAs(const CInforDbObjectID& id)
{
    HlSmartPtr<CInforObject> object = id.SafeOpenObject(0);
    return HlSmartPtr<T>(dynamic_cast<T*>(object.get()));
}

}  // namespace

HlSmartPtr<CProductStructureNode> OpenProductNode(const CInforDbObjectID& id) { return OpenAs<CProductStructureNode>(id); }

HlSmartPtr<CProductStructure> OpenProductStructure(const CVantrelProject& project)
{
    return HlSmartPtr<CProductStructure>(project.m_idProductStructure.SafeOpenObject(0));
}

int SumBomTable(CBOMTable& table, const CBomDefine& define, const CVantrelProject& project,
                const QList<CInforDbObjectID>& checkedNodes, CDiggerContex& context)
{
    // Every stored object is opened before the table is touched, so a wrong class leaves it as it was.
    std::vector<HlSmartPtr<CProductStructureNode>> nodes;
    for (const CInforDbObjectID& id : checkedNodes)
        nodes.emplace_back(id.SafeOpenObject(0));
    const int flag = checkedNodes.isEmpty() ? 1 : 0;
    if (checkedNodes.isEmpty()) {
        const HlSmartPtr<CProductStructure> structure = OpenProductStructure(project);
        // Without a structure a null node is still queued, so AddDetail is called once with null
        // and its answer decides the result.
        nodes.emplace_back(structure ? structure->GetRootNode().SafeOpenObject(0) : HlSmartPtr<CInforObject>());
    }
    table.BeginSum(&define, &context);
    for (const auto& node : nodes)
        if (!table.AddDetail(node.get(), flag, &context))
            return 0;
    return table.EndSum(&context);
}

QList<CInforField> SubtotalPrototype(const CBOMTable& table)
{
    QList<CInforField> prototype = table.GetTablePrototype();
    if (!prototype.isEmpty()) {
        CInforField path;
        path.m_strName = QStringLiteral("Path");
        path.m_strDisplayName = CResourceString(216, "引用路径");
        path.m_nDataType = 8;
        prototype.append(path);
    }
    return prototype;
}

void FillSubtotalTable(CInforTable& table, const CSubtotal& subtotal)
{
    table.m_records.clear();
    for (const CBomDetail& detail : subtotal.m_details) {
        CInforTableRecord record{detail.m_values};
        const HlSmartPtr<CProductStructureNode> node = OpenProductNode(detail.m_idSource);
        // The path is appended even when it is empty, so that it stays in the column of the last
        // prototype field.
        record.m_values.append(node ? node->GetFullPath() : QString());
        table.m_records.append(record);
    }
}

void RemoveProductNode(CProductStructure& structure, CProductStructureNode& node,
                       const std::function<void(CDrawingWindow*)>& removeDrawing)
{
    const HlSmartPtr<CProductStructureNode> parent = OpenProductNode(node.m_idParent);
    const HlSmartPtr<CProductStructureNode> previous = OpenProductNode(node.m_idPrevious);
    const HlSmartPtr<CProductStructureNode> next = OpenProductNode(node.m_idNext);
    const auto children = node.GetChildNodes();
    // What takes the node's place: its children in order, or nothing.
    CInforDbObjectID first = node.m_idNext, last = node.m_idPrevious;
    // With siblings A, N, B and N's children x, y, removing N makes x follow A and y precede B, so
    // first is x and last is y. Without children first is B and last is A, which joins the two
    // directly.
    if (!children.empty()) {
        for (const auto& child : children)
            child->m_idParent = node.m_idParent;
        children.front()->m_idPrevious = node.m_idPrevious;
        children.back()->m_idNext = node.m_idNext;
        first = children.front()->ObjectId();
        last = children.back()->ObjectId();
    }
    // Only a node without a previous sibling can be its parent's first child; the root has
    // neither, so no link changes here.
    if (previous)
        previous->m_idNext = first;
    else if (parent && parent->m_idFirstChild == node.ObjectId())
        parent->m_idFirstChild = first;
    if (next)
        next->m_idPrevious = last;
    // The children now hang under the parent, so the node must not still refer to them when it is
    // freed.
    node.m_idFirstChild = CInforDbObjectID();
    if (const HlSmartPtr<CDrawingWindow> design = node.GetDesignArchive(); design && removeDrawing)
        removeDrawing(design.get());
    // The unit id is looked up by the node's object id, so it is dropped while the node still
    // exists.
    structure.RemoveUnit(node.ObjectId());
    node.Free(node.Project());
}
