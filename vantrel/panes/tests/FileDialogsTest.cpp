// The add-file and browse dialogs: the folder scan and its question, rows, the file types, sorting by
// name, previews and the address box.
#include "platform/system/Prompt.h"
#include "platform/testkit/DialogCheck.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/panes/AddFileDialog.h"
#include "vantrel/panes/BrowseFileDlg.h"
#include "vantrel/panes/FilePreviewBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// The leading slash joins it straight onto testkit::sourceDir(). MakeFolder copies this one sample
// for each ".dxf" entry, so such files differ in name only.
const QString kDxf = QStringLiteral("/vantrel/app/samples/A3-title.dxf");

// Runs the event loop in slices of at most 10 ms until the condition holds or ten seconds have
// passed. The condition is evaluated again for the return value, so it must be repeatable and free
// of side effects.
bool PumpUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A fresh folder in the sandbox holding the files (a name ending in "/" is a folder); drawings are the
// sample DXF, other files a line of text.
QString MakeFolder(const QString& name, const QStringList& entries)
{
    const QString root = testkit::sandboxDir() + QLatin1Char('/') + name;
    // Leftovers of an earlier run must go first: QFile::copy and QFile::link do not overwrite, and
    // extra entries would upset the row counts the tests wait for.
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    // Entries are made in list order, so a folder must come before the files in it: "a/" before
    // "a/a.dxf".
    for (const QString& entry : entries) {
        const QString path = root + QLatin1Char('/') + entry;
        if (entry.endsWith(QLatin1Char('/')))
            QDir().mkpath(path);
        else if (entry.endsWith(QStringLiteral(".dxf")))
            QFile::copy(testkit::sourceDir() + kDxf, path);
        else if (entry.endsWith(QStringLiteral(".plt")))
            testkit::writeFile(path, "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;");
        else
            testkit::writeFile(path, "text");
    }
    return root;
}

// The dialog showing the folder once the shell list has read it.
void ShowFolder(CBrowseFileDlg& dlg, const QString& folder, int entries)
{
    // The ASSERT macros need a void function, and a failure leaves only this helper, not the
    // calling test.
    ASSERT_TRUE(dlg.DisplayFolder(folder));
    // The count is of rows under the file type now chosen, not of files on disk. A wrong count
    // uses up the full wait, then fails with the paths that were listed.
    ASSERT_TRUE(PumpUntil([&] { return dlg.ShellList()->ListedPaths().size() == entries; }))
        << dlg.ShellList()->ListedPaths().join(u',').toStdString();
}

