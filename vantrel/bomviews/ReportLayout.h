#pragma once
// One sheet of a spreadsheet report from one table's tree grid: a merged title row, a merged information
// row with the output date, the column headers and one row per grid row, indented by tree level and
// coloured by kind (17 for a node with children, 19 and 24 alternating for leaves).
#include "vantrel/bomviews/ReportWorkbook.h"

#include <QDateTime>

class CTreeGridCtrl;
struct CTreeNode;

// Lays out the sheet: title is the table's whole name; the date comes from the clock service.
void LayoutReportSheet(CReportSheet& sheet, const CTreeGridCtrl& grid, const QString& title);
// Writes the rows of node, its following siblings and, depth first, their children.
void WriteTreeRows(CReportSheet& sheet, const CTreeGridCtrl& grid, const CTreeNode* node, int level);
// The sign-off line with the date and time.
QString ReportInformationLine(const QDateTime& when);
// The program-wide leaf-row alternation back to its first state (tests).
void ResetReportRowAlternationForTest();
