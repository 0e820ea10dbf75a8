#include "vantrel/bomviews/TreeGridWnd.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A window over a three-level tree: "Top" > "Part A" > "Bolt", "Nut"; "Top" > "Part B"; "Other".
struct TreeWindow {
    TreeWindow()
    {
        CTreeGridCtrl& grid = wnd.Grid();
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        grid.m_pRtcTreeCell = &CreateCellOf<CTreeGridCellCheck>;
        // The fixed row brings column 0 with it.
        grid.InsertColumn(QStringLiteral("名称"));
        grid.InsertColumn(QStringLiteral("数量"));
        top = Add(QStringLiteral("Top"), TVI_ROOT);
        partA = Add(QStringLiteral("Part A"), top);
        bolt = Add(QStringLiteral("Bolt 螺栓"), partA);
        nut = Add(QStringLiteral("Nut"), partA);
        partB = Add(QStringLiteral("Part B"), top);
        Add(QStringLiteral("Other"), TVI_ROOT);
        wnd.AutoSizeColumns();
        grid.SetColumnWidth(0, 18);
        wnd.resize(420, 260);
        wnd.show();
        QApplication::processEvents();
    }
    CTreeNode* Add(const QString& text, CTreeNode* parent)
    {
        GV_ITEM item;
        item.mask = GVIF_TEXT;
        item.strText = text;
        CTreeNode* node = wnd.Grid().InsertItem(item, parent, TVI_LAST);
        const int row = wnd.Grid().GetNodeRow(node);
        wnd.Grid().SetItemText(row, 0, QString::number(row));
        wnd.Grid().SetItemText(row, 2, QString::number(row * 2));
        return node;
    }
    CTreeGridCellCheck* Check(CTreeNode* node) const
    {
        return dynamic_cast<CTreeGridCellCheck*>(wnd.Grid().GetNodeCell(node));
    }
    QImage Picture()
    {
        wnd.viewport()->repaint();
        return wnd.viewport()->grab().toImage();
    }
    // The centre y and the left edge of a node's tree-column cell.
    QRect CellOf(CTreeNode* node) const
    {
        QRect rect;
        wnd.Grid().GetCellRect(wnd.Grid().GetNodeRow(node), 1, rect);
        return rect;
    }

    CTreeGridWnd wnd;
    CTreeNode *top, *partA, *bolt, *nut, *partB;
};

TEST(TreeGridWnd, DrawsBoxesAndBothTreeLinesWhereTheyBelong)
{
    TreeWindow tree;
    const QImage picture = tree.Picture();
    if (const QByteArray path = qgetenv("TREEGRID_PNG"); !path.isEmpty())
        picture.save(QString::fromLocal8Bit(path));
    const QRect bolt = tree.CellOf(tree.bolt);
    const int cy = (bolt.top() + bolt.top() + bolt.height()) / 2;
    // A level-2 leaf: its horizontal line runs from its parent's line to the text, the vertical one up from it.
    const int boxCentre = bolt.left() + 3 * 21 - 5, parentX = boxCentre - 21;
    EXPECT_EQ(picture.pixelColor(parentX + 8, cy), QColor(0, 0, 250));
    EXPECT_EQ(picture.pixelColor(parentX, cy - 4), QColor(220, 0, 50));
    // The expanded box of "Part A": white inside, a black frame, only the horizontal stroke.
    const QRect partA = tree.CellOf(tree.partA);
    const int ay = (partA.top() + partA.top() + partA.height()) / 2, ax = partA.left() + 2 * 21 - 5;
    EXPECT_EQ(picture.pixelColor(ax, ay), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(ax, ay - 2), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(ax - 4, ay), QColor(Qt::black));

    // CLR_NONE switches a kind of line off; CLR_DEFAULT draws the inverse of the white background, dotted.
    tree.wnd.Grid().m_crHorzLine = CLR_NONE;
    tree.wnd.Grid().m_crVertLine = CLR_DEFAULT;
    const QImage other = tree.Picture();
    EXPECT_EQ(other.pixelColor(parentX + 8, cy), QColor(Qt::white));
    const bool dark1 = other.pixelColor(parentX, cy - 4) == QColor(Qt::black);
    const bool dark2 = other.pixelColor(parentX, cy - 5) == QColor(Qt::black);
    EXPECT_NE(dark1, dark2);
}

