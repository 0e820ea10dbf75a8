#include "platform/framework/BlendCompare.h"

#include <QCollator>

int BlendCompare(const QString& a, const QString& b)
{
    // A collator is not safe to share between threads; each thread keeps its own.
    thread_local const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    const int order = collator.compare(a, b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
