#include "vantrel/panes/OutputWnd.h"

#include "platform/framework/ResourceString.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QStyleOptionViewItem>
#include <QTabWidget>

namespace {
constexpr int kClearCommand = 57632;
constexpr int kHideCommand = 310;
}  // namespace

COutputList::COutputList(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("2"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The line's size is measured once, as the view would measure it: the view lays every line out again on
// each append, and measuring the texts each time made a batch of thousands of lines freeze the window.
void COutputList::AppendLine(const OutputLine& line)
{
    auto* item = new QListWidgetItem(line.text);
    item->setForeground(QColor(line.colour));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.text = QString(line.text).replace(QLatin1Char('\n'), QChar::LineSeparator);  // as the delegate shows it
    option.features |= QStyleOptionViewItem::HasDisplay;
    item->setSizeHint(style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this));
    addItem(item);
    scrollToItem(item);
}

int COutputList::ClearLines()
{
    clear();
    return 1;
}

void COutputList::HidePane()
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* pane = qobject_cast<QDockWidget*>(w)) {
            pane->hide();
            break;
        }
    }
    if (QWidget* frame = window())
        frame->setFocus();
}

void COutputList::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(CResourceString(314, "信息输出"), this);
    QAction* clearAction = menu.addAction(CResourceString(kClearCommand, "清除(&L)"));
    clearAction->setObjectName(QString::number(kClearCommand));
    QAction* hideAction = menu.addAction(CResourceString(kHideCommand, "隐藏(&H)"));
    hideAction->setObjectName(QString::number(kHideCommand));
    setFocus();
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == clearAction)
        ClearLines();
    else if (chosen == hideAction)
        HidePane();
}

COutputWnd::COutputWnd(QWidget* parent)
    : QDockWidget(CResourceString(135, "任务信息输出"), parent),
      m_tabs(new QTabWidget(this)),
      m_list(new COutputList(m_tabs))
{
    setObjectName(QStringLiteral("310"));
    m_tabs->setObjectName(QStringLiteral("1"));
    m_tabs->setDocumentMode(true);  // the flat look
    m_tabs->addTab(m_list, CResourceString(40652, "输出"));
    setWidget(m_tabs);
}
