/*
 * Builds the dialog's widgets in code and passes the entered location and description to the
 * packing function it was given. OK and the browse button both go through one check first, which
 * shows a prompt and stops them when the location is empty. The dialog does no file work itself,
 * so a test can pass in a function that just records its arguments.
 */
#include "vantrel/layout/packaging/ProjectPackagingDlg.h"

#include "platform/system/Paths.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/DialogKit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CProjectPackagingDlg::CProjectPackagingDlg(const QString& location, Packer pack, QWidget* parent)
    : QDialog(parent), m_location(dlgkit::Named(new QLineEdit(location), IDC_LOCATION)),
      m_description(dlgkit::Named(new QPlainTextEdit(QStringLiteral(
                                      "填写关于项目的描述，此内容将保存在项目目录下的readme.txt文件中")),
                                  IDC_DESCRIPTION)),
      m_pack(std::move(pack))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("项目打包"));
    resize(dlgkit::DluX(260), dlgkit::DluY(150));
    QPushButton* browse = dlgkit::Button(QStringLiteral("浏览..."), IDC_BROWSE);
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(m_location, 1);
    locationRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("位置："), locationRow);
    form->addRow(QStringLiteral("描述："), m_description);
    // The line edit, text box and browse button were created without a parent; adding their
    // layouts to this one makes them children of the dialog, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(dlgkit::OkCancelRow(this));
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

bool CProjectPackagingDlg::HasLocation() const
{
    if (!m_location->text().isEmpty())
        return true;
    sys::prompts().messageBox(QStringLiteral("failed!"), QString(), sys::MB_OK);
    return false;
}

void CProjectPackagingDlg::OnBrowse()
{
    // The location names a file, so its folder part is opened: "/out/任务/Job.zip" opens "/out/任务".
    if (HasLocation())
        sys::prompts().openWithDesktop(sys::path::split(sys::path::normalized(m_location->text())).folder);
}

void CProjectPackagingDlg::accept()
{
    if (!HasLocation())
        return;
    m_pack(m_location->text(), m_description->toPlainText());
    QDialog::accept();
}
