#pragma once
// The project packaging dialog (1457, "项目打包"): where the package goes and the description for its
// readme.txt; OK packs.
#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;

class CProjectPackagingDlg : public QDialog {
public:
    enum { IDD = 1457, IDC_LOCATION = 1458, IDC_DESCRIPTION = 1459, IDC_BROWSE = 1460 };
    // Packs the task into the location with the description.
    using Packer = std::function<bool(const QString& location, const QString& description)>;

    CProjectPackagingDlg(const QString& location, Packer pack, QWidget* parent = nullptr);

    // 1460: the location's folder in the file manager.
    void OnBrowse();
    // OK: packs and closes (also when packing failed: the output pane says why); an empty location keeps
    // the dialog open.
    void accept() override;

private:
    // "failed!" for an empty location; true when there is one.
    bool HasLocation() const;

    QLineEdit* m_location;
    QPlainTextEdit* m_description;
    Packer m_pack;
};
