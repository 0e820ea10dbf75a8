// Table definitions built from DEF documents: cell groups, the roll block, block chains with repeats, grid
// names, and templates of several tables.
#include "ordrane/OvDefTemplate.h"
#include "ordrane/OvFileDef.h"
#include "ordrane/tests/DbTestSupport.h"
#include "platform/system/Gbk.h"
#include "platform/system/Prompt.h"

#include <gtest/gtest.h>

namespace {

// A cell: name, area letter, block number, rectangle left..right at y 100..90 (none when right is 0).
QString cellText(const QString& name, char area, int block, float left, float right)
{
    return QStringLiteral("S:1\np:%1\nd:%2,%3,%4,%5#%6,1#0,b4,0,10,5,0,0,3.5,0,%7\n")
        .arg(name).arg(left).arg(right > 0 ? 90 : 0).arg(right).arg(right > 0 ? 100 : 0).arg(QLatin1Char(area)).arg(block, 0, 16);
}

// A block head: left..right, links prev, next, prev repeat, next repeat (0: none).
QString headText(float left, float right, int prev, int next, int prevRepeat = 0, int nextRepeat = 0)
{
    return QStringLiteral("B:1,5,8#%1,100,%2,60,%3,%4,%5,%6\n").arg(left).arg(right).arg(prev).arg(next).arg(prevRepeat).arg(nextRepeat);
}

FILE* streamOf(QByteArray& bytes)
{
    return fmemopen(bytes.data(), size_t(bytes.size()), "r");
}

// The DEF body read into table 0 of that kind.
void readDefOfKind(COvFileDef& doc, const QString& body, int kind)
{
    QByteArray bytes = sys::toGbk(body + QStringLiteral("A:6.1.0\n"));
    FILE* in = streamOf(bytes);
    ASSERT_EQ(doc.ReadFile_DEF(in, -kind, 'p'), 0);
    std::fclose(in);
}

QStringList columnNames(const COvDefGrid* grid)
{
    QStringList names;
    grid->get_ColNames(names);
    return names;
}

class DefinitionBuild : public testing::Test {
protected:
    sys::ScriptedPromptService prompts;  // ovcapp.cfg is not beside the library here
    sys::ScopedPrompts scope{prompts};
    COvFileDef doc;
    COvDefTable table;
};

TEST_F(DefinitionBuild, CellsWithoutHeadsGoToTheirCellGroups)
{
    readDefOfKind(doc, cellText("甲", 'c', 0, 10, 20) + cellText("乙", 'p', 254, 20, 30) + cellText("丙", 'x', 0, 30, 40) +
                     cellText("丁", 'p', 0, 0, 0) + cellText("戊", 'g', 9, 40, 50), 2);
    ASSERT_EQ(table.LoadFromDef(&doc, 0), 0);
    EXPECT_EQ(table.GetBlockCount(), 0);
    ASSERT_EQ(table.GetCellGroupCount(), 3);
    const QStringList groups = {"公有单格组", "私有单格组", "工序公有单格组"};
    const QStringList cells = {"甲", "乙", "戊"};  // 丙's letter is none of them; 丁 has no place
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(table.GetCellGroup(g)->GetName(), groups[g]);
        ASSERT_EQ(table.GetCellGroup(g)->GetCellCount(), 1);
        EXPECT_EQ(table.GetCellGroup(g)->GetCell(0)->GetName(), cells[g]);
    }
    EXPECT_EQ(doc.table_bianhao_head(5)->byBlockNo, 0);  // a head the table does not have
}

TEST_F(DefinitionBuild, MiddleAreaBecomesTheRollBlockWithASketchGrid)
{
    readDefOfKind(doc, cellText("内容", 'p', 2, 30, 60) + cellText("工序号", 'p', 1, 10, 30) + cellText("工艺简图区", 'p', 3, 60, 90) +
                     headText(10, 30, 0, 2) + headText(30, 60, 1, 3) + headText(60, 90, 2, 0) +
                     QStringLiteral("M:y,10,100,90,60#5,8\nm:3,1,2,3\nY:y,2,20\nH:12.000000\nq:n\n"), 1);
    ASSERT_EQ(table.LoadFromDef(&doc, 0), 0);
    ASSERT_EQ(table.GetBlockCount(), 1);  // every head is the roll block's
    COvDefBlock* roll = table.GetBlock(0);
    EXPECT_EQ(roll->GetName(), "滚动块");
    EXPECT_EQ(roll->GetProperty_Int("FSUM"), 2);
    EXPECT_FLOAT_EQ(roll->GetProperty_Float("FBETWEEN"), 20);
    EXPECT_EQ(roll->GetExtendProperty("标题区高度"), "12.000000");
    EXPECT_FLOAT_EQ(roll->GetProperty_Float("FLEFTTOPX"), 10);
    EXPECT_FLOAT_EQ(roll->GetProperty_Float("FRIGHTBOTTOMX"), 90);
    EXPECT_EQ(roll->GetRowCount(), 5);
    EXPECT_EQ(roll->GetProperty_Str("FCOLSWIDTH"), "20\r\n30\r\n30\r\n");
    ASSERT_EQ(roll->GetGridCount(), 2);
    COvDefGrid* process = roll->GetGrid(0);
    EXPECT_EQ(process->GetName(), "工序号网格");
    EXPECT_EQ(columnNames(process), QStringList({"工序号", "内容"}));
    EXPECT_EQ(process->FindField("工序号")->GetProperty_Int("FKEYFIELD"), 1);
    EXPECT_EQ(roll->get_GxGridName(), "工序号网格");
    EXPECT_EQ(roll->GetGrid(1)->GetName(), "工艺简图区网格");
    EXPECT_EQ(roll->GetGrid(1)->GetCol(0)->GetProperty_Int("FGRAPH"), 1);
}

