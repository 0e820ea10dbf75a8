/*
 * Runs a dialog that browses folders and collects drawing files into a list the caller reads after
 * OK. The tree, the address box and a double click on a folder lead to the dialog's DisplayFolder,
 * which brings the other views into step. Selected files pass through the add button or a double
 * click to CBrowseFileList::AddFile, the one place where rows are made and repeated paths refused.
 * A change of selection in either list leads to PreviewSelection. Both lists must exist before the
 * first DisplayFolder call, so the constructor makes that call last.
 */
#include "vantrel/panes/BrowseFileDlg.h"

#include "platform/framework/ResourceString.h"
#include "platform/system/Prompt.h"
#include "vantrel/core/NaturalOrder.h"
#include "vantrel/core/engine/AcceptHelpers.h"
#include "vantrel/panes/DrawingFolderScan.h"
#include "vantrel/panes/FilePreviewBox.h"
#include "vantrel/settings/DialogKit.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QVBoxLayout>

using dlgkit::Named;

// ---- the shell list --------------------------------------------------------------------------------------

class CBrowseListFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    int AllFiles() const { return m_allFiles; }
    void SetAllFiles(int allFiles)
    {
        m_allFiles = allFiles;
        invalidateFilter();
    }

protected:
    // Folders must pass whatever their name: the proxy can give the current folder a root index
    // only if that folder and its parents are accepted rows. So a folder "v1.2" stays in spite of
    // its dot, while a file "notes.txt" is dropped and "README" is kept.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (m_allFiles)
            return true;
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex index = files->index(row, 0, parent);
        const QString name = files->fileName(index);
        return files->isDir(index) || !name.contains(QLatin1Char('.')) || IsBrowsedDrawing(name);
    }

private:
    int m_allFiles = 0;
};

CBrowseListCtrl::CBrowseListCtrl(QWidget* parent)
    : QTreeView(parent), m_model(new QFileSystemModel(this)), m_filter(new CBrowseListFilter(this))
{
    setObjectName(QString::number(CBrowseFileDlg::IDC_LIST));
    m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs);
    m_filter->setSourceModel(m_model);
    setModel(m_filter);
    setRootIsDecorated(false);
    // The user cannot unfold entries, so the listed rows share one parent, the root index;
    // SelectedPaths relies on this when it sorts by row number alone.
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
}

void CBrowseListCtrl::SetAllFiles(int allFiles) { m_filter->SetAllFiles(allFiles); }

int CBrowseListCtrl::AllFiles() const { return m_filter->AllFiles(); }

void CBrowseListCtrl::DisplayFolder(const QString& folder)
{
    m_folder = folder;
    m_model->setRootPath(folder);
    setRootIndex(m_filter->mapFromSource(m_model->index(folder)));
}

QString CBrowseListCtrl::PathOf(const QModelIndex& index) const
{
    return m_model->filePath(m_filter->mapToSource(index));
}

QModelIndex CBrowseListCtrl::IndexOf(const QString& path) const
{
    return m_filter->mapFromSource(m_model->index(path));
}

QStringList CBrowseListCtrl::SelectedPaths() const
{
    // The selection model follows the order of selecting, not of the screen: picking row 5 and
    // then row 2 may give 5, 2, and the sort makes it 2, 5. OnAdd appends files in this order.
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList paths;
    for (const QModelIndex& row : rows)
        paths.append(PathOf(row));
    return paths;
}

QStringList CBrowseListCtrl::ListedPaths() const
{
    QStringList paths;
    for (int row = 0; row < m_filter->rowCount(rootIndex()); ++row)
        paths.append(PathOf(m_filter->index(row, 0, rootIndex())));
    return paths;
}

// ---- the file list ---------------------------------------------------------------------------------------

bool CBrowseFileList::s_ascending = true;
// Both flags are static, so later dialogs carry the direction on: if the last click in one dialog
// sorted ascending, the first click in the next sorts descending.
bool CBrowseFileList::s_firstClick = true;

CBrowseFileList::CBrowseFileList(QWidget* parent) : QTableWidget(0, 2, parent)
{
    setObjectName(QString::number(CBrowseFileDlg::IDC_FILES));
    setHorizontalHeaderLabels({CResourceString(40857, "名称"), CResourceString(40858, "路径")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column == 0)
            SortByName();
    });
}

