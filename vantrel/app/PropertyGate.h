#pragma once
// The properties of an automation object (org.freedesktop.DBus.Properties) answered with the caller known:
// Qt D-Bus reads and writes an adaptor's properties without telling it who asks, so an object that serves
// only some peers would hand its properties to anyone. Made as a child of the object, beside its adaptors,
// the gate takes Get, Set and GetAll before Qt's own handling, refuses a peer the object does not serve
// (AccessDenied) and a value of another type than the property's (InvalidArgs), and reads and writes the
// properties through the object's adaptors. It adds nothing to the object's introspection.
#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusVariant>
#include <QMetaProperty>
#include <QVariantMap>
#include <functional>

class CPropertyGate : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.Properties")
    Q_CLASSINFO("D-Bus Introspection", "")
public:
    // `object` is a QDBusContext; `serves` answers for a peer's unique bus name; `refusal` is the text of the
    // AccessDenied reply.
    CPropertyGate(QObject* object, std::function<bool(const QString& peer)> serves, QString refusal);

public Q_SLOTS:
    QDBusVariant Get(const QString& interfaceName, const QString& name);
    void Set(const QString& interfaceName, const QString& name, const QDBusVariant& value);
    QVariantMap GetAll(const QString& interfaceName);

private:
    struct Found {
        QObject* adaptor = nullptr;
        QMetaProperty property;
    };
    void sendErrorReply(QDBusError::ErrorType type, const QString& text) const;
    // False (the error reply sent) when the caller is not served.
    bool CallerServed() const;
    // The adaptors of the object for the interface (every one for an empty name); none: the error reply sent.
    QList<QObject*> AdaptorsFor(const QString& interfaceName) const;
    // The property of that name; none (the error reply sent) when the object has no such property.
    Found Find(const QString& interfaceName, const QString& name) const;

    const QDBusContext& m_call;  // the object's: where Qt puts the call being answered
    std::function<bool(const QString&)> m_serves;
    QString m_refusal;
};
