#pragma once
// What the node property and information-table panes show of a drawing or a product-structure node.
#include "platform/framework/InforTable.h"
#include "vantrel/core/DrawingProperties.h"

class CDrawingWindow;
class CProductStructureNode;
class CVantrelProject;

// The task's extraction configuration, or the user's default when the task has none.
const CInforDiggerConfig& TaskExtractionConfig(const CVantrelProject& project, HlSmartPtr<CInforDiggerConfig>& held);

// The record's texts in the property order: file, original form, width and height ("%.1lf" in the
// current units system, empty when not above 0), scale (empty unless both numbers are above 0), output
// form, output scale ("%.1lf", empty when not above 0).
QStringList DrawingPropertyTexts(const tagDRAWINGPROPSTRUCT& properties);

// The general properties: file, original form, width, height, scale.
QStringList GeneralProperties(const CDrawingWindow& window);
QStringList GeneralProperties(const CProductStructureNode& node);
// The title table's values in its fields' order (none: empty).
QStringList TitleProperties(const CDrawingWindow& window, const CInforDiggerConfig& config);
QStringList TitleProperties(const CProductStructureNode& node);
// The browsed tables of the configuration, each the drawing's table of that name or null (no drawing, no
// such table). A node's tables are its design archive's.
QList<const CInforTable*> BrowsedTables(const CDrawingWindow* window, const CInforDiggerConfig& config);
