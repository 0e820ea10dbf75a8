// DEF cells and field nodes converted both ways, a definition document filled from table definitions, and a
// stored table exported as a DEF file (SQLite and PostgreSQL).
#include "ordrane/DefCellConverter.h"
#include "ordrane/OvCappTableDef.h"
#include "ordrane/OvFileDef.h"
#include "ordrane/tests/DbTestSupport.h"
#include "ordrane/tests/OrdraneTestSupport.h"

#include <gmock/gmock.h>

using namespace ordrane_test;
using testing::HasSubstr;

namespace {

// Makes one grid column whose x extent and virtual flag vary while y stays at 100 to 90. The
// pointer is raw: it is handed to blockOf, which adds it to a grid, and nothing here deletes it.
COvDefField* column(const QString& name, float left, float right, int isVirtual = 0)
{
    auto* f = new COvDefField;
    f->SetName(name);
    f->SetProperty_Float("FLEFTTOPX", left);
    f->SetProperty_Float("FRIGHTBOTTOMX", right);
    f->SetProperty_Float("FLEFTTOPY", 100);
    f->SetProperty_Float("FRIGHTBOTTOMY", 90);
    f->SetProperty_Int("FVIRTUAL", isVirtual);
    return f;
}

// Wraps the columns in a six-row block with a single grid. An empty list still yields the grid,
// only without columns, which the repeat-limit test relies on. In the calls below, roll 1 makes
// the block the middle area and roll 0 makes it a repeated block.
COvDefBlock* blockOf(int roll, std::initializer_list<COvDefField*> columns)
{
    auto* block = new COvDefBlock;
    block->SetProperty_Int("FROLL", roll);
    block->SetRowCount(6);
    COvDefGrid* grid = block->AppendGrid(new COvDefGrid);
    grid->SetName("网格");
    for (COvDefField* c : columns)
        grid->AddarCols(c);
    return block;
}

TEST(DefinitionConversion, CellToFieldNamesCaptionsAndCodes)
{
    COvFileDef doc;
    TABLE_BIANHAO& unnamed = *doc.table_bianhao_head(1);
    // The cell has no name and its caption is the "!!!" placeholder, so both name and caption must
    // come out as a generated name built from the counter.
    unnamed.strCaption = "!!!";
    unnamed.nDataType = 3;
    unnamed.nPrecision = 2;
    // Each hex digit is one margin. Read from the lowest digit, 0x4321 gives right 1, left 2, top
    // 3 and bottom 4.
    unnamed.nGaps = 0x4321;
    unnamed.cOrders = 0x33;
    TABLE_BIANHAO& page = *doc.table_bianhao_head(2);
    page.strName = "总页次";
    // The property is 0 on purpose: the 3 expected below can then only come from the cell's name.
    page.nCellProperty = 0;
    page.cOrders = 0x41;
    TABLE_BIANHAO& virtualColumn = *doc.table_bianhao_head(3);
    virtualColumn.strName = "虚";
    // The group head of a virtual column is shifted by one between the two forms: 1 in the cell
    // becomes 2 in the field, and FieldToCell turns it back into 1.
    virtualColumn.sVirtual = 1;
    virtualColumn.nVirtualGroupHead = 1;
    virtualColumn.fLeft = 30;

    CDefCellConverter converter;
    int counter = 1;
    COvDefField field;
    converter.CellToField(&doc, 1, field, CDefCellConverter::kCell, counter);
    EXPECT_EQ(field.GetName(), "!未定义1");
    // Only a generated name uses up a number. The counter moves from 1 to 2 here and is still 2
    // after the two named cells that follow.
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(field.GetProperty_Str("FCAPTION"), "!未定义1");
    EXPECT_EQ(field.GetProperty_Str("FDATATYPE"), "浮点型");
    EXPECT_EQ(field.GetProperty_Int("FDATAPRECISION"), 2);
    EXPECT_EQ(field.GetProperty_Float("FFMTGAPLEFT"), 2);  // the file's low bits read as the right margin
    EXPECT_EQ(field.GetProperty_Float("FFMTGAPRIGHT"), 1);
    EXPECT_EQ(field.GetProperty_Float("FFMTGAPTOP"), 3);
    EXPECT_EQ(field.GetProperty_Float("FFMTGAPBOTTOM"), 4);
    EXPECT_EQ(field.GetProperty_Int("FFONTHORDER"), 1);
    EXPECT_EQ(field.GetProperty_Int("FFONTVORDER"), 1);
    EXPECT_EQ(field.GetProperty_Str("FEDITLIB"), "库文件名=\r\n内容分段=0\r\n");

    COvDefField pageField;
    converter.CellToField(&doc, 2, pageField, CDefCellConverter::kCell, counter);
    EXPECT_EQ(pageField.GetProperty_Int("FCELLPROPERTY"), 3);
    // 0x41 keeps its high part, 0x40, which is 64 in decimal. The known code 0x33 above maps to 1
    // for both orders.
    EXPECT_EQ(pageField.GetProperty_Int("FFONTVORDER"), 64);  // an unknown code passes as its bits
    COvDefField virtualField;
    converter.CellToField(&doc, 3, virtualField, CDefCellConverter::kGridColumn, counter);
    EXPECT_EQ(virtualField.GetProperty_Int("FVIRTUALGROUPHEAD"), 2);
    // A virtual column gets a fixed off-page position instead of the cell's left of 30. That 30 is
    // therefore lost, and converting back leaves 0.
    EXPECT_EQ(virtualField.GetProperty_Float("FLEFTTOPX"), -10000);
    EXPECT_EQ(counter, 2);

    TABLE_BIANHAO back;
    converter.FieldToCell(virtualField, &doc, &back, CDefCellConverter::kGridColumn);
    EXPECT_EQ(back.nVirtualGroupHead, 1);
    EXPECT_EQ(back.fLeft, 0);
}

TEST(DefinitionConversion, FieldToCellListsMarginsOrdersAndAreas)
{
    COvDefCellGroup group;
    group.SetProperty_Int("FFILLTYPE", COvDefCellGroup::kPublic);
    COvDefField* field = group.AppendCell(new COvDefField);
    field->SetName("名称");
    // Lines are joined with "$$" after each one, the last included, so two lines give "甲$$乙$$".
    field->SetProperty_Str("FEDITSELECT", "甲\r\n乙");
    field->SetProperty_Str("FDATATYPE", "浮点型");
    field->SetProperty_Float("FFMTGAPLEFT", 1);
    field->SetProperty_Float("FFMTGAPRIGHT", 2);
    field->SetProperty_Float("FFMTGAPTOP", 3);
    field->SetProperty_Float("FFMTGAPBOTTOM", 4);
    field->SetProperty_Int("FFONTHORDER", 1);
    field->SetProperty_Int("FFONTVORDER", 1);
    // The segment entry is present but has no value. That converts to 1, whereas an explicit 0 is
    // what CellToField wrote in the test above.
    field->SetProperty_Str("FEDITLIB", "库文件名=刀具\r\n内容分段=\r\n");
    field->SetProperty_Str("FBOMPROPERTY", "字段名称=BOM\r\n字段长度=12\r\n");

    COvFileDef doc;
    TABLE_BIANHAO cell;
    cell.strRsNode = "kept";
    CDefCellConverter converter;
    converter.FieldToCell(*field, &doc, &cell, CDefCellConverter::kCell);
    EXPECT_EQ(cell.strCaption, "名称");
    EXPECT_EQ(cell.strRsNode, "kept");  // absent: unchanged
    EXPECT_EQ(cell.nEditKind, 0);
    EXPECT_EQ(cell.strListText, "甲$$乙$$");
    EXPECT_EQ(cell.nDataType, 3);
    // Written from the lowest hex digit up: left 1, right 2, top 3, bottom 4.
    EXPECT_EQ(cell.nGaps, 0x4321u);
    EXPECT_EQ(cell.cOrders, 0x33);
    EXPECT_EQ(cell.cAreaKind, 'c');
    EXPECT_EQ(cell.strLibFile, "刀具");
    EXPECT_EQ(cell.cContentSegment, 1);
    EXPECT_EQ(cell.strBomFieldName, "BOM");
    EXPECT_EQ(cell.nBomFieldLength, 12);
    EXPECT_EQ(cell.nEditable, 0);
    EXPECT_EQ(cell.nExtraCode, 180);

    // The same cell is converted again with FEDITSELECT still set. With script kind 2 the formula,
    // trimmed of its outer blanks, replaces the list in strListText, so the edit kind decides
    // which property fills that text.
    field->SetProperty_Int("FEDITSCRIPT", 2);
    field->SetProperty_Str("FEDITFORMULA", "  a+b ");
    converter.FieldToCell(*field, &doc, &cell, CDefCellConverter::kCell);
    EXPECT_EQ(cell.nEditKind, 2);
    EXPECT_EQ(cell.strListText, "a+b");
}

TEST(DefinitionConversion, SelectedParametersAndGroupHeadsRoundTrip)
{
    COvFileDef doc;
    doc.m_nCellCount = 1;
    COvDefField field;
    field.SetProperty_Str("FBOMCOLLET", "选中参数=a,b,");
    CDefCellConverter converter;
    converter.SelectedParamsToSummary(field, &doc, 0);
    ASSERT_EQ(doc.m_nSummaryCount, 1);
    // The trailing comma ends the second parameter and does not start an empty third one.
    EXPECT_EQ(doc.table_summary_head(1)->nStringCount, 2);
    EXPECT_EQ(*doc.table_summary_string_head(2), "b");
    int counter = 1;
    COvDefField back;
    converter.CellToField(&doc, 1, back, CDefCellConverter::kCell, counter);
    EXPECT_EQ(back.GetProperty_Str("FBOMCOLLET"), "选中参数=a,b,");
    // 300 & 0xFF is 44, so the head now holds 44 while cell 300 is asked for, and no parameters
    // are attached.
    doc.table_summary_head(1)->nKey = 300 & 0xFF;
    // Assigning a new field inside the call empties it first. Otherwise the FBOMCOLLET left by the
    // previous conversion would still be there and the check below would fail.
    converter.CellToField(&doc, 300, back = COvDefField(), CDefCellConverter::kCell, counter);
    EXPECT_FALSE(back.GetStringProperties().contains("FBOMCOLLET"));  // keys compare on 8 bits

    // Group heads come back in the order written, identical lines kept.
    doc.m_nGroupHeadCount = 3;
    // Group heads are numbered from 1, so slot 0 stays unused and a count of 3 covers slots 1 to
    // 3.
    doc.m_groupHeads[1] = {2, 1, 0.5f, "乙"};
    doc.m_groupHeads[2] = {1, 1, 0, "甲"};
    doc.m_groupHeads[3] = {1, 1, 0, "甲"};
    COvDefBlock block;
    converter.GroupHeadsToProperty(&doc, block);
    EXPECT_EQ(block.GetProperty_Str("FGROUPHEAD"), "2,1,0.500000,乙\r\n1,1,0.000000,甲\r\n1,1,0.000000,甲\r\n");
    COvFileDef read;
    converter.PropertyToGroupHeads(block, &read);
    ASSERT_EQ(read.m_nGroupHeadCount, 3);
    EXPECT_EQ(read.m_groupHeads[1].strText, "乙");
    EXPECT_EQ(read.m_groupHeads[1].nValue1, 2);
    EXPECT_EQ(read.m_groupHeads[3].strText, "甲");
}

TEST(DefinitionConversion, FillsCellsMiddleAreaAndRepeatedBlocks)
{
    COvDefTable table;
    COvDefCellGroup* cells = table.AppendCellGroup(new COvDefCellGroup);
    for (const char* name : {"甲", "乙", "丙"})
        cells->AppendCell(new COvDefField)->SetName(name);
    COvFileDef doc;
    ASSERT_EQ(doc.SetFileInfo(&table), 0);
    EXPECT_EQ(doc.get_bianhao_end(), 3);
    EXPECT_EQ(doc.get_block_end(), 0);
    EXPECT_EQ(doc.m_nMiddleCount, 0);

    // The columns are passed with lefts 50, 10 and 30, so the order 一, 二, 三 expected below shows
    // that they are sorted by position and not kept as passed.
    COvDefBlock* roll = table.AppendBlock(blockOf(1, {column("三", 50, 60), column("一", 10, 30), column("二", 30, 50)}));
    roll->SetProperty_Float("FROWHEIGHT", 8);
    // AddarCols sorts by left x; the middle columns are sorted again after the roll block is filled.
    COvDefBlock* repeated = table.AppendBlock(blockOf(0, {column("A", 100, 110), column("B", 110, 130)}));
    // FSUM counts the original too: 3 means the block and two continuations, which makes 6 heads
    // for 2 columns.
    repeated->SetProperty_Int("FSUM", 3);
    // The distance runs from one copy's left edge to the next, not from the previous right edge. A
    // stands at 100, 120 and 140, and B at 110, 130 and 150, although the block itself is 30 wide.
    repeated->SetProperty_Float("FBETWEEN", 20);
    // Filling the same document again starts over. If the three cells of the first call were kept,
    // every index below would be off by three.
    ASSERT_EQ(doc.SetFileInfo(&table), 0);
    ASSERT_EQ(doc.m_nMidColCount, 3);
    QStringList names;
    doc.GetMidColNames(&names);
    EXPECT_EQ(names, QStringList({"一", "二", "三"}));
    EXPECT_EQ(doc.GetMidColNo("二"), 2);
    EXPECT_EQ(doc.GetMidColNo("无"), -1);
    const TABLE_MIDDLE_HEAD& middle = doc.m_middle[1];
    EXPECT_EQ(doc.m_nMiddleCount, 1);
    EXPECT_FLOAT_EQ(middle.fLeft, 10);
    EXPECT_FLOAT_EQ(middle.fRight, 60);
    EXPECT_EQ(middle.nRows, 6);
    EXPECT_FLOAT_EQ(middle.fRowHeight, 8);
    EXPECT_FLOAT_EQ(middle.fTitleHeight, 16);

    // Heads 1 to 3 belong to the middle columns and 4 to 9 to the repeated block.
    ASSERT_EQ(doc.get_block_end(), 3 + 6);
    const QStringList expected = {"A", "B", "A_续1", "B_续1", "A_续2", "B_续2"};
    const float lefts[] = {100, 110, 120, 130, 140, 150};
    for (int i = 0; i < 6; ++i) {
        const TABLE_BLOCK_HEAD& head = *doc.table_block_head(4 + i);
        EXPECT_EQ(head.strName, expected[i]);
        EXPECT_FLOAT_EQ(head.fLeft, lefts[i]) << i;
        // Links join the same column in neighbouring copies, two heads apart, and 255 means none.
        // Column A runs 4, 6, 8, so head 6 has next 8 and previous 4.
        EXPECT_EQ(head.cNextRepeat, i < 4 ? 4 + i + 2 : 255) << i;
        EXPECT_EQ(head.cPrevRepeat, i < 2 ? 255 : 4 + i - 2) << i;
        // Cells 1 to 3 are the plain ones and 4 to 6 the middle columns, so the repeated block
        // starts at cell 7, which goes with head 4.
        EXPECT_EQ(doc.table_bianhao_head(6 + 1 + i)->strName, expected[i]);
    }

    // Each entry is an offset from the block's left edge, then one width per column. The entries
    // apply to the continuations: cell 9 is A_续1, at 100 + 0 with width 10, and cell 11 is A_续2,
    // at 100 + 100 = 200 with width 12, followed by B from 212 to 230. FBETWEEN is not used then.
    repeated->SetProperty_Str("FCOLSWIDTH", "0:10,15;100:12,18;200:11,19;");
    ASSERT_EQ(doc.SetFileInfo(&table), 0);
    const std::pair<float, float> placed[] = {{100, 110}, {110, 125}, {200, 212}, {212, 230}};
    for (int i = 0; i < 4; ++i) {
        const TABLE_BIANHAO& cell = *doc.table_bianhao_head(9 + i);
        EXPECT_FLOAT_EQ(cell.fLeft, placed[i].first) << i;
        EXPECT_FLOAT_EQ(cell.fRight, placed[i].second) << i;
        EXPECT_FLOAT_EQ(doc.table_block_head(6 + i)->fLeft, placed[i].first) << i;
    }
    repeated->SetProperty_Str("FCOLSWIDTH", "0:10;100:12;");  // too few widths: the gap places them
    ASSERT_EQ(doc.SetFileInfo(&table), 0);
    // Back to the gap: A_续1 starts at 100 + 20.
    EXPECT_FLOAT_EQ(doc.table_bianhao_head(9)->fLeft, 120);
}

// A head is linked by one byte: repeats that would make more than 254 heads are refused at once, and a
// block without columns has nothing to repeat.
TEST(DefinitionConversion, RepeatsAreBoundedByWhatTheLinksCanName)
{
    // Two columns make 2 heads per copy: 127 copies give 254, the last count accepted, and 128
    // give 256. At two billion the product would not fit an int, so the limit has to hold without
    // computing it that way. A negative count is taken as one copy.
    const std::pair<int, int> cases[] = {{127, 0}, {128, -100}, {2000000000, -100}, {-5, 0}};
    for (const auto& [repeats, result] : cases) {
        COvDefTable table;
        table.AppendBlock(blockOf(0, {column("A", 100, 110), column("B", 110, 130)}))->SetProperty_Int("FSUM", repeats);
        // Present in every case, so the accepted ones also show that a block without columns adds
        // no heads, however large its count.
        table.AppendBlock(blockOf(0, {}))->SetProperty_Int("FSUM", 2000000000);
        COvFileDef doc;
        EXPECT_EQ(doc.SetFileInfo(&table), result) << repeats;
        if (result == 0) {
            EXPECT_EQ(doc.get_block_end(), 2 * std::max(repeats, 1)) << repeats;
        }
    }
    // The same count read from a table definition document.
    const QString xml = testkit::sandboxDir() + "/repeats.xml";
    // One column is enough here, as two billion copies of it are far past the limit. FROLL is 0 so
    // that the block is repeated and not taken as the middle area.
    writeFile(xml, QStringLiteral(
                       "<OrvaneCAPP表格定义><版本号>1.0</版本号><表格库><表格 ID=\"T\"><FNAME DataType=\"str\">卡</FNAME>"
                       "<块 ID=\"B\"><FNAME DataType=\"str\">块</FNAME><FSUM DataType=\"int\">2000000000</FSUM>"
                       "<FROLL DataType=\"int\">0</FROLL><网格 ID=\"G\"><FNAME DataType=\"str\">网格</FNAME><列 ID=\"L\">"
                       "<FNAME DataType=\"str\">列</FNAME><FLEFTTOPX DataType=\"float\">10</FLEFTTOPX>"
                       "<FRIGHTBOTTOMX DataType=\"float\">20</FRIGHTBOTTOMX></列></网格></块></表格></表格库></OrvaneCAPP表格定义>")
                       .toUtf8());
    COvDefTable read;
    read.SetName(QStringLiteral("卡"));
    ASSERT_EQ(read.LoadFromXml(xml), 0);
    COvFileDef doc;
    EXPECT_EQ(doc.SetFileInfo(&read), -100);
}

TEST(DefinitionConversion, ListsTheTablesOfATemplate)
{
    COvDefTemplate process;
    // A template without any table group is refused.
    EXPECT_EQ(COvFileDef().SetTableInfo(&process), -10);
    // The groups are added out of order on purpose. Pages must come out by type as 1, 3, 0, 4, and
    // type 0 is listed with page kind 2 while the others keep their number.
    const std::pair<int, const char*> groups[] = {{1, "P"}, {4, "A"}, {3, "C"}, {0, "O"}};
    for (const auto& [type, prefix] : groups) {
        COvDefTableGroup* group = process.AppendTableGroup(new COvDefTableGroup);
        group->SetProperty_Int("FTYPE", type);
        // The type 1 group gets three tables, but only the first two are listed, as first and
        // continuation page. P3 is therefore not found below.
        for (int i = 1; i <= (type == 1 ? 3 : 1); ++i)
            group->AppendTable(new COvDefTable)->SetName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i));
    }
    COvFileDef doc;
    ASSERT_EQ(doc.SetTableInfo(&process), 0);
    QStringList listed;
    for (int t = 1; t <= doc.m_nPageCount; ++t)
        listed << doc.m_arPages[t].strFileName + "/" + doc.m_arPages[t].strCaption + "/" + QString::number(doc.m_arPages[t].cType);
    EXPECT_EQ(listed, QStringList({"P1.cha/过程卡首页/1", "P2.cha/过程卡续页/1", "C1.cha/过程卡附页/3", "O1.cha/工序卡/2",
                                   "A1.cha/封面/4"}));
    // The lookup ignores case and takes the name with or without its .cha ending. It answers the
    // page number, counted from 1.
    EXPECT_EQ(doc.GetTablePoint("a1"), 5);
    EXPECT_EQ(doc.GetTablePoint("O1.CHA"), 4);
    EXPECT_EQ(doc.GetTablePoint("P3"), -1);
}