// The sorted column's header shows the direction; headers keep room for the arrow.
TEST(TreeGridWnd, TheSortedColumnShowsItsDirection)
{
    TreeWindow tree;
    CTreeGridCtrl& grid = tree.wnd.Grid();
    tree.wnd.AutoSizeColumns();
    QRect header;
    ASSERT_TRUE(grid.GetCellRect(0, 2, header));
    EXPECT_GE(header.width(), tree.wnd.fontMetrics().horizontalAdvance(QStringLiteral("数量")) + 16);
    const auto darkAt = [&](const QImage& picture, int dy) {
        const QColor c = picture.pixelColor(header.right() - 8, header.center().y() + dy);
        return c.red() < 128 && c.green() < 128 && c.blue() < 128;
    };
    EXPECT_FALSE(darkAt(tree.Picture(), 0)) << "no arrow while nothing is sorted";
    for (bool ascending : {true, false}) {
        grid.SetSortColumn(2);
        grid.SetSortAscending(ascending);
        const QImage picture = tree.Picture();
        // Pointing up: the wide end below the middle; pointing down: above it.
        EXPECT_TRUE(darkAt(picture, ascending ? 1 : -1)) << ascending;
        EXPECT_FALSE(darkAt(picture, ascending ? -6 : 6)) << ascending;
    }
}

// A row's picture stands between its check box and its text, where the column's width keeps room for it.
TEST(TreeGridWnd, ARowPictureIsDrawnBesideTheCheckBox)
{
    TreeWindow tree;
    CTreeGridCtrl& grid = tree.wnd.Grid();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const std::vector<QImage> images{red};
    grid.SetImageList(&images);
    grid.SetItemImage(grid.GetNodeRow(tree.bolt), 1, 0);
    tree.wnd.AutoSizeColumns();
    const QImage picture = tree.Picture();
    const QRect check = tree.Check(tree.bolt)->GetCheckPlacement();
    EXPECT_EQ(picture.pixelColor(check.center()), QColor(Qt::white)) << "the check box is not covered";
    EXPECT_EQ(picture.pixelColor(check.right() + 3 + 8, check.center().y()), QColor(Qt::red)) << "the picture shows";
    grid.SetImageList(nullptr);
}

TEST(TreeGridWnd, ClicksOnTheBoxAndTheCheckBoxAndKeysReachTheTree)
{
    TreeWindow tree;
    CTreeGridCtrl& grid = tree.wnd.Grid();
    const QRect partA = tree.CellOf(tree.partA);
    const QPoint box(partA.left() + 2 * 21 - 5, (partA.top() + partA.top() + partA.height()) / 2);
    QTest::mouseClick(tree.wnd.viewport(), Qt::LeftButton, Qt::NoModifier, box);
    EXPECT_EQ(grid.GetRowHeight(grid.GetNodeRow(tree.bolt)), 0);
    QTest::mouseClick(tree.wnd.viewport(), Qt::LeftButton, Qt::NoModifier, box);
    EXPECT_GT(grid.GetRowHeight(grid.GetNodeRow(tree.bolt)), 0);

    tree.Picture();  // places the check boxes
    QTest::mouseClick(tree.wnd.viewport(), Qt::LeftButton, Qt::NoModifier, tree.Check(tree.bolt)->GetCheckPlacement().center());
    EXPECT_TRUE(tree.Check(tree.bolt)->GetCheck());
    EXPECT_FALSE(tree.Check(tree.partA)->GetCheck());
    tree.Picture();
    QTest::mouseClick(tree.wnd.viewport(), Qt::LeftButton, Qt::NoModifier, tree.Check(tree.nut)->GetCheckPlacement().center());
    EXPECT_TRUE(tree.Check(tree.partA)->GetCheck());  // both children checked: the parent follows
    EXPECT_FALSE(tree.Check(tree.top)->GetCheck());
    EXPECT_EQ(grid.GetFocusCell(), (CCellID{grid.GetNodeRow(tree.nut), 1}));

    QTest::keyClick(&tree.wnd, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(tree.Check(tree.top)->GetCheck() && tree.Check(tree.partB)->GetCheck());
    QTest::keyClick(&tree.wnd, Qt::Key_Escape);
    EXPECT_FALSE(tree.Check(tree.top)->GetCheck() || tree.Check(tree.bolt)->GetCheck());
}

TEST(TreeGridWnd, TypingOnTheFocusCellOfAnEditableGridOpensTheEditorAfterTheBox)
{
    TreeWindow tree;
    CTreeGridCtrl& grid = tree.wnd.Grid();
    grid.SetEditable(true);
    tree.Picture();
    const QRect cell = tree.CellOf(tree.nut);
    QTest::mouseClick(tree.wnd.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 4, cell.center().y()));
    QTest::keyClick(&tree.wnd, Qt::Key_X, Qt::NoModifier);
    ASSERT_NE(tree.wnd.Editor(), nullptr);
    EXPECT_EQ(tree.wnd.Editor()->text(), QStringLiteral("x"));
    EXPECT_GT(tree.wnd.Editor()->x(), tree.Check(tree.nut)->GetCheckPlacement().right());
    QTest::keyClick(tree.wnd.Editor(), Qt::Key_Return);
    EXPECT_EQ(grid.GetItemText(grid.GetNodeRow(tree.nut), 1), QStringLiteral("x"));
}

}  // namespace
