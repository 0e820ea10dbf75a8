#include "platform/framework/BlendCompare.h"

#include <QCollator>

namespace {

int Collate(Qt::CaseSensitivity cs, const QString& a, const QString& b)
{
    // A collator is not safe to share between threads; each thread keeps its own pair.
    thread_local const QCollator sensitive(QLocale(QLocale::Chinese, QLocale::China));
    thread_local const QCollator blind = [] {
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        return collator;
    }();
    const int order = (cs == Qt::CaseSensitive ? sensitive : blind).compare(a, b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

int BlendCompare(const QString& a, const QString& b) { return Collate(Qt::CaseSensitive, a, b); }

int BlendCompareNoCase(const QString& a, const QString& b) { return Collate(Qt::CaseInsensitive, a, b); }