TEST_F(DefinitionBuild, ChainedHeadsWithRepeatsMakeOneBlock)
{
    QString body = cellText("工步号", 'p', 1, 10, 20) + cellText("内容", 'p', 2, 20, 30);
    for (int r = 0; r < 3; ++r) {  // three heads, repeated twice 50 to the right
        const int base = r * 3;
        for (int i = 1; i <= 3; ++i)
            body += headText(10 * i + 50 * r, 10 * i + 10 + 50 * r, i == 1 ? 0 : base + i - 1, i == 3 ? 0 : base + i + 1,
                             r == 0 ? 0 : base + i - 3, r == 2 ? 0 : base + i + 3);
    }
    readDefOfKind(doc, body, 2);
    ASSERT_EQ(table.LoadFromDef(&doc, 0), 0);
    ASSERT_EQ(table.GetBlockCount(), 1);
    COvDefBlock* block = table.GetBlock(0);
    EXPECT_EQ(block->GetName(), "块1");
    EXPECT_EQ(block->GetProperty_Int("FSUM"), 3);
    EXPECT_FLOAT_EQ(block->GetProperty_Float("FBETWEEN"), 50);
    EXPECT_EQ(block->GetRowCount(), 5);
    ASSERT_EQ(block->GetGridCount(), 1);
    EXPECT_EQ(columnNames(block->GetGrid(0)), QStringList({"工步号", "内容", "!未定义1"}));
    EXPECT_EQ(block->GetGrid(0)->GetName(), "工步号网格");
    EXPECT_FLOAT_EQ(block->GetGrid(0)->GetCol(2)->GetProperty_Float("FLEFTTOPX"), 30);
}

TEST_F(DefinitionBuild, LongPrevChainsStartAtTheirHeadAndGridNamesCount)
{
    QString body;
    for (int h = 1; h <= 60; ++h)  // each head's previous head is the next one
        body += headText(h, h + 0.5f, h == 60 ? 0 : h + 1, h - 1);
    readDefOfKind(doc, body, 2);
    ASSERT_EQ(table.LoadFromDef(&doc, 0), 0);
    ASSERT_EQ(table.GetBlockCount(), 11);  // ten heads walk back past 49 steps; head 11 reaches head 60
    EXPECT_EQ(table.GetBlock(0)->GetGrid(0)->GetColCount(), 1);
    EXPECT_FLOAT_EQ(table.GetBlock(0)->GetGrid(0)->GetCol(0)->GetProperty_Float("FLEFTTOPX"), 1);
    EXPECT_EQ(table.GetBlock(10)->GetGrid(0)->GetColCount(), 50);

    COvFileDef twice;
    readDefOfKind(twice, cellText("工序号", 'p', 1, 10, 20) + cellText("工序号", 'p', 2, 50, 60) + headText(10, 20, 0, 0) +
                       headText(50, 60, 0, 0), 2);
    COvDefTable keyed;
    EXPECT_EQ(keyed.LoadFromDef(&twice, 0), -800);  // repeated cell names in a table with chains
    ASSERT_EQ(keyed.GetBlockCount(), 2);
    EXPECT_EQ(keyed.GetBlock(0)->GetGrid(0)->GetName(), "工序号网格");
    EXPECT_EQ(keyed.GetBlock(1)->GetGrid(0)->GetName(), "工序号网格2");
}

TEST_F(DefinitionBuild, TemplatesGroupTablesByKind)
{
    QByteArray bytes = sys::toGbk(QStringLiteral(
        "BEGIN:TABLE\nN:过程卡:首.cha\nK,1,0,0,0,0\nS:1\np:甲\nd:1,1,2,2#p,1#0,b4,0,10,0,0,0,0,0,0\nA:6.1.0\nEND:TABLE\n"
        "BEGIN:TABLE\nN:过程卡:续.cha\nK,1,0,0,0,0\nA:6.1.0\nEND:TABLE\n"
        "BEGIN:TABLE\nN:封面:面.cha\nK,4,0,0,0,0\nA:6.1.0\nEND:TABLE\n"));
    FILE* in = streamOf(bytes);
    char line[256];
    while (std::fgets(line, sizeof line, in))
        if (std::strstr(line, "BEGIN:TABLE"))
            doc.ReadFile_GXK(in, 'p');
    std::fclose(in);
    COvDefTemplate t;
    ASSERT_EQ(t.LoadFromDef("工艺", 0, &doc), 0);
    EXPECT_EQ(t.get_nKeyColMode(), 1);
    ASSERT_EQ(t.GetTableGroupCount(), 2);
    EXPECT_EQ(t.GetTableGroupAt(0)->GetName(), "封面");
    const COvDefTableGroup* cards = t.GetTableGroupAt(1);
    ASSERT_EQ(cards->GetTableCount(), 2);
    EXPECT_EQ(cards->GetTableAt(0)->GetName(), "首");
    EXPECT_EQ(cards->GetTableAt(0)->GetNextPageName(1), "续");
    EXPECT_EQ(cards->GetTableAt(0)->GetCellGroupCount(), 1);

    doc.m_arPages[3].cType = 5;
    EXPECT_EQ(t.LoadFromDef("工艺", 0, &doc), -10);
    EXPECT_EQ(t.GetTableGroupCount(), 0);
}

}  // namespace