// The paths must already be listed, so ShowFolder comes first. The selection is cleared once and
// each row is then added to it; clearing along with each select would leave only the last path.
void Select(CBrowseFileDlg& dlg, const QStringList& paths)
{
    QItemSelectionModel* selection = dlg.ShellList()->selectionModel();
    selection->clearSelection();
    for (const QString& path : paths) {
        const QModelIndex index = dlg.ShellList()->IndexOf(path);
        ASSERT_TRUE(index.isValid()) << path.toStdString();
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Keeps the order of Paths(), which the sorting test compares row by row.
QStringList FileNames(const CBrowseFileDlg& dlg)
{
    QStringList names;
    for (const QString& path : dlg.FileList()->Paths())
        names.append(QFileInfo(path).fileName());
    return names;
}

// Each folder's subfolder holds a drawing and a link back to the folder above it.
TEST(BrowseFileDlg, FoldersAskOncePerPressAndLinksBackEnd)
{
    const QString root = MakeFolder(QStringLiteral("scan"), {"a/", "a/a.dxf", "a/sub/", "a/sub/s.dxf", "b/", "b/b.DXF",
                                                              "b/notes.txt", "b/sub/", "b/sub/t.dxf"});
    // Following this link would find a.dxf again as a/sub/up/a.dxf, then a/sub/up/sub/up/a.dxf,
    // and so on without end.
    ASSERT_TRUE(QFile::link(root + "/a", root + "/a/sub/up"));
    ASSERT_TRUE(QFile::link(root + "/b", root + "/b/self"));
    // Names that appear in neither list are left open. For Cancel that is a.dxf and b.DXF, which
    // may or may not be taken before the scan meets a subfolder.
    struct Case {
        int answer;
        QStringList mustHave, mustLack;
    };
    const Case cases[] = {
        {sys::IDYES, {"a.dxf", "s.dxf", "b.DXF", "t.dxf"}, {"notes.txt"}},
        {sys::IDNO, {"a.dxf", "b.DXF"}, {"s.dxf", "t.dxf", "notes.txt"}},
        // Cancel ends each folder's scan at its first subfolder: no subfolder's drawing comes in.
        {sys::IDCANCEL, {}, {"s.dxf", "t.dxf", "notes.txt"}},
    };
    for (const Case& c : cases) {
        sys::ScriptedPromptService prompts;
        sys::ScopedPrompts scope(prompts);
        // Two answers for the one question expected: a second question, one for each folder, would
        // be answered too and show up in the count below.
        prompts.messageAnswers = {c.answer, c.answer};
        CBrowseFileDlg dlg(root);
        ShowFolder(dlg, root, 2);
        Select(dlg, {root + "/a", root + "/b"});
        dlg.OnAdd();
        // Fatal on failure, since asked[0] is read next.
        ASSERT_EQ(prompts.asked.size(), 1u) << c.answer;
        EXPECT_EQ(prompts.asked[0].text, QStringLiteral("是否添加子文件夹下的文件"));
        EXPECT_EQ(prompts.asked[0].style, sys::MB_YESNOCANCEL | sys::MB_ICONQUESTION);
        const QStringList names = FileNames(dlg);
        // A set drops repeats, so unequal sizes mean a name came in twice. All drawing names in
        // the tree differ, so a repeat could only be the same drawing taken again.
        EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << "each drawing once";
        for (const QString& name : c.mustHave)
            EXPECT_TRUE(names.contains(name)) << c.answer << " " << name.toStdString();
        for (const QString& name : c.mustLack)
            EXPECT_FALSE(names.contains(name)) << c.answer << " " << name.toStdString();
        // The four are a.dxf, s.dxf, b.DXF and t.dxf; b.DXF shows that the extension is matched
        // without regard to case.
        if (c.answer == sys::IDYES)
            EXPECT_EQ(names.size(), 4);
    }
}

TEST(BrowseFileDlg, FileTypesListFilesAndAddOnlyDrawingsOnce)
{
    // Seven entries lie directly in the root. The drawing type leaves five: a.dxf, b.pdf, c.PLT,
    // README and sub. The folder sub/inner gives the scan of sub a subfolder to ask about.
    const QString root = MakeFolder(QStringLiteral("types"), {"a.dxf", "b.pdf", "c.PLT", "d.ovg", "notes.txt", "README",
                                                               "sub/", "sub/inner/"});
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    CBrowseFileDlg dlg(root);
    // Drawing files: folders, the five extensions and names without a dot.
    ShowFolder(dlg, root, 5);
    EXPECT_FALSE(dlg.ShellList()->ListedPaths().contains(root + "/notes.txt"));
    // The type list hides .ovg files, yet FileList()->AddFile accepts one when called directly, as
    // the preview test does.
    EXPECT_FALSE(dlg.ShellList()->ListedPaths().contains(root + "/d.ovg"));

    auto* type = dlg.findChild<QComboBox*>(QStringLiteral("40853"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->currentText(), QStringLiteral("图纸文件(*.dwg;*.dxf;*.pdf;*.plt;*.emf)"));
    type->setCurrentIndex(1);
    ASSERT_TRUE(PumpUntil([&] { return dlg.ShellList()->ListedPaths().size() == 7; }));
    dlg.ShellList()->selectAll();
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("40849")), Qt::LeftButton);
    // The second press repeats the same selection: it asks again but must add no second row for a
    // drawing already there.
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("40849")), Qt::LeftButton);
    QStringList names = FileNames(dlg);
    // Sorted because the order of adding is not part of this check.
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.dxf", "b.pdf", "c.PLT"}));
    // No answer is queued here. The folders sub and inner hold no files, so they add nothing
    // whatever the reply.
    EXPECT_EQ(prompts.asked.size(), 2u) << "the subfolder question once per press";
    EXPECT_FALSE(dlg.FileList()->AddFile(root + "/gone.dxf")) << "a file that does not exist";

    dlg.FileList()->selectRow(0);
    // The key goes to the dialog, not to the list, and still removes the selected row: three rows
    // become two.
    QTest::keyClick(&dlg, Qt::Key_Delete);
    EXPECT_EQ(dlg.FileList()->rowCount(), 2);
    QMenu* menu = dlg.FileList()->ContextMenu();
    QStringList ids;
    for (QAction* action : menu->actions())
        ids.append(action->objectName());
    EXPECT_EQ(ids, (QStringList{"332", "333"}));
    // The second action, "333", empties the list whatever is selected.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(dlg.FileList()->rowCount(), 0);
    // The caller owns the menu that ContextMenu() returns.
    delete menu;
    EXPECT_TRUE(dlg.FileList()->AddFile(root + "/a.dxf")) << "a removed row can come back";
}

