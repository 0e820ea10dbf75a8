/*
 * Opens drawing files in the CAD program named in the registry, or lets the desktop open them when
 * no usable path is there. OpenDrawingFilesInCad looks up the program first and reads the
 * ShowCadDlg setting only without it, to choose between the tip dialog and the desktop. Both
 * routes take their paths from FirstPaths, which holds the limit of three. The dialogs place extra
 * buttons by position in BuildDialog's button row, so they depend on that row's order and on its
 * being the layout's last item.
 */
#include "vantrel/panes/CadOpen.h"

#include "platform/framework/AppProfile.h"
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/DrawingWindow.h"
#include "platform/system/Prompt.h"
#include "platform/system/Registry.h"
#include "vantrel/panes/DialogBuilder.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMaxOpened = 3;
// The registry's value buffer held 1024 bytes: a longer path counts as none.
constexpr int kMaxPathUnits = 511;
// The application profile's section for the program's own values.
QString ProfileKey() { return AppProfileKey() + QStringLiteral("\\Profiles\\Default\\Config"); }

std::optional<QString> CadProgram()
{
    const std::optional<QString> path =
        sys::Registry::readString(sys::RegRoot::ClassesRoot, QString::fromLatin1(kCadServerKey), QString());
    // A missing, empty or too long path gives the same result, so the caller falls back to the tip
    // dialog or the desktop. 1024 bytes are 512 UTF-16 units, and the terminating null leaves 511.
    if (!path || path->isEmpty() || path->size() > kMaxPathUnits)
        return std::nullopt;
    return path;
}

// The first three files' paths; more than three are said first.
QStringList FirstPaths(const QList<CInforDbObjectID>& files)
{
    if (files.size() > kMaxOpened)
        sys::prompts().messageBox(QStringLiteral("选择的图纸过多，将只打开前三张！"), QStringLiteral("提示"), sys::MB_OK);
    QStringList paths;
    // The list is cut before the files are opened: of five files with the second one not opening,
    // two paths come back, and the fourth file does not take its place.
    for (const CInforDbObjectID& id : files.mid(0, kMaxOpened))
        if (const HlSmartPtr<CDrawingDoc> document = id.SafeOpenObject(0))
            paths.append(document->GetFileName());
    return paths;
}

void OpenWithDesktop(const QList<CInforDbObjectID>& files)
{
    for (const QString& path : FirstPaths(files))
        sys::prompts().openWithDesktop(path);
}

}  // namespace

void OpenDrawingFilesInCad(const QList<CInforDbObjectID>& files, QWidget* owner)
{
    if (const std::optional<QString> program = CadProgram()) {
        if (files.isEmpty()) {
            QProcess::startDetached(*program, {});
            return;
        }
        // One argument per file: a path with blanks or any character stays whole.
        for (const QString& path : FirstPaths(files))
            QProcess::startDetached(*program, {path});
        return;
    }
    if (CadProfile::ShowCadDlg() != 1) {
        OpenWithDesktop(files);
        return;
    }
    CCadOpenDlg dialog(owner);
    // Both "确定" and "CAD打开" end in Accepted; the choice tells them apart, 0 for the first and 1
    // for the second.
    if (dialog.exec() == QDialog::Accepted && dialog.m_nChoice == 1)
        OpenWithDesktop(files);
}

int CadProfile::ShowCadDlg()
{
    // A missing value counts as 1, so the tip shows until 0 has been stored.
    return int(sys::Registry::readDword(sys::RegRoot::CurrentUser, ProfileKey(),
                                        QStringLiteral("ShowCadDlg"))
                   .value_or(1));
}

void CadProfile::SetShowCadDlg(int value)
{
    sys::Registry::writeDword(sys::RegRoot::CurrentUser, ProfileKey(), QStringLiteral("ShowCadDlg"),
                              quint32(value));
}

CTipsCadOpenDlg::CTipsCadOpenDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("385"));
    QVBoxLayout* layout = BuildDialog(this, QStringLiteral("当前选择了多张图纸，是打开勾选的图纸还是打开当前节点对应的图纸？"),
                                      QStringLiteral("勾选的"), QStringLiteral("取消"));
    auto* current = new QPushButton(QStringLiteral("当前节点"), this);
    current->setObjectName(QStringLiteral("1041"));
    connect(current, &QPushButton::clicked, this, [this] {
        m_nChoice = 2;
        QDialog::accept();
    });
    // BuildDialog adds the button row last, which this cast relies on. The row holds a stretch and
    // two buttons, so index 3 - 1 = 2 puts the new button between them.
    auto* buttons = static_cast<QHBoxLayout*>(layout->itemAt(layout->count() - 1)->layout());
    buttons->insertWidget(buttons->count() - 1, current);
}

void CTipsCadOpenDlg::reject()
{
    // Esc and closing the window come here too, not just "取消".
    m_nChoice = 3;
    QDialog::reject();
}

CCadOpenDlg::CCadOpenDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("374"));
    QVBoxLayout* layout = BuildDialog(this, QString(), QStringLiteral("确定"), QStringLiteral("取消"));
    setWindowTitle(QStringLiteral("HarCAD"));
    auto* info = new QPlainTextEdit(this);
    info->setObjectName(QStringLiteral("40884"));
    info->setReadOnly(true);
    // Its own words: the About box's texts would not say why the dialog came.
    info->setPlainText(QStringLiteral("没有找到 HarCAD 程序，图纸不能在 HarCAD 中打开。\n\n"
                                      "可以免费下载 HarCAD；按“CAD打开”则用系统为图纸文件指定的程序打开。"));
    layout->insertWidget(layout->count() - 1, info);
    m_dontShow = AddCheckBox(layout, QStringLiteral("不再显示对话框"), 40887);
    auto* buttons = static_cast<QHBoxLayout*>(layout->itemAt(layout->count() - 1)->layout());
    const struct {
        int id;
        const char* text;
        const char* target;
    } links[] = {{40885, "免费下载", kCadDownloadPage}, {40886, "技术支持", kSupportContact}};
    for (const auto& link : links) {
        auto* button = new QPushButton(QString::fromUtf8(link.text), this);
        button->setObjectName(QString::number(link.id));
        connect(button, &QPushButton::clicked, this, [target = link.target] {
            sys::prompts().openWithDesktop(QString::fromLatin1(target));
        });
        // Index 1 is just after the stretch, so the later link lands left of the earlier one:
        // support, download, "确定", "取消".
        buttons->insertWidget(1, button);
    }
    auto* anyway = new QPushButton(QStringLiteral("CAD打开"), this);
    anyway->setObjectName(QStringLiteral("40888"));
    connect(anyway, &QPushButton::clicked, this, [this] { OnOpenAnyway(); });
    // The row now has five items, so index 3 puts the button directly before "确定".
    buttons->insertWidget(buttons->count() - 2, anyway);
    // The dialog has "确定" only; its second button is not shown.
    findChild<QPushButton*>(QStringLiteral("2"))->hide();
}

void CCadOpenDlg::OnOpenAnyway()
{
    // Set before accept() ends the dialog; going through the override also stores the check box.
    m_nChoice = 1;
    accept();
}

void CCadOpenDlg::accept()
{
    // The box counts only on acceptance; leaving by Esc or closing the window keeps the setting.
    if (m_dontShow->isChecked())
        CadProfile::SetShowCadDlg(0);
    QDialog::accept();
}
