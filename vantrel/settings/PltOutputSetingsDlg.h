#pragma once
// Dialog 1301 "PLT文件输出设置" ("PDF文件输出设置" in PDF mode): where the plot or PDF files of an output run
// are written and how they are named, on the file output fields of the settings its opener gives. OK writes
// only those fields of that object; what reaches the current settings is the opener's decision.
#include "platform/framework/Configs.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class CPltOutputSetingsDlg : public QDialog {
public:
    enum {
        IDD = 1301, IDC_PER_DRAWING = 1302, IDC_PER_TASK = 1303, IDC_LOCATION = 1304, IDC_FILE_NAME_LABEL = 1305,
        IDC_FILE_NAME = 1306, IDC_BROWSE = 1307, IDC_FOLDER = 1308, IDC_SUB_FOLDER_LABEL = 1309,
        IDC_SUB_FOLDER = 1310, IDC_RULE_LABEL = 1450, IDC_RULE = 1451, IDC_APPEND_VERSION = 1058,
        IDC_APPEND_TIME = 1311, IDC_OPEN_FOLDER = 1312
    };

    // pltMode: plot files (the print settings' fields), else PDF files.
    CPltOutputSetingsDlg(bool pltMode, CFileOutputSettings& output, QWidget* parent);

    // The naming rule an empty rule opens as.
    static QString DefaultNamingRule();

    void accept() override;

private:
    void BuildControls(bool pltMode);
    void Open();
    void OnOneFilePerDrawing();
    void OnOneFilePerTask();
    void OnLocationChosen(int entry);
    // The folder controls of a folder mode (-1: none shown).
    void ShowLocation(int entry);
    void OnSpecifyFolder();

    CFileOutputSettings& m_output;
    QRadioButton* m_perDrawing = nullptr;
    QRadioButton* m_perTask = nullptr;
    QListWidget* m_location = nullptr;
    QLabel* m_fileNameLabel = nullptr;
    QComboBox* m_fileName = nullptr;
    QPushButton* m_browse = nullptr;
    QLineEdit* m_folder = nullptr;
    QLabel* m_subFolderLabel = nullptr;
    QLineEdit* m_subFolder = nullptr;
    QLabel* m_ruleLabel = nullptr;
    QLineEdit* m_rule = nullptr;
    QCheckBox* m_appendVersion = nullptr;
    QCheckBox* m_appendTime = nullptr;
    QCheckBox* m_openFolder = nullptr;
};