// Rows take their order from their names without the extension; the first click of the process sorts
// ascending and every click after it turns the order round. Names that read as equal numbers ("1.0" and
// "1") call each other "before": the sort still ends with every row in place.
TEST(BrowseFileDlg, NameColumnSortsNaturallyAndTurnsOnEachClick)
{
    struct Case {
        QStringList names;     // as added
        QStringList ascending; // expected; empty: any order, every row kept
    };
    // Digits compare as numbers (x9 before x10) and case is ignored (A, a1, b). A bare ".dxf" has
    // an empty name and comes first. "2e1" reads as 20, hence after 10; compared by its leading 2
    // it would come before 9.5.
    const Case cases[] = {
        {{"A2.dxf", "A10.dxf", "A1.dxf"}, {"A1.dxf", "A2.dxf", "A10.dxf"}},
        {{"b.dxf", "A.dxf", "a1.dxf"}, {"A.dxf", "a1.dxf", "b.dxf"}},
        {{"x10.dxf", ".dxf", "x9.dxf"}, {".dxf", "x9.dxf", "x10.dxf"}},
        {{"2e1.dxf", "10.dxf", "9.5.dxf"}, {"9.5.dxf", "10.dxf", "2e1.dxf"}},
        {{"1.0.dxf", "1.dxf", "01.dxf", "1.0.0.dxf", "1.00.dxf", "001.dxf", "1.pdf", "1e0.dxf", "01.0.dxf"}, {}},
    };
    // Lives outside the loop because the direction carries over from one dialog to the next. Two
    // clicks per case bring it back to ascending for the next case. Another test that clicked the
    // name column an odd number of times beforehand would reverse every expectation here.
    bool ascending = true;
    int number = 0;
    for (const Case& c : cases) {
        const QString root = MakeFolder(QStringLiteral("sort%1").arg(number++), c.names);
        CBrowseFileDlg dlg(root);
        for (const QString& name : c.names)
            ASSERT_TRUE(dlg.FileList()->AddFile(root + QLatin1Char('/') + name)) << name.toStdString();
        dlg.show();
        QHeaderView* header = dlg.FileList()->horizontalHeader();
        // The flag turns in the loop's step, so the continue below cannot skip it and lose track
        // of the direction.
        for (int click = 0; click < 2; ++click, ascending = !ascending) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 4, 4));
            QStringList names = FileNames(dlg);
            if (c.ascending.isEmpty()) {
                // Sorting both lists compares contents only: nine names went in, and a lost or
                // doubled row would show.
                QStringList sorted = names;
                sorted.sort();
                QStringList expected = c.names;
                expected.sort();
                EXPECT_EQ(sorted, expected);
                continue;
            }
            QStringList expected = c.ascending;
            if (!ascending)
                std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(names, expected) << "click " << click;
        }
        // The path column follows its name.
        for (int row = 0; row < dlg.FileList()->rowCount(); ++row)
            EXPECT_TRUE(dlg.FileList()->item(row, 1)->text().endsWith(dlg.FileList()->item(row, 0)->text()));
    }
    // A click on "路径" sorts nothing.
    const QString root = MakeFolder(QStringLiteral("sortpath"), {"b.dxf", "a.dxf"});
    CBrowseFileDlg dlg(root);
    // Added as b, a on purpose. The ten clicks above leave the next sort ascending, so a click
    // that did sort would give a, b.
    dlg.FileList()->AddFile(root + "/b.dxf");
    dlg.FileList()->AddFile(root + "/a.dxf");
    dlg.show();
    QHeaderView* header = dlg.FileList()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 4, 4));
    EXPECT_EQ(FileNames(dlg), (QStringList{"b.dxf", "a.dxf"}));
}