// m_paths holds the same paths as column 1, and RemoveSelected and RemoveAll must keep it so: a
// path left behind in the set could not be added again.
bool CBrowseFileList::AddFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || m_paths.contains(path))
        return false;
    m_paths.insert(path);
    const int row = rowCount();
    insertRow(row);
    setItem(row, 0, new QTableWidgetItem(m_icons.icon(info), info.fileName()));
    setItem(row, 1, new QTableWidgetItem(path));
    return true;
}

void CBrowseFileList::RemoveSelected()
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // Rows go from the bottom up, because removing one shifts those below it: with 1 and 3
    // selected, 3 goes first and 1 still names the right row. The numbers are copied out
    // beforehand, since the selection changes as rows vanish.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
        // The path is read before removeRow, which deletes the row's items.
        m_paths.remove(item(row, 1)->text());
        removeRow(row);
    }
}

void CBrowseFileList::RemoveAll()
{
    setRowCount(0);
    m_paths.clear();
}

QStringList CBrowseFileList::Paths() const
{
    QStringList paths;
    for (int row = 0; row < rowCount(); ++row)
        paths.append(item(row, 1)->text());
    return paths;
}

QStringList CBrowseFileList::SelectedPaths() const
{
    QStringList paths;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        paths.append(item(index.row(), 1)->text());
    return paths;
}

void CBrowseFileList::SetColumnWidths()
{
    // Whole-number division: a width of 523 gives (523 - 20) / 5 = 100, so the columns get 200 and
    // 400 pixels.
    const int share = (width() - 20) / 5;
    setColumnWidth(0, share * 2);
    setColumnWidth(1, share * 4);
}

void CBrowseFileList::SortByName()
{
    // The first click forces ascending; after it the direction flips each time: up, down, up.
    s_ascending = s_firstClick || !s_ascending;
    s_firstClick = false;
    struct Row {
        QString name;  // without the text from the last "." on
        QTableWidgetItem* cells[2];
    };
    std::vector<Row> rows;
    for (int row = 0; row < rowCount(); ++row) {
        const QString name = item(row, 0)->text();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // takeItem hands the cells over without deleting them, so the same items, icon included,
        // can be set again in their new rows. Name and path move together, and m_paths needs no
        // change. Only the last dot counts: "A1.v2.dwg" is compared as "A1.v2".
        rows.push_back({dot < 0 ? name : name.left(dot), {takeItem(row, 0), takeItem(row, 1)}});
    }
    // The natural order is no strict ordering (1.0 and 1 are each before the other): a sort that stays in
    // bounds whatever it answers.
    natural::MergeSort(rows, 0, rows.size(), s_ascending, [](const Row& a, const Row& b) {
        return natural::Compare(&a.name, &b.name, natural::Missing::First);
    });
    for (int row = 0; row < int(rows.size()); ++row)
        for (int column = 0; column < 2; ++column)
            setItem(row, column, rows[std::size_t(row)].cells[column]);
}

QMenu* CBrowseFileList::ContextMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("336"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* remove = menu->addAction(QStringLiteral("移除(&R)"));
    remove->setObjectName(QString::number(ID_REMOVE));
    connect(remove, &QAction::triggered, this, [this] { RemoveSelected(); });
    QAction* clear = menu->addAction(QStringLiteral("清空(&E)"));
    clear->setObjectName(QString::number(ID_CLEAR));
    connect(clear, &QAction::triggered, this, [this] { RemoveAll(); });
    return menu;
}

void CBrowseFileList::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so that the selection this press makes is settled before the menu
    // offers to remove the selected rows.
    QTableWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        ContextMenu()->popup(event->globalPosition().toPoint());
}

// ---- the dialog ------------------------------------------------------------------------------------------

