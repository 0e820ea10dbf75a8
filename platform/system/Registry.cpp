/*
 * Keeps a tree of named keys in memory and mirrors it to one JSON file. Calls that touch the tree
 * lock the single store's mutex, start at a root, which reloads the tree if the file's stamp has
 * changed, and then walk the key path piece by piece. A call that changes the tree rewrites the
 * whole file before it returns and passes on whether that write succeeded. Pointers into the tree
 * hold only under the lock and until the next lookup, because a reload frees the nodes.
 */
#include "platform/system/Registry.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/Folders.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <memory>
#include <variant>
#include <vector>

namespace sys {
namespace {

struct Value {
    QString name;
    std::variant<QString, quint32> data;
};

struct Key {
    QString name;
    std::vector<Value> values;
    // Held by pointer so that a Key keeps its address when this vector grows; create() walks down
    // with such addresses.
    std::vector<std::unique_ptr<Key>> keys;  // creation order

    Key* child(const QString& n) const
    {
        for (const auto& k : keys)
            if (k->name.compare(n, Qt::CaseInsensitive) == 0)
                return k.get();
        return nullptr;
    }
    Value* value(const QString& n)
    {
        for (Value& v : values)
            if (v.name.compare(n, Qt::CaseInsensitive) == 0)
                return &v;
        return nullptr;
    }
};

const char* rootName(RegRoot r)
{
    switch (r) {
    case RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    }
    return "";
}

QJsonObject toJson(const Key& k)
{
    QJsonArray values;
    for (const Value& v : k.values) {
        QJsonObject o{{"name", v.name}};
        if (const auto* s = std::get_if<QString>(&v.data))
            o.insert("sz", *s);
        else
            o.insert("dword", double(std::get<quint32>(v.data)));
        values.append(o);
    }
    QJsonArray keys;
    for (const auto& c : k.keys)
        keys.append(toJson(*c));
    return {{"name", k.name}, {"values", values}, {"keys", keys}};
}

// Absent or mistyped members turn into empty names and arrays, so a result is returned for any
// object and is not null.
std::unique_ptr<Key> fromJson(const QJsonObject& o)
{
    auto k = std::make_unique<Key>();
    k->name = o.value("name").toString();
    for (const QJsonValue& jv : o.value("values").toArray()) {
        const QJsonObject v = jv.toObject();
        // The member's presence decides the type: an entry without "dword" becomes a string value,
        // empty if "sz" is absent too.
        if (v.contains("dword"))
            k->values.push_back({v.value("name").toString(), quint32(v.value("dword").toDouble())});
        else
            k->values.push_back({v.value("name").toString(), v.value("sz").toString()});
    }
    for (const QJsonValue& jc : o.value("keys").toArray())
        k->keys.push_back(fromJson(jc.toObject()));
    return k;
}

// Both separators count and empty pieces are dropped, so "/Software//App\" gives Software and App.
// An empty path gives no pieces and so stands for the root itself.
QStringList pieces(const QString& key)
{
    QString k = key;
    k.replace('/', '\\');
    return k.split('\\', Qt::SkipEmptyParts);
}

// The whole store, reloaded when another process changed the file.
class Store {
public:
    QMutex mutex;

    // Call with the mutex held. A root the file lacks is added in memory only, so a mere read
    // leaves the file alone.
    Key& root(RegRoot r)
    {
        reloadIfChanged();
        const QString n = QString::fromLatin1(rootName(r));
        if (Key* k = m_top.child(n))
            return *k;
        m_top.keys.push_back(std::make_unique<Key>(Key{n, {}, {}}));
        return *m_top.keys.back();
    }

    Key* find(RegRoot r, const QString& key)
    {
        Key* k = &root(r);
        for (const QString& p : pieces(key))
            if (!(k = k->child(p)))
                return nullptr;
        return k;
    }

    // Adds only what the walk does not find: with "Software" present, "SOFTWARE\App" adds App and
    // keeps the older spelling of its parent. The caller must save() afterwards.
    Key& create(RegRoot r, const QString& key)
    {
        Key* k = &root(r);
        for (const QString& p : pieces(key)) {
            Key* c = k->child(p);
            if (!c) {
                k->keys.push_back(std::make_unique<Key>(Key{p, {}, {}}));
                c = k->keys.back().get();
            }
            k = c;
        }
        return *k;
    }

