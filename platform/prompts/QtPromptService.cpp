#include "platform/prompts/QtPromptService.h"

#include "platform/system/FileFilter.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

// The window a prompt is centred on: the active one, else the open dialog, else the program's shown main
// window (without a window manager no window is active); never the bare screen while a window shows.
QWidget* Owner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() == Qt::Window)
            return top;
    return nullptr;
}

QMessageBox::Icon IconOf(unsigned style)
{
    switch (style & sys::MB_ICONMASK) {
    case sys::MB_ICONERROR:
        return QMessageBox::Critical;
    case sys::MB_ICONQUESTION:
        return QMessageBox::Question;
    case sys::MB_ICONWARNING:
        return QMessageBox::Warning;
    case sys::MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton escape;
};

ButtonSet ButtonsOf(unsigned style)
{
    switch (style & sys::MB_BUTTONMASK) {
    case sys::MB_OKCANCEL:
        return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
    case sys::MB_YESNOCANCEL:
        return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
    case sys::MB_YESNO:
        return {QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
    default:
        return {QMessageBox::Ok, QMessageBox::Ok};
    }
}

// The buttons read as the program's own dialogs name them, whatever Qt's language.
void LabelButtons(QMessageBox& box)
{
    const struct {
        QMessageBox::StandardButton button;
        const char* label;
    } labels[] = {{QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}, {QMessageBox::Yes, "是"}, {QMessageBox::No, "否"}};
    for (const auto& l : labels)
        if (QAbstractButton* button = box.button(l.button))
            button->setText(QString::fromUtf8(l.label));
}

int ResultOf(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return sys::IDOK;
    case QMessageBox::Yes:
        return sys::IDYES;
    case QMessageBox::No:
        return sys::IDNO;
    default:
        return sys::IDCANCEL;
    }
}

// "是", "否", "全是", "全否" answer 1 to 4; Esc or closing the box is "否".
int OverwriteChoice(const QString& text, const QString& caption, unsigned style)
{
    QMessageBox box(IconOf(style), caption, text, QMessageBox::NoButton, Owner());
    QList<QAbstractButton*> added;
    for (const char* label : {"是", "否", "全是", "全否"})  // one role keeps them in this order
        added.append(box.addButton(QString::fromUtf8(label), QMessageBox::ActionRole));
    box.setDefaultButton(static_cast<QPushButton*>(added.front()));
    box.setEscapeButton(added[sys::IDKEEP - 1]);
    box.exec();
    const qsizetype clicked = added.indexOf(box.clickedButton());
    return clicked >= 0 ? int(clicked) + sys::IDOVERWRITE : sys::IDKEEP;
}

// A filter shows its name as written ("HarluneVantrel文件(*.vnt)"), not its patterns a second time.
constexpr QFileDialog::Options kFilterNames = QFileDialog::HideNameFilterDetails;

// The first pattern's extension when it names one ("name|*.vnt||" gives "vnt"): a name typed without one
// takes it.
QString DefaultSuffixOf(const QString& filter)
{
    const QString pattern = filter.section(QLatin1Char('|'), 1, 1).section(QLatin1Char(';'), 0, 0);
    const QString suffix = pattern.startsWith(QLatin1String("*.")) ? pattern.mid(2) : QString();
    return suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')) ? QString() : suffix;
}

std::optional<QString> Chosen(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

}  // namespace

int CQtPromptService::messageBox(const QString& text, const QString& caption, unsigned style)
{
    if ((style & sys::MB_BUTTONMASK) == sys::MB_OVERWRITE_CHOICES)
        return OverwriteChoice(text, Caption(caption), style);
    const ButtonSet set = ButtonsOf(style);
    QMessageBox box(IconOf(style), Caption(caption), text, set.buttons, Owner());
    LabelButtons(box);
    box.setEscapeButton(set.escape);
    return ResultOf(box.exec());
}

std::optional<QString> CQtPromptService::openFileName(const QString& caption, const QString& folder,
                                                      const QString& filter)
{
    return Chosen(QFileDialog::getOpenFileName(Owner(), caption, folder, sys::QtFileFilter(filter), nullptr, kFilterNames));
}

QStringList CQtPromptService::openFileNames(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileNames(Owner(), caption, folder, sys::QtFileFilter(filter), nullptr, kFilterNames);
}

std::optional<QString> CQtPromptService::saveFileName(const QString& caption, const QString& path,
                                                      const QString& filter)
{
    QFileDialog dialog(Owner(), caption, path, sys::QtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(kFilterNames);
    dialog.setDefaultSuffix(DefaultSuffixOf(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return Chosen(dialog.selectedFiles().front());
}

std::optional<QString> CQtPromptService::folder(const QString& caption, const QString& start)
{
    return Chosen(QFileDialog::getExistingDirectory(Owner(), caption, start));
}

// A web address or mail contact goes to the desktop's handler as it is; anything else is a local path.
bool CQtPromptService::openWithDesktop(const QString& path)
{
    const QUrl address(path, QUrl::StrictMode);
    const bool web = address.isValid() && !path.startsWith(QLatin1Char('/'))
                     && QStringList{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")}.contains(address.scheme());
    return QDesktopServices::openUrl(web ? address : QUrl::fromLocalFile(path));
}

// Colours cross the interface as 0x00BBGGRR.
std::optional<quint32> CQtPromptService::chooseColour(quint32 initial, const QString& caption)
{
    const QColor start(int(initial & 0xFF), int(initial >> 8 & 0xFF), int(initial >> 16 & 0xFF));
    const QColor chosen = QColorDialog::getColor(start, Owner(), caption);
    if (!chosen.isValid())
        return std::nullopt;
    return quint32(chosen.red()) | quint32(chosen.green()) << 8 | quint32(chosen.blue()) << 16;
}
