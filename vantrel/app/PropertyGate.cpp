/*
 * Answers D-Bus property calls by looking the property up on the adaptors that sit beside this one
 * under the same object. Get, Set and GetAll first check the caller, then find the adaptors by
 * interface name, and only then read or write through Qt's meta-object system. Whichever step
 * fails sends the error reply itself; the slot then just returns, and Qt D-Bus ignores its return
 * value once an error was sent.
 */
#include "vantrel/app/PropertyGate.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMetaClassInfo>

namespace {

QString InterfaceOf(const QObject* adaptor)
{
    const QMetaObject* meta = adaptor->metaObject();
    const int index = meta->indexOfClassInfo("D-Bus Interface");
    return index < 0 ? QString() : QString::fromLatin1(meta->classInfo(index).value());
}

}  // namespace

// Qt D-Bus gives an adaptor's call context to the adaptor's object.
CPropertyGate::CPropertyGate(QObject* object, std::function<bool(const QString&)> serves, QString refusal)
    : QDBusAbstractAdaptor(object),
      m_call(*static_cast<QDBusContext*>(object->qt_metacast("QDBusContext"))),
      m_serves(std::move(serves)),
      m_refusal(std::move(refusal))
{
}

void CPropertyGate::sendErrorReply(QDBusError::ErrorType type, const QString& text) const
{
    m_call.sendErrorReply(type, text);
}

bool CPropertyGate::CallerServed() const
{
    // A call made within the process has no bus peer to judge and passes. The order matters: there
    // is a message to read only during a D-Bus call.
    if (!m_call.calledFromDBus() || m_serves(m_call.message().service()))
        return true;
    sendErrorReply(QDBusError::AccessDenied, m_refusal);
    return false;
}

QList<QObject*> CPropertyGate::AdaptorsFor(const QString& interfaceName) const
{
    QList<QObject*> adaptors;
    // The gate is itself an adaptor among these children and is left out, or its own interface
    // would be searched too.
    for (QObject* child : parent()->children())
        if (child != this && qobject_cast<QDBusAbstractAdaptor*>(child)
            && (interfaceName.isEmpty() || InterfaceOf(child) == interfaceName))
            adaptors.append(child);
    if (adaptors.isEmpty())
        sendErrorReply(QDBusError::UnknownInterface, QStringLiteral("no interface %1 here").arg(interfaceName));
    return adaptors;
}

CPropertyGate::Found CPropertyGate::Find(const QString& interfaceName, const QString& name) const
{
    const QList<QObject*> adaptors = AdaptorsFor(interfaceName);
    if (adaptors.isEmpty())
        return {};
    // With an empty interface name, the first adaptor in child order that has the property wins.
    for (QObject* adaptor : adaptors) {
        const QMetaObject* meta = adaptor->metaObject();
        const int index = meta->indexOfProperty(name.toLatin1().constData());
        // Inherited properties come first in the index: objectName is 0, so an adaptor's own start
        // at 1. The comparison thus hides objectName and also rejects -1, the answer for an
        // unknown name.
        if (index >= QDBusAbstractAdaptor::staticMetaObject.propertyCount())
            return {adaptor, meta->property(index)};
    }
    sendErrorReply(QDBusError::UnknownProperty, QStringLiteral("no property %1 here").arg(name));
    return {};
}

QDBusVariant CPropertyGate::Get(const QString& interfaceName, const QString& name)
{
    if (!CallerServed())
        return {};
    const Found found = Find(interfaceName, name);
    if (!found.adaptor)
        return {};
    return QDBusVariant(found.property.read(found.adaptor));
}

void CPropertyGate::Set(const QString& interfaceName, const QString& name, const QDBusVariant& value)
{
    if (!CallerServed())
        return;
    const Found found = Find(interfaceName, name);
    if (!found.adaptor)
        return;
    if (!found.property.isWritable()) {
        sendErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("%1 is read-only").arg(name));
        return;
    }
    // No conversion: a string is no number, even when it reads as one.
    if (value.variant().metaType() != found.property.metaType()) {
        // The expected type is named by its D-Bus signature: an int property sent a double answers
        // with i.
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("%1 takes the type %2")
                                                    .arg(name, QLatin1String(QDBusMetaType::typeToSignature(found.property.metaType()))));
        return;
    }
    found.property.write(found.adaptor, value.variant());
}

QVariantMap CPropertyGate::GetAll(const QString& interfaceName)
{
    if (!CallerServed())
        return {};
    QVariantMap values;
    // For an unknown interface the list is empty and the error already sent, so the loop does
    // nothing and the empty map is ignored.
    for (QObject* adaptor : AdaptorsFor(interfaceName)) {
        const QMetaObject* meta = adaptor->metaObject();
        for (int i = QDBusAbstractAdaptor::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
            if (meta->property(i).isReadable())
                values.insert(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(adaptor));
    }
    return values;
}
