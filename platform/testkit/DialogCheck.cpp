/*
 * Finds what looks wrong in a dialog and gives it back as lines of text. The dialog is examined as
 * it stands, then once more for each page of its tab widgets, and the findings are merged without
 * repeats. Each look gathers the widgets not hidden within the dialog and tests their texts, their
 * place inside the dialog, their tab pages and their list rows. The page switching changes the
 * dialog, while a single look only reads it.
 */
#include "platform/testkit/DialogCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QTabWidget>
#include <QTextDocument>

namespace testkit {

namespace {

// Rows from index 200 on are not examined, which bounds the time spent on a large model.
constexpr int kRowsLooked = 200;

QString Name(const QWidget& w)
{
    const QString name = w.objectName().isEmpty() ? QStringLiteral("-") : w.objectName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w.metaObject()->className()), name);
}

// Texts shown as they stand: a label without a buddy, a window title, a group box's title, the cells of a list.
QStringList PlainTexts(const QWidget& w)
{
    QStringList texts;
    // With a buddy the "&" marks a shortcut and is not shown, and in rich text it begins an
    // entity, so neither kind of label is tested. AutoText is judged by the same guess Qt offers
    // for its content.
    if (auto* label = qobject_cast<const QLabel*>(&w); label && !label->buddy() && label->textFormat() != Qt::RichText
        && !(label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        texts << label->text();
    if (w.isWindow())
        texts << w.windowTitle();
    if (auto* view = qobject_cast<const QAbstractItemView*>(&w); view && view->model()) {
        const QAbstractItemModel& model = *view->model();
        for (int c = 0; c < model.columnCount(); ++c)
            texts << model.headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < std::min(model.rowCount(), kRowsLooked); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                texts << model.index(r, c).data().toString();
    }
    return texts;
}

// Inside a scrolled area a child may lie outside the dialog: it is scrolled, not cut off.
bool InScrolledArea(const QWidget& w, const QWidget& dialog)
{
    // The viewport is asked, not the area itself: a scroll bar or corner widget belongs to the
    // area but does not scroll, so it is still held to the dialog's edge.
    for (const QWidget* p = w.parentWidget(); p && p != &dialog; p = p->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p); area && area->viewport()->isAncestorOf(&w))
            return true;
    return false;
}

// The faults of what the dialog shows now.
QStringList ShownFaults(const QWidget& dialog)
{
    QStringList faults;
    const QString where = Name(dialog) + QStringLiteral(" \"") + dialog.windowTitle() + QStringLiteral("\": ");
    QList<const QWidget*> widgets{&dialog};
    // isVisibleTo leaves out what is hidden within the dialog, such as the pages of a tab widget
    // that are not current. Child windows have a frame of their own and are not bound by this one.
    for (const QWidget* child : dialog.findChildren<QWidget*>())
        if (child->isVisibleTo(&dialog) && !child->isWindow())
            widgets << child;
    for (const QWidget* w : widgets) {
        for (const QString& text : PlainTexts(*w))
            if (hasLoneAmpersand(text))
                faults << where + Name(*w) + QStringLiteral(" shows \"") + text + QLatin1Char('"');
        if (w == &dialog || InScrolledArea(*w, dialog))
            continue;
        // The widget's rectangle in the dialog's coordinates. In a dialog 300 wide, a button at x
        // 260 with width 60 reaches 319, past the last column 299, and is reported.
        const QRect inDialog(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        if (!dialog.rect().contains(inDialog))
            faults << where + Name(*w) + QStringLiteral(" is cut off by the dialog's edge");
        if (auto* tabs = qobject_cast<const QTabWidget*>(w); tabs && tabs->count() == 0)
            faults << where + Name(*w) + QStringLiteral(" is a tab widget without a page");
        // A row with an icon but no text is not blank; both must be missing.
        if (auto* list = qobject_cast<const QListView*>(w); list && list->model())
            for (int r = 0; r < std::min(list->model()->rowCount(list->rootIndex()), kRowsLooked); ++r)
                if (const QModelIndex row = list->model()->index(r, list->modelColumn(), list->rootIndex());
                    row.data().toString().isEmpty() && row.data(Qt::DecorationRole).isNull())
                    faults << where + Name(*w) + QStringLiteral(" shows a blank row ") + QString::number(r);
    }
    return faults;
}

}  // namespace

bool hasLoneAmpersand(const QString& text)
{
    // A pair is stepped over as one, so "A && B" passes, while in "&&&" the third is left alone
    // and counts. So does an "&" at the very end.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
            ++i;
        else
            return true;
    }
    return false;
}

QStringList dialogFaults(QWidget& dialog)
{
    QStringList faults;
    const auto look = [&] {
        // A fault outside the tab pages turns up again on each look; it is kept once.
        for (const QString& fault : ShownFaults(dialog))
            if (!faults.contains(fault))
                faults << fault;
    };
    // This look covers the dialog as it was opened, and is the whole check when it has no tab
    // pages.
    look();
    // Every page of its tab widgets, each shown in turn.
    for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>())
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            look();
        }
    return faults;
}

}  // namespace testkit
