#pragma once
// Dialog 1079 "信息提取及汇总表配置管理器": the named configurations (the sub-folders of the configuration
// folder) with new, modify, rename, delete, and .cfg files (a zip of one configuration folder) to export
// and import. Names are checked before they become folders; export packs a private copy, so the
// configuration folders are never renamed; import unpacks into a private folder first, so a failure
// leaves nothing in the configuration folder.
#include <QDialog>

class CInforProject;
class QListWidget;
class QPushButton;

class CBomSettingDlg : public QDialog {
public:
    enum {
        IDD = 1079, IDC_LIST = 1081, IDC_NEW = 1083, IDC_MODIFY = 1084, IDC_RENAME = 1085, IDC_DELETE = 1086,
        IDC_EXPORT = 1455, IDC_EXPORT_ALL = 1487, IDC_IMPORT = 1454
    };

    // activeTask: the active task's store, whose configuration name is the one in use; null for none.
    explicit CBomSettingDlg(QWidget* parent, CInforProject* activeTask = nullptr);

    // The configuration the user's settings or the active task come from.
    QString ConfigurationInUse() const;
    // "配置N" after the largest number behind "配置" among the names (at least 1).
    static QString DefaultNewName(const QStringList& names);

private:
    void BuildControls();
    void FillList();
    QStringList Names() const;
    void AddSorted(const QString& name);
    void OnSelectionChanged();
    void OnNew();
    void OnModify();
    void OnRename();
    void OnDelete();
    void OnImport();
    void OnExport(bool all);
    bool ExportOne(const QString& name, const QString& folder);
    bool InstallImported(const QString& name, const QString& unpacked);
    void RunAllSettings(const QString& name, bool isNew);
    bool CheckName(const QString& name);

    CInforProject* m_pTask;
    QListWidget* m_list = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
};
