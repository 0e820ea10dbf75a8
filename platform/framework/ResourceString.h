#pragma once
// Every user text goes through CResourceString: the text of a string id from the resource library when one is
// installed and knows the id, else the built-in Chinese default given at the call.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class CResourceString {
public:
    CResourceString(int id, const QString& defaultText);
    CResourceString(int id, const char* defaultText) : CResourceString(id, QString::fromUtf8(defaultText)) {}

    const QString& Text() const { return m_text; }
    operator const QString&() const { return m_text; }

    // The resource library: maps a string id to its text. Installed once at start-up (before worker threads
    // exist); an empty function removes it.
    using Lookup = std::function<std::optional<QString>(int id)>;
    static void SetResourceLookup(Lookup lookup);

private:
    QString m_text;
};

// Fills each "%s" or "%d" of a resource text, left to right, with the next argument; missing arguments leave
// the rest as it stands.
QString FormatText(QString text, const QStringList& args);
