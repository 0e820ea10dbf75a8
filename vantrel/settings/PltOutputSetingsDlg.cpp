/*
 * Edits where output files go and how they are named, directly on the settings object held by
 * reference. The constructor builds the controls and then fills them from that object; the two
 * radio buttons and the folder mode list decide which controls are shown and enabled while the
 * dialog is open. Nothing is written before accept, so cancelling leaves the object as it was. The
 * object must outlive the dialog.
 */
#include "vantrel/settings/PltOutputSetingsDlg.h"

#include "platform/framework/ResourceString.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/OptionGroups.h"
#include "vantrel/settings/OutputOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CPltOutputSetingsDlg::CPltOutputSetingsDlg(bool pltMode, CFileOutputSettings& output, QWidget* parent)
    : QDialog(parent), m_output(output)
{
    setObjectName(QString::number(IDD));
    BuildControls(pltMode);
    Open();
}

QString CPltOutputSetingsDlg::DefaultNamingRule() { return QStringLiteral("[项目号]-[文件号]-[版次]-[工程名称]"); }

void CPltOutputSetingsDlg::BuildControls(bool pltMode)
{
    setWindowTitle(pltMode ? QStringLiteral("PLT文件输出设置") : CResourceString(40686, "PDF文件输出设置"));
    setMinimumWidth(dlgkit::DluX(275));
    m_perDrawing = dlgkit::Named(new QRadioButton(pltMode ? QStringLiteral("为每张图纸单独输出PLT文件")
                                                          : CResourceString(40687, "为每张图纸单独输出PDF文件")),
                                 IDC_PER_DRAWING);
    m_perTask = dlgkit::Named(new QRadioButton(pltMode ? QStringLiteral("整个打印任务输出为PLT")
                                                       : CResourceString(40688, "整个打印任务输出为PDF")),
                              IDC_PER_TASK);
    m_location = dlgkit::Named(new QListWidget, IDC_LOCATION);
    // The rows stand for folder modes by position: ShowLocation takes 1 and 3 as having a
    // sub-folder, and 2 and above as having a chosen folder. The texts must keep that order.
    m_location->addItems(FolderModeTexts());
    m_location->setMaximumHeight(dlgkit::DluY(40));
    m_fileNameLabel = dlgkit::Named(new QLabel(QStringLiteral("文件名：")), IDC_FILE_NAME_LABEL);
    m_fileName = dlgkit::Named(new QComboBox, IDC_FILE_NAME);
    m_fileName->setEditable(true);
    m_browse = dlgkit::Button(QStringLiteral("指定保存位置..."), IDC_BROWSE);
    m_folder = dlgkit::Named(new QLineEdit, IDC_FOLDER);
    m_subFolderLabel = dlgkit::Named(new QLabel(QStringLiteral("子文件夹名:")), IDC_SUB_FOLDER_LABEL);
    m_subFolder = dlgkit::Named(new QLineEdit, IDC_SUB_FOLDER);
    m_ruleLabel = dlgkit::Named(new QLabel(QStringLiteral("命名规则:")), IDC_RULE_LABEL);
    m_rule = dlgkit::Named(new QLineEdit, IDC_RULE);
    m_appendVersion = dlgkit::Named(new QCheckBox(QStringLiteral("文件保存路径重名时，自动在指定保存位置后追加版本号")),
                                    IDC_APPEND_VERSION);
    m_appendTime = dlgkit::Named(new QCheckBox(QStringLiteral("文件名后添加当前时间(_年月日时分)")), IDC_APPEND_TIME);
    m_openFolder = dlgkit::Named(new QCheckBox(QStringLiteral("输出完成后，自动打开输出目录")), IDC_OPEN_FOLDER);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(m_perDrawing, 0, 0, 1, 2);
    grid->addWidget(m_perTask, 0, 2, 1, 2);
    grid->addWidget(m_location, 1, 0, 1, 4);
    grid->addWidget(m_browse, 2, 0);
    grid->addWidget(m_folder, 2, 1, 1, 3);
    grid->addWidget(m_subFolderLabel, 3, 0);
    grid->addWidget(m_subFolder, 3, 1, 1, 3);
    grid->addWidget(m_ruleLabel, 4, 0);
    grid->addWidget(m_rule, 4, 1, 1, 3);
    grid->addWidget(m_fileNameLabel, 5, 0);
    grid->addWidget(m_fileName, 5, 1, 1, 3);
    layout->addLayout(grid);
    layout->addWidget(m_appendVersion);
    layout->addWidget(m_appendTime);
    layout->addWidget(m_openFolder);
    layout->addLayout(dlgkit::OkCancelRow(this));
    // The clicked signal comes from the user's clicks and not from setChecked, so the handlers can
    // check their own button without being called again. The list's currentRowChanged below also
    // reports rows set by code.
    connect(m_perDrawing, &QRadioButton::clicked, this, [this] { OnOneFilePerDrawing(); });
    connect(m_perTask, &QRadioButton::clicked, this, [this] { OnOneFilePerTask(); });
    connect(m_location, &QListWidget::currentRowChanged, this, [this](int entry) { OnLocationChosen(entry); });
    connect(m_browse, &QPushButton::clicked, this, [this] { OnSpecifyFolder(); });
}