    bool save()
    {
        const QString path = Registry::storePath();
        folders::ensure(QFileInfo(path).absolutePath());
        const bool ok = writeFileAtomically(path, QJsonDocument(toJson(m_top)).toJson());
        // Taken again after the write, or the next lookup would see our own save as a foreign
        // change and reload.
        m_stamp = stamp(path);
        return ok;
    }

private:
    Key m_top;
    // Matches no real stamp, which is either empty or contains '#', so the first lookup goes to
    // the file.
    QString m_stamp = QStringLiteral("unloaded");

    static QString stamp(const QString& path)
    {
        const QFileInfo i(path);
        return i.exists() ? path + '#' + QString::number(i.size()) + '@' + i.lastModified().toString(Qt::ISODateWithMs)
                          : QString();
    }

    void reloadIfChanged()
    {
        const QString path = Registry::storePath();
        const QString s = stamp(path);
        if (s == m_stamp)
            return;
        // The stamp dates from before the read, so a later change of size or time makes the next
        // lookup reload. Clearing first leaves an empty tree when the file is gone.
        m_stamp = s;
        m_top.keys.clear();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            if (auto loaded = fromJson(QJsonDocument::fromJson(f.readAll()).object()))
                m_top.keys = std::move(loaded->keys);
    }
};

Store& store()
{
    static Store s;
    return s;
}

// A value of the other type reads as absent; nothing is converted. The result is copied out while
// the lock is still held.
template <typename T>
std::optional<T> readAs(RegRoot root, const QString& key, const QString& name)
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    Key* k = s.find(root, key);
    Value* v = k ? k->value(name) : nullptr;
    if (!v || !std::holds_alternative<T>(v->data))
        return std::nullopt;
    return std::get<T>(v->data);
}

bool write(RegRoot root, const QString& key, const QString& name, std::variant<QString, quint32> data)
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    Key& k = s.create(root, key);
    // An existing value keeps its place and its spelling but may change type, from string to DWORD
    // for example.
    if (Value* v = k.value(name))
        v->data = std::move(data);
    else
        k.values.push_back({name, std::move(data)});
    return s.save();
}

}  // namespace

QString Registry::storePath()
{
    return folders::config() + QStringLiteral("/Harlune/registry.json");
}

bool Registry::keyExists(RegRoot root, const QString& key)
{
    QMutexLocker lock(&store().mutex);
    return store().find(root, key) != nullptr;
}

bool Registry::createKey(RegRoot root, const QString& key)
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    // A key that is already there counts as success and spares the file a rewrite.
    if (s.find(root, key))
        return true;
    s.create(root, key);
    return s.save();
}

bool Registry::deleteKey(RegRoot root, const QString& key)
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    QStringList p = pieces(key);
    // No pieces means the root, which cannot be deleted.
    if (p.isEmpty())
        return false;
    const QString last = p.takeLast();
    // For "A\B\C" the parent is "A\B". For a plain "A" the joined path is empty and find() returns
    // the root.
    Key* parent = s.find(root, p.join('\\'));
    if (!parent || !parent->child(last))
        return false;
    std::erase_if(parent->keys, [&](const auto& k) { return k->name.compare(last, Qt::CaseInsensitive) == 0; });
    return s.save();
}

std::optional<QString> Registry::readString(RegRoot root, const QString& key, const QString& name)
{
    return readAs<QString>(root, key, name);
}

std::optional<quint32> Registry::readDword(RegRoot root, const QString& key, const QString& name)
{
    return readAs<quint32>(root, key, name);
}

bool Registry::writeString(RegRoot root, const QString& key, const QString& name, const QString& value)
{
    return write(root, key, name, value);
}

bool Registry::writeDword(RegRoot root, const QString& key, const QString& name, quint32 value)
{
    return write(root, key, name, value);
}

bool Registry::deleteValue(RegRoot root, const QString& key, const QString& name)
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    Key* k = s.find(root, key);
    if (!k || !k->value(name))
        return false;
    std::erase_if(k->values, [&](const Value& v) { return v.name.compare(name, Qt::CaseInsensitive) == 0; });
    return s.save();
}

// Lists direct children only. A missing key gives the same empty list as a key without sub-keys;
// keyExists() tells them apart.
QStringList Registry::subKeys(RegRoot root, const QString& key)
{
    QMutexLocker lock(&store().mutex);
    QStringList out;
    if (Key* k = store().find(root, key))
        for (const auto& c : k->keys)
            out << c->name;
    return out;
}

QStringList Registry::valueNames(RegRoot root, const QString& key)
{
    QMutexLocker lock(&store().mutex);
    QStringList out;
    if (Key* k = store().find(root, key))
        for (const Value& v : k->values)
            out << v.name;
    return out;
}

}  // namespace sys