// One selected file is previewed by the preview object of its kind; the OVG family keeps the one before.
TEST(BrowseFileDlg, PreviewFollowsTheSelectedFile)
{
    const QString root = MakeFolder(QStringLiteral("preview"), {"a.dxf", "b.plt", "c.ovg", "d.pdf"});
    CBrowseFileDlg dlg(root);
    for (const char* name : {"a.dxf", "b.plt", "c.ovg", "d.pdf"})
        ASSERT_TRUE(dlg.FileList()->AddFile(root + QLatin1Char('/') + QLatin1String(name)));
    CFilePreviewBox* box = dlg.PreviewBox();
    EXPECT_EQ(box->objectName(), QStringLiteral("40852"));
    // The steps depend on their order: row 2, the .ovg file, expects the PLT preview only because
    // row 1 was selected just before it.
    const std::pair<int, CFilePreview*> steps[] = {{0, box->Dwg()}, {1, box->Plt()}, {2, box->Plt()}, {3, nullptr}};
    for (const auto& [row, previewer] : steps) {
        dlg.FileList()->selectRow(row);
        EXPECT_EQ(box->Previewer(), previewer) << row;
    }
    dlg.FileList()->selectAll();  // two or more: the preview stays
    EXPECT_EQ(box->Previewer(), nullptr);
    // The path and the preview object change separately: c.ovg set the path but kept the object,
    // while d.pdf cleared the object and left the path.
    EXPECT_EQ(box->PreviewedPath(), root + "/c.ovg");
}

TEST(BrowseFileDlg, AddressBoxKeepsTheFoldersShownAndEnterNeverCloses)
{
    const QString root = MakeFolder(QStringLiteral("address"), {"one/", "one0/", "two/"});
    CBrowseFileDlg dlg(root + "/missing");
    EXPECT_EQ(dlg.ShellList()->CurrentFolder(), QDir::homePath()) << "a folder that is none starts at home";
    dlg.show();
    ASSERT_TRUE(dlg.DisplayFolder(root + "/one"));
    ASSERT_TRUE(dlg.DisplayFolder(root + "/two"));
    QComboBox* address = dlg.AddressBox();
    ASSERT_GE(address->count(), 3);
    EXPECT_EQ(address->itemText(0), root + "/two");
    EXPECT_EQ(address->currentIndex(), 0);
    EXPECT_EQ(address->findText(root + "/two"), 0) << "the current folder once";
    EXPECT_GE(address->findText(root + "/one"), 1);

    address->setFocus();
    address->lineEdit()->setText(root + "/one");
    QTest::keyClick(address->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dlg.ShellList()->CurrentFolder(), root + "/one");
    // A typed folder that does not exist leaves the current one in place.
    address->lineEdit()->setText(root + "/nothing");
    QTest::keyClick(address->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dlg.ShellList()->CurrentFolder(), root + "/one");
    // Typed, a folder whose name starts another's stays itself.
    ASSERT_TRUE(dlg.DisplayFolder(root + "/one0"));
    address->lineEdit()->clear();
    // Typed key by key, unlike setText above, so the box's completion takes part. With one0 now
    // among the entries, "/one" could otherwise be completed to "/one0" before Enter.
    QTest::keyClicks(address->lineEdit(), root + "/one");
    QTest::keyClick(address->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dlg.ShellList()->CurrentFolder(), root + "/one");
    EXPECT_TRUE(dlg.isVisible()) << "Enter never closes the dialog";

    address->setCurrentIndex(address->findText(root + "/two"));
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it by hand.
    emit address->activated(address->currentIndex());
    EXPECT_EQ(dlg.ShellList()->CurrentFolder(), root + "/two");

    QApplication::setActiveWindow(&dlg);
    // hasFocus() is true only in the active window, so the key test has to wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // Takes the focus out of the editable address box, where a T would be text.
    dlg.findChild<QPushButton*>(QStringLiteral("1"))->setFocus();
    QTest::keyClick(&dlg, Qt::Key_T);
    EXPECT_TRUE(dlg.findChild<QComboBox*>(QStringLiteral("40853"))->hasFocus());
    dlg.findChild<QPushButton*>(QStringLiteral("1"))->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The dialog is closed but still alive, so its folder and count can be read after accepting.
    EXPECT_EQ(dlg.CurrentFolder(), root + "/two");
    EXPECT_EQ(dlg.Count(), 0);
    EXPECT_NE(dlg.findChild<QWidget*>(QStringLiteral("40848")), nullptr);
}

