/*
 * Asks for a copy number and hands it to the layout. The command takes the starting number and the
 * mixed flag from the layout, runs the dialog modally and writes the number back after it was
 * accepted. While the dialog is open the text in the edit box leads; m_nCopyNum catches up when
 * the box is parsed for an arrow step or on acceptance.
 */
#include "vantrel/panes/DrawingPrintCopyNumDlg.h"

#include "platform/system/Prompt.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/panes/DialogBuilder.h"
#include "vantrel/res/ResourceBundle.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One of the dialog's two pictures (a printer, a stack of copies), drawn for the bundle at 32 pixels.
QLabel* Picture(QWidget* parent, const char* id, const char* icon)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(QLatin1String(id));
    picture->setPixmap(QIcon(CResourceBundle::IconPath(QLatin1String(icon))).pixmap(32, 32));
    return picture;
}

}  // namespace

// With `mixed` the box starts as "*", which does not parse, so accepting is refused until a number
// stands there; `copies` is still kept as the base for the arrows.
CDrawingPrintCopyNumDlg::CDrawingPrintCopyNumDlg(long copies, int mixed, QWidget* parent)
    : QDialog(parent), m_nCopyNum(copies)
{
    setObjectName(QStringLiteral("387"));
    QVBoxLayout* layout = BuildDialog(this, QString(), QStringLiteral("确定"), QStringLiteral("取消"));
    setWindowTitle(QStringLiteral("打印份数"));
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("设置份数(&C)："), this);
    m_edit = new QLineEdit(mixed ? QStringLiteral("*") : QString::number(copies), this);
    m_edit->setObjectName(QStringLiteral("40898"));
    label->setBuddy(m_edit);
    m_edit->installEventFilter(this);
    auto* spin = new QWidget(this);
    spin->setObjectName(QStringLiteral("40899"));
    auto* arrows = new QVBoxLayout(spin);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (auto [arrow, delta] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(spin);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        // The init-capture copies the step, because a structured binding cannot be captured by
        // name in C++17.
        connect(button, &QToolButton::clicked, this, [this, d = delta] { Step(d); });
        arrows->addWidget(button);
    }
    row->addWidget(Picture(this, "40900", "copies-printer"));
    row->addWidget(label);
    row->addWidget(m_edit, 1);
    row->addWidget(spin);
    row->addWidget(Picture(this, "40901", "copies-sheets"));
    // The row goes in front of the last entry that BuildDialog put into the layout.
    layout->insertLayout(layout->count() - 1, row);
    m_edit->setFocus();  // the number is what the dialog is for
    m_edit->selectAll();
}

bool CDrawingPrintCopyNumDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Consumed here, so the line edit does not handle the arrow key as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Blanks around the number are accepted. An empty text, "2.5" or a number too large for long fails
// the conversion, shows the message and returns the focus to the box.
std::optional<long> CDrawingPrintCopyNumDlg::exchange()
{
    bool ok = false;
    const long value = m_edit->text().trimmed().toLong(&ok);
    if (ok)
        return value;
    sys::prompts().messageBox(QStringLiteral("请输入一个整数。"), windowTitle(), sys::MB_OK | sys::MB_ICONWARNING);
    m_edit->setFocus();
    return std::nullopt;
}

// When the box holds no number, the message appears and the step counts from the last stored one:
// "*" with a stored 3 becomes 4 on Up. The result goes into the box only, and accept() checks the
// upper limit.
void CDrawingPrintCopyNumDlg::Step(int delta)
{
    if (const std::optional<long> value = exchange())
        m_nCopyNum = *value;
    const long stepped = m_nCopyNum + delta;
    m_edit->setText(QString::number(stepped < 1 ? 1 : stepped));
}

void CDrawingPrintCopyNumDlg::accept()
{
    const std::optional<long> value = exchange();
    if (!value)
        return;
    // Each copy is a window of the layout: numbers beyond the spin range are refused, as are those below 1.
    if (*value < 1 || *value > kMaxCopies) {
        sys::prompts().messageBox(QStringLiteral("请输入 1 到 %1 之间的整数。").arg(int(kMaxCopies)), windowTitle(),
                                  sys::MB_OK | sys::MB_ICONWARNING);
        m_edit->setFocus();
        return;
    }
    // Stored after both checks, so a refused entry leaves the number as it was and the dialog
    // open.
    m_nCopyNum = *value;
    QDialog::accept();
}

// An empty selection or a cancelled dialog returns false before the layout is touched.
bool RunCopyNumberCommand(CLayoutDrawings& layout, QWidget* parent)
{
    if (layout.SelectionList().isEmpty())
        return false;
    long copies = 1;
    int mixed = 0;
    layout.PrepareCopyNum(copies, mixed);
    CDrawingPrintCopyNumDlg dialog(copies, mixed, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return layout.SetCopyNum(dialog.CopyNumber()) == 1;
}