CBrowseFileDlg::CBrowseFileDlg(const QString& folder, QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("浏览"));
    resize(dlgkit::DluX(540), dlgkit::DluY(310));
    auto* layout = new QVBoxLayout(this);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(new QLabel(QStringLiteral("地址:"), this));
    m_address = Named(new QComboBox(this), IDC_ADDRESS);
    m_address->setEditable(true);
    m_address->setInsertPolicy(QComboBox::NoInsert);
    m_address->setCompleter(nullptr);  // what was typed stays: no inline completion to another folder
    // activated is sent for a choice by the user, not for changes made in code, so refilling the
    // box in fillAddressBox does not call back here.
    connect(m_address, &QComboBox::activated, this, [this](int index) { DisplayFolder(m_address->itemText(index)); });
    addressRow->addWidget(m_address, 1);
    layout->addLayout(addressRow);
    auto* panes = new QHBoxLayout;
    panes->addWidget(makeFolderPanes(), 3);
    panes->addWidget(makeFilePanes(), 2);
    layout->addLayout(panes, 1);
    makeBottomRow(layout);
    DisplayFolder(QFileInfo(folder).isDir() ? folder : QDir::homePath());
}

// The tree and the shell list, with the divider (40848) between them: each keeps more than 50 pixels.
QWidget* CBrowseFileDlg::makeFolderPanes()
{
    m_divider = new QSplitter(Qt::Horizontal, this);
    m_divider->setChildrenCollapsible(false);
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QDir::rootPath());
    m_tree = Named(new QTreeView(m_divider), IDC_TREE);
    m_tree->setModel(m_folders);
    m_tree->setHeaderHidden(true);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->expand(m_folders->index(QDir::rootPath()));
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { DisplayFolder(m_folders->filePath(current)); });
    m_list = new CBrowseListCtrl(m_divider);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { PreviewSelection(m_list->SelectedPaths()); });
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { OnDoubleClick(index); });
    m_tree->setMinimumWidth(51);
    m_list->setMinimumWidth(51);
    m_divider->setSizes({dlgkit::DluX(120), dlgkit::DluX(280)});
    m_divider->handle(1)->setObjectName(QString::number(IDC_DIVIDER));
    return m_divider;
}

// ">>" and "<<", the file list and the preview.
QWidget* CBrowseFileDlg::makeFilePanes()
{
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    QPushButton* add = dlgkit::Button(QStringLiteral(">>"), IDC_ADD);
    QPushButton* remove = dlgkit::Button(QStringLiteral("<<"), IDC_REMOVE);
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(remove, &QPushButton::clicked, this, [this] { m_files->RemoveSelected(); });
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("要添加的文件:"), side));
    m_files = new CBrowseFileList(side);
    m_files->setIconSize(QSize(16, 16));
    connect(m_files, &QTableWidget::itemSelectionChanged, this, [this] { PreviewSelection(m_files->SelectedPaths()); });
    layout->addWidget(m_files, 1);
    m_preview = new CFilePreviewBox(IDC_PREVIEW, side);
    layout->addWidget(m_preview, 1);
    return side;
}

void CBrowseFileDlg::makeBottomRow(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("文件类型(&T):"), this);
    m_fileType = Named(new QComboBox(this), IDC_FILE_TYPE);
    m_fileType->addItems({CResourceString(40855, "图纸文件(*.dwg;*.dxf;*.pdf;*.plt;*.emf)"),
                          CResourceString(40856, "所有文件(*.*)")});
    label->setBuddy(m_fileType);
    // Entry 0 is the drawings and entry 1 all files, so the index serves directly as the all-files
    // flag; reordering the entries would break that.
    connect(m_fileType, &QComboBox::currentIndexChanged, this, [this](int index) { m_list->SetAllFiles(index); });
    row->addWidget(label);
    row->addWidget(m_fileType, 1);
    QHBoxLayout* okCancel = dlgkit::OkCancelRow(this);
    row->addLayout(okCancel);
    layout->addLayout(row);
    // Enter never closes the dialog: it goes to the address box.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would press
        // one. The loop runs last because it finds only buttons that already belong to the dialog.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