class DefinitionExportTest : public DefinitionDbTest {};

TEST_P(DefinitionExportTest, ExportsAStoredTableAsADefFile)
{
    REQUIRE_TOOL("iconv");
    COvCappTableDef library;
    const QString path = testkit::sandboxDir() + "/export.def";
    // Called before ConnectDB on purpose: without a connection the export answers -505.
    EXPECT_EQ(library.ExportDBTableToDefFile("工序卡", "C1", path), -505);
    ASSERT_EQ(library.ConnectDB(db), 0);
    ASSERT_EQ(library.ExportDBTableToDefFile("工序卡", "C1", path), 0);
    const QByteArray bytes = readFile(path);
    const std::string text = textByIconv(bytes).toStdString();
    // The line break in front ties the match to the start of a line, so the text cannot match in
    // the middle of another one.
    EXPECT_THAT(text, HasSubstr("\r\np:零件号\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\np:工步号\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\nm:4,"));
    EXPECT_TRUE(QString::fromStdString(text).endsWith("A:6.1.0\r\n"));
    // Equal counts mean that no line ends in a bare LF.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    // The directory does not exist, so the file cannot be created.
    EXPECT_EQ(library.ExportDBTableToDefFile("工序卡", "C1", testkit::sandboxDir() + "/none/x.def"), -1);

    // Repeats the links cannot name: refused at once, the earlier file kept.
    ASSERT_EQ(db.Excute("INSERT INTO CAPP_TF_GRID (FID, FBLOCKID, FNAME, FGYGRID, FORDER, FVALID) VALUES ('R5', 'B3', '重复', 0, 1, 1)"), 0);
    // The new grid needs a column of its own, since a block without columns has nothing to repeat
    // and its count would not be refused.
    ASSERT_EQ(db.Excute("INSERT INTO CAPP_TF_FIELD (FID, FGROUPID, FNAME, FTYPE, FLEFTTOPX, FRIGHTBOTTOMX, FORDER) "
                        "VALUES ('F7', 'R5', '重复列', 1, 10, 20, 1)"), 0);
    ASSERT_EQ(db.Excute("UPDATE CAPP_TF_BLOCK SET FSUM = 2000000000 WHERE FID = 'B3'"), 0);
    EXPECT_EQ(library.ExportDBTableToDefFile("工序卡", "C1", path), -100);
    // The bytes match the first export, so the refusal comes before the target file is touched.
    EXPECT_EQ(readFile(path), bytes);
}

// Runs the export once on each engine, so both must give the same results and error codes.
INSTANTIATE_TEST_SUITE_P(Databases, DefinitionExportTest, testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
