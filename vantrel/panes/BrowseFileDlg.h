#pragma once
// Dialog 369 "浏览": a folder tree and the list of the current folder, from which files, or whole folders of
// drawings, are collected into the file list (40851), with a preview of a single selected drawing.
#include <QDialog>
#include <QFileIconProvider>
#include <QSet>
#include <QTableWidget>
#include <QTreeView>

class CBrowseListFilter;
class CFilePreviewBox;
class QComboBox;
class QFileSystemModel;
class QMenu;
class QSplitter;
class QVBoxLayout;

// The shell list (1): the current folder's entries in report view. With the all-files flag 0 it shows
// folders, files with one of the five drawing extensions and names without "."; with 1 everything.
class CBrowseListCtrl : public QTreeView {
public:
    explicit CBrowseListCtrl(QWidget* parent);

    void SetAllFiles(int allFiles);
    int AllFiles() const;
    void DisplayFolder(const QString& folder);
    const QString& CurrentFolder() const { return m_folder; }
    QString PathOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const QString& path) const;
    // The selected entries top to bottom.
    QStringList SelectedPaths() const;
    // The entries listed so far (the folder is read in the background).
    QStringList ListedPaths() const;

private:
    QFileSystemModel* m_model;
    CBrowseListFilter* m_filter;
    QString m_folder;
};

// The file list (40851): the files to add, columns "名称" and "路径", one row per path.
class CBrowseFileList : public QTableWidget {
public:
    enum { ID_REMOVE = 332, ID_CLEAR = 333 };
    explicit CBrowseFileList(QWidget* parent);

    // Appends a row for an existing file whose path no row holds (paths compared exactly); false otherwise.
    bool AddFile(const QString& path);
    void RemoveSelected();
    void RemoveAll();
    QStringList Paths() const;
    QStringList SelectedPaths() const;
    // Each column a share of the list's width: "名称" (width - 20) / 5 * 2, "路径" (width - 20) / 5 * 4.
    void SetColumnWidths();
    // A click on "名称": ascending on the first click in the process, then the other way each time; names
    // compared without their extension in natural order.
    void SortByName();
    // Menu 336 "列表控制": 332 removes the selected rows, 333 all rows.
    QMenu* ContextMenu();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    static bool s_ascending;
    static bool s_firstClick;
    QSet<QString> m_paths;  // a scan of a large archive asks for every file
    QFileIconProvider m_icons;
};

class CBrowseFileDlg : public QDialog {
public:
    enum {
        IDD = 369, IDC_ADDRESS = 40846, IDC_TREE = 40847, IDC_DIVIDER = 40848, IDC_LIST = 1, IDC_ADD = 40849,
        IDC_REMOVE = 40850, IDC_FILES = 40851, IDC_PREVIEW = 40852, IDC_FILE_TYPE = 40853
    };
    // Starts in `folder`, or in the home folder when that is none.
    explicit CBrowseFileDlg(const QString& folder, QWidget* parent = nullptr);

    // After OK: the file list's paths in row order and the folder the shell list showed.
    const QStringList& Paths() const { return m_paths; }
    int Count() const { return int(m_paths.size()); }
    const QString& CurrentFolder() const { return m_folder; }

    // Shows the folder in the shell list, the tree and the address box; false when it is no folder.
    bool DisplayFolder(const QString& folder);
    // ">>": each selected entry of the shell list in order; folders are scanned, asking once per press
    // whether their subfolders count.
    void OnAdd();

    CBrowseListCtrl* ShellList() const { return m_list; }
    CBrowseFileList* FileList() const { return m_files; }
    CFilePreviewBox* PreviewBox() const { return m_preview; }
    QComboBox* AddressBox() const { return m_address; }
    const QStringList& History() const { return m_history; }

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeFolderPanes();
    QWidget* makeFilePanes();
    void makeBottomRow(QVBoxLayout* layout);
    void fillAddressBox();
    // Enter: the address text, when it names a folder, is shown.
    void OnAddressEnter();
    // One selected file is previewed by the preview object of its kind.
    void PreviewSelection(const QStringList& paths);
    void OnDoubleClick(const QModelIndex& index);

    QComboBox* m_address = nullptr;
    QFileSystemModel* m_folders = nullptr;
    QTreeView* m_tree = nullptr;
    QSplitter* m_divider = nullptr;
    CBrowseListCtrl* m_list = nullptr;
    CBrowseFileList* m_files = nullptr;
    CFilePreviewBox* m_preview = nullptr;
    QComboBox* m_fileType = nullptr;
    QStringList m_history;
    QStringList m_paths;
    QString m_folder;
    bool m_initialised = false;
};