bool CBrowseFileDlg::DisplayFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    // One form per folder, "/a/b/../c" becoming "/a/c", so that the comparison with the current
    // folder and the search in the history recognise a folder shown before.
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    // This check also ends the loop with the tree: setCurrentIndex below makes the tree call
    // DisplayFolder again with the same path, and by then the list already shows it. So the list
    // must be changed before the tree.
    if (path == m_list->CurrentFolder())
        return true;
    m_list->DisplayFolder(path);
    if (!m_history.contains(path))
        m_history.append(path);
    fillAddressBox();
    const QModelIndex node = m_folders->index(path);
    m_tree->setCurrentIndex(node);
    m_tree->scrollTo(node);
    return true;
}

// The current folder first and chosen, then every other folder shown before.
void CBrowseFileDlg::fillAddressBox()
{
    const QString current = m_list->CurrentFolder();
    m_address->clear();
    m_address->addItem(current);
    // The history keeps the order of first visits: after A, B, C and back to B the box reads B, A,
    // C.
    for (const QString& folder : m_history)
        if (folder != current)
            m_address->addItem(folder);
    m_address->setCurrentIndex(0);
}

void CBrowseFileDlg::OnAddressEnter()
{
    m_address->lineEdit()->selectAll();
    DisplayFolder(m_address->currentText().trimmed());
}

void CBrowseFileDlg::OnAdd()
{
    // One scan object serves the whole press, shared by the folders selected together. Its finds
    // and the files selected directly both go through AddFile, which skips paths already listed.
    CDrawingFolderScan scan(
        [] {
            return sys::prompts().messageBox(CResourceString(40854, "是否添加子文件夹下的文件"), QString(),
                                             sys::MB_YESNOCANCEL | sys::MB_ICONQUESTION);
        },
        [this](const QString& path) { m_files->AddFile(path); });
    for (const QString& path : m_list->SelectedPaths()) {
        if (QFileInfo(path).isDir())
            scan.Scan(path);
        else if (IsBrowsedDrawing(path))
            m_files->AddFile(path);
    }
}

void CBrowseFileDlg::OnDoubleClick(const QModelIndex& index)
{
    const QString path = m_list->PathOf(index);
    if (QFileInfo(path).isDir())
        DisplayFolder(path);
    else if (IsBrowsedDrawing(path))
        m_files->AddFile(path);
}

// DWG and DXF by the DWG preview object, PLT and EMF by the PLT one; the formats of the OVG family keep the
// previewer of the file before; anything else shows nothing.
void CBrowseFileDlg::PreviewSelection(const QStringList& paths)
{
    // With nothing or several entries selected the preview stays as it was.
    if (paths.size() != 1)
        return;
    const QString& path = paths.front();
    CFilePreview* previewer = nullptr;
    // A path of no known kind is treated like a PDF, whose case leaves previewer null, so neither
    // shows a picture.
    switch (DrawingFileKind(path).value_or(AcceptHelperKind::Pdf)) {
    case AcceptHelperKind::Dwg: previewer = m_preview->Dwg(); break;
    case AcceptHelperKind::Plt: previewer = m_preview->Plt(); break;
    case AcceptHelperKind::Ovg: previewer = m_preview->Previewer(); break;
    case AcceptHelperKind::Pdf: break;
    }
    m_preview->Preview(previewer, path);
}

void CBrowseFileDlg::accept()
{
    // The results are copied only here: after Cancel, Paths and CurrentFolder stay as they were,
    // empty in a new dialog. The copying comes before the base call, which closes the dialog.
    m_paths = m_files->Paths();
    m_folder = m_list->CurrentFolder();
    QDialog::accept();
}

void CBrowseFileDlg::keyPressEvent(QKeyEvent* event)
{
    // Keys arrive here when the focused control did not take them. Enter is not passed on, since
    // QDialog would answer it by pressing a default button; Escape goes through to QDialog and
    // cancels.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnAddressEnter();
        return;
    case Qt::Key_Delete:
        m_files->RemoveSelected();
        return;
    case Qt::Key_T:
        if (!(event->modifiers() & Qt::AltModifier)) {
            m_fileType->setFocus();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void CBrowseFileDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The list has its real width only once the dialog is laid out for showing, so the constructor
    // is too early for this. Later shows skip it and keep the widths the user has dragged.
    if (!std::exchange(m_initialised, true))
        m_files->SetColumnWidths();
}