void CPltOutputSetingsDlg::Open()
{
    const CFileOutputSettings& o = m_output;
    // Keeps setCurrentRow from running OnLocationChosen in the middle of the filling; the mode
    // handlers called below set up the controls instead. The block lasts until Open returns.
    const QSignalBlocker quiet(m_location);
    m_appendVersion->setChecked(o.m_bAppendVersion != 0);
    if (o.m_nFileOutputMode == 1) {
        // For a whole task the chosen folder outranks the sub-folder: both flags set give row 2,
        // the sub-folder flag alone row 1, neither row 0. The row still counts while the list is
        // disabled, because accept reads it and OnOneFilePerDrawing shows the controls by it.
        m_location->setCurrentRow(o.m_bSpecifiedFolder ? 2 : o.m_bSubFolder ? 1 : 0);
        OnOneFilePerTask();
    } else {
        m_location->setCurrentRow(outputopt::FolderModeEntry(o.m_bSpecifiedFolder != 0, o.m_bSubFolder != 0));
        OnOneFilePerDrawing();
        // Has to follow OnOneFilePerDrawing, which enables this box whatever the folder mode.
        m_appendVersion->setEnabled(o.m_bSpecifiedFolder != 0);
        if (!o.m_bSpecifiedFolder) {
            // The sub-folder box opens shown beside the drawing's own folder, whatever the entry.
            m_subFolderLabel->show();
            m_subFolder->show();
        }
    }
    // accept stores the text of this box as it stands, so opening with an empty rule and pressing
    // OK stores the default rule.
    m_rule->setText(o.m_strNamingRule.isEmpty() ? DefaultNamingRule() : o.m_strNamingRule);
    m_appendTime->setChecked(o.m_bAppendTime != 0);
    m_openFolder->setChecked(o.m_bOpenOutputFolder != 0);
    m_fileName->addItem(o.m_strTaskFileName.isEmpty() ? outputopt::DefaultFileNameText() : o.m_strTaskFileName);
    m_subFolder->setText(o.m_strSubFolderName);
    m_folder->setText(ShownFolder(o.m_strSpecifiedFolder));
}

// Undoes what OnOneFilePerTask disabled or hid. It serves both a click and Open, so the current
// row must be set before the call: the last step shows the folder controls by it.
void CPltOutputSetingsDlg::OnOneFilePerDrawing()
{
    m_perDrawing->setChecked(true);
    m_location->setEnabled(true);
    m_fileNameLabel->setEnabled(false);
    m_fileName->setEnabled(false);
    m_subFolderLabel->setEnabled(true);
    m_subFolder->setEnabled(true);
    m_ruleLabel->show();
    m_rule->show();
    m_appendVersion->setEnabled(true);
    ShowLocation(m_location->currentRow());
}

// A folder mode chosen: its controls, and 1058 only with a chosen folder.
void CPltOutputSetingsDlg::OnLocationChosen(int entry)
{
    ShowLocation(entry);
    // With no current row (-1) the box keeps the state it had.
    if (entry >= 0)
        m_appendVersion->setEnabled(entry >= 2);
}

// A whole task goes into one named file, so the file name is enabled and the naming rule hidden.
// The folder controls are shown whatever row the disabled list has.
void CPltOutputSetingsDlg::OnOneFilePerTask()
{
    m_perTask->setChecked(true);
    m_location->setEnabled(false);
    m_fileNameLabel->setEnabled(true);
    m_fileName->setEnabled(true);
    // The casts give both elements one type; a braced list of a QLabel and a QLineEdit pointer
    // would not compile here.
    for (QWidget* w : {static_cast<QWidget*>(m_subFolderLabel), static_cast<QWidget*>(m_subFolder)}) {
        w->setEnabled(false);
        w->hide();
    }
    m_browse->show();
    m_folder->show();
    m_ruleLabel->hide();
    m_rule->hide();
    m_appendVersion->setEnabled(false);
}

void CPltOutputSetingsDlg::ShowLocation(int entry)
{
    if (entry < 0) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_subFolderLabel, m_subFolder, m_browse, m_folder})
            w->hide();
        return;
    }
    // Entry 0 shows neither pair, 1 the sub-folder name, 2 the chosen folder and 3 both. Only
    // visibility changes; enabling is left to the two mode handlers.
    m_subFolderLabel->setVisible(entry == 1 || entry == 3);
    m_subFolder->setVisible(entry == 1 || entry == 3);
    m_browse->setVisible(entry >= 2);
    m_folder->setVisible(entry >= 2);
}

void CPltOutputSetingsDlg::OnSpecifyFolder()
{
    // A prompt that returns no folder leaves the text as it was.
    if (const auto chosen = sys::prompts().folder(QString(), QString()))
        m_folder->setText(*chosen);
}

void CPltOutputSetingsDlg::accept()
{
    CFileOutputSettings& o = m_output;
    o.m_bAppendVersion = m_appendVersion->isChecked() ? 1 : 0;
    o.m_nFileOutputMode = m_perDrawing->isChecked() ? 0 : 1;
    o.m_bAppendTime = m_appendTime->isChecked() ? 1 : 0;
    o.m_bOpenOutputFolder = m_openFolder->isChecked() ? 1 : 0;
    o.m_strNamingRule = m_rule->text();
    // No current row is -1 and is stored as entry 0. This step comes before the specified folder
    // is stored, because that step reads the flag this one is given to set.
    outputopt::FolderModeFlags(std::max(0, m_location->currentRow()), o.m_bSpecifiedFolder, o.m_bSubFolder);
    o.m_strSubFolderName = m_subFolder->text();
    // The folder held so far is passed along with the typed text, so it must not be overwritten
    // before this call.
    o.m_strSpecifiedFolder = StoredFolder(m_folder->text(), o.m_strSpecifiedFolder, o.m_bSpecifiedFolder);
    o.m_strTaskFileName = outputopt::StoredFileName(m_fileName->currentText());
    QDialog::accept();
}
