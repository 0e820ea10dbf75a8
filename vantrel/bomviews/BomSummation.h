#pragma once
// What the table views do with the framework's product structure and summed tables, without a window:
// summing a BOM table, the detail records of a subtotal with their paths, and taking nodes out of the
// product structure.
#include "platform/framework/BomTable.h"
#include "platform/framework/InforTable.h"

#include <functional>

class CDiggerContex;
class CDrawingWindow;
class CProductStructure;
class CVantrelProject;

// Opens a stored product-structure node; null for an empty id or another class.
HlSmartPtr<CProductStructureNode> OpenProductNode(const CInforDbObjectID& id);
// The task's product structure; null when it has none (HlErrorNotThatKindOfClass for another class).
HlSmartPtr<CProductStructure> OpenProductStructure(const CVantrelProject& project);

// Sums the table for the definition: the checked nodes in their order or, when none is checked, the whole
// structure from its root. EndSum's result; 0 when a node stopped the summation (EndSum is not called).
// A stored object of the wrong class throws before the table is touched.
int SumBomTable(CBOMTable& table, const CBomDefine& define, const CVantrelProject& project,
                const QList<CInforDbObjectID>& checkedNodes, CDiggerContex& context);

// The summed table's prototype with the "Path" field after it (only when the prototype has a field).
QList<CInforField> SubtotalPrototype(const CBOMTable& table);
// The subtotal's detail records, each followed by the full path of the node it came from (empty when its
// source is not a product-structure node).
void FillSubtotalTable(CInforTable& table, const CSubtotal& subtotal);

// Takes a node out of its structure. Its children, each with its subtree, take its place among its siblings
// in order, under its parent; its design drawing leaves the task (removeDrawing), its unit id is dropped and
// it leaves the store, with no link of the structure left to it.
void RemoveProductNode(CProductStructure& structure, CProductStructureNode& node,
                       const std::function<void(CDrawingWindow*)>& removeDrawing);
