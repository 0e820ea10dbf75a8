/*
 * Builds one combo box per printer option and hands the picks to the driver on OK. The boxes
 * themselves hold the user's picks: a box carries its option's keyword as object name and the
 * choice keywords as item data, and accept() and PaperIndex() read them back from there. The
 * constructor first shows the choices in force, then lets the caller's paper index override the
 * paper box. The driver is held by reference, so it must outlive the dialog.
 */
#include "vantrel/settings/PrinterPropertiesDlg.h"

#include "platform/system/Prompt.h"
#include "vantrel/settings/DialogKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const QString kPaperKeyword = QStringLiteral("PageSize");

QComboBox* ChoiceList(const PrinterOption& option)
{
    auto* list = new QComboBox;
    list->setObjectName(option.keyword);
    for (const auto& [keyword, text] : option.choices)
        list->addItem(text, keyword);
    // findData gives -1 when the choice in force is not among those offered; the list then opens
    // on its first entry, and OK stores that entry.
    list->setCurrentIndex(std::max(0, list->findData(option.choice)));
    return list;
}

// A printer may offer dozens of settings: they scroll, so OK and Cancel stay on the screen.
QWidget* ScrolledWhenTall(QWidget* lists)
{
    if (lists->sizeHint().height() <= dlgkit::DluY(250))
        return lists;
    auto* scroll = new QScrollArea;
    scroll->setWidget(lists);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the horizontal bar switched off, the width must hold the lists and the vertical bar
    // together, or the right ends of the boxes would be cut off.
    scroll->setMinimumWidth(lists->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    return scroll;
}

}  // namespace

CPrinterPropertiesDlg::CPrinterPropertiesDlg(CPrinterDriver& driver, const QString& printer,
                                             const QList<PrinterOption>& options, int paper, QWidget* parent)
    : QDialog(parent), m_driver(driver), m_printer(printer)
{
    setWindowTitle(QStringLiteral("%1 属性").arg(printer));
    auto* lists = new QWidget;
    auto* form = new QFormLayout(lists);
    form->setContentsMargins(0, 0, 0, 0);
    for (const PrinterOption& option : options) {
        QComboBox* list = ChoiceList(option);
        const bool isPaper = option.keyword == kPaperKeyword;
        // An index of -1 or one past the end leaves the choice that ChoiceList set.
        if (isPaper && paper >= 0 && paper < list->count())
            list->setCurrentIndex(paper);
        form->addRow(isPaper ? QStringLiteral("纸张：") : option.text + QStringLiteral("："), list);
        m_lists.append(list);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ScrolledWhenTall(lists));
    layout->addLayout(dlgkit::OkCancelRow(this));
}

int CPrinterPropertiesDlg::PaperIndex() const
{
    for (const QComboBox* list : m_lists)
        if (list->objectName() == kPaperKeyword)
            return list->currentIndex();
    return -1;
}

void CPrinterPropertiesDlg::accept()
{
    QMap<QString, QString> choices;
    for (const QComboBox* list : m_lists)
        choices.insert(list->objectName(), list->currentData().toString());
    QString error;
    // Returning before QDialog::accept() keeps the dialog open with its picks intact, so the user
    // can change them or cancel.
    if (!m_driver.SetUserOptions(m_printer, choices, error)) {
        sys::prompts().messageBox(QStringLiteral("打印机设置不能保存：%1").arg(error), QString(),
                                  sys::MB_OK | sys::MB_ICONWARNING);
        return;
    }
    QDialog::accept();
}
