#pragma once
// Inside the library: one DEF cell and one field node (a cell or a grid column) converted into each other,
// and a block's group heads and a field's selected parameters moved between node properties and a document.
#include "ordrane/OvDefNodes.h"
#include "ordrane/OvFileDef.h"

class CDefCellConverter {
public:
    enum FieldType { kCell = 0, kGridColumn = 1 };

    virtual ~CDefCellConverter() = default;

    // The field from cell number `cell`; a cell without a name is called "!未定义<counter>" (counter + 1).
    int CellToField(COvFileDef* doc, int cell, COvDefField& field, int fieldType, int& unnamedCounter);
    // The cell from the field; properties the field lacks leave the cell as it was, unless a default applies.
    int FieldToCell(const COvDefField& field, COvFileDef* doc, TABLE_BIANHAO* cell, int fieldType);
    // FGROUPHEAD of the block from the document's group heads (nothing without any).
    int GroupHeadsToProperty(COvFileDef* doc, COvDefBlock& block);
    // The document's group heads from FGROUPHEAD, in the order written, identical lines kept.
    int PropertyToGroupHeads(const COvDefBlock& block, COvFileDef* doc);
    // FBOMCOLLET's "选中参数" list as one summary head of the document's latest cell or block head.
    int SelectedParamsToSummary(const COvDefField& field, COvFileDef* doc, int gridColumn);
};
