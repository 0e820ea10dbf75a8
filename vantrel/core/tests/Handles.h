#pragma once
#include "platform/framework/InforObject.h"

#include <QList>
#include <QStringList>

// The handles of objects as text, "null" for a null id: what a test compares an object list by.
inline QStringList handles(const QList<CInforDbObjectID>& ids)
{
    QStringList out;
    for (const CInforDbObjectID& id : ids)
        out << (id.IsNull() ? QStringLiteral("null") : id.GetHandle().ToAscii());
    return out;
}