// The first of several chosen names is previewed when it is a DWG or DXF file that exists.
TEST(AddFileDialog, PreviewsTheFirstChosenDrawing)
{
    // c.dxf comes first in the chosen names below but not in the alphabet, which tells "first
    // chosen" from "first listed".
    const QString root = MakeFolder(QStringLiteral("addfile"), {"c.dxf", "a.dxf", "b.txt"});
    CAddFileDialog dlg(QStringLiteral("图纸文件(*.dxf)|*.dxf|所有文件 (*.*)|*.*||"));
    EXPECT_TRUE(dlg.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dlg.fileMode(), QFileDialog::ExistingFiles);
    // Each "label|pattern" pair becomes "label (pattern)", since Qt reads the patterns from the
    // last parentheses. The type box further down shows the label alone.
    EXPECT_EQ(dlg.nameFilters(), (QStringList{"图纸文件(*.dxf) (*.dxf)", "所有文件 (*.*) (*.*)"}));
    dlg.setDirectory(root);
    // As it opens, with its preview: the folder box whole, the file types named as written, nothing cut off.
    dlg.show();
    QApplication::processEvents();
    // This name, like fileTypeCombo and fileNameEdit, belongs to Qt's own file dialog; the lookups
    // would find nothing in a native one.
    auto* folder = dlg.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
    ASSERT_NE(folder, nullptr);
    EXPECT_GE(folder->width(), folder->sizeHint().width());
    auto* types = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_TRUE(types && types->count() == 2);
    EXPECT_EQ(types->itemText(0), "图纸文件(*.dxf)");
    EXPECT_EQ(types->itemText(1), "所有文件 (*.*)");
    // Compared with an empty list so that a failure prints the faults found.
    EXPECT_EQ(testkit::dialogFaults(dlg), QStringList());
    dlg.resize(900, 500);
    CFilePreviewBox* box = dlg.PreviewBox();
    ASSERT_EQ(box->objectName(), QStringLiteral("1000"));

    // What the user types or the list's selection writes into the file name box.
    auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // Taken after the resize and before any name is entered, so the later picture has the same
    // size and differs only by the drawing.
    const QImage blank = box->grab().toImage();
    name->setText(QStringLiteral("\"c.dxf\" \"a.dxf\" \"b.txt\""));
    EXPECT_EQ(box->Previewer(), box->Dwg());
    EXPECT_EQ(box->PreviewedPath(), root + "/c.dxf");
    QApplication::processEvents();
    EXPECT_NE(box->grab().toImage(), blank) << "the drawing is painted";

    struct Case {
        const char* text;
        bool previewed;
    };
    // The order matters: a preview is showing at the start, so the first case proves it is
    // cleared. Only the first name counts, so c.dxf in second place does not help. The last case
    // proves a preview returns after a missing file.
    for (const Case& c : {Case{"\"b.txt\" \"c.dxf\"", false}, Case{"missing.dxf", false}, Case{"a.dxf", true}}) {
        name->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(box->Previewer() != nullptr, c.previewed) << c.text;
    }
    EXPECT_EQ(box->PreviewedPath(), root + "/a.dxf");
}

}  // namespace
