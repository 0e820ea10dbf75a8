/*
 * Keeps a registry key per printer whose value names are option keywords and whose data are the
 * choices. Write rebuilds that key from a map and Read loads it back into one. LayOver then checks
 * such a map against a queue description in memory, so a choice the queue does not offer changes
 * nothing.
 */
#include "vantrel/print/cups/PrinterUserOptions.h"

#include "platform/framework/AppProfile.h"
#include "platform/system/Registry.h"

namespace useroptions {

namespace {

QString KeyOf(const QString& printer) { return AppProfileKey() + QStringLiteral("\\Printers\\") + printer; }

bool Offers(const PrinterOption& option, const QString& choice)
{
    for (const auto& offered : option.choices)
        if (offered.first == choice)
            return true;
    return false;
}

}  // namespace

QMap<QString, QString> Read(const QString& printer)
{
    QMap<QString, QString> choices;
    const QString key = KeyOf(printer);
    for (const QString& name : sys::Registry::valueNames(sys::RegRoot::CurrentUser, key))
        if (std::optional<QString> value = sys::Registry::readString(sys::RegRoot::CurrentUser, key, name))
            choices.insert(name, *value);
    return choices;
}

bool Write(const QString& printer, const QMap<QString, QString>& choices, QString& error)
{
    const QString key = KeyOf(printer);
    // Dropping the whole key first removes options that are no longer in `choices`; for a printer
    // without a key the deletion is skipped, so it does not count as a failure.
    bool stored = (!sys::Registry::keyExists(sys::RegRoot::CurrentUser, key)
                   || sys::Registry::deleteKey(sys::RegRoot::CurrentUser, key))
                  && sys::Registry::createKey(sys::RegRoot::CurrentUser, key);
    for (auto it = choices.begin(); stored && it != choices.end(); ++it)
        stored = sys::Registry::writeString(sys::RegRoot::CurrentUser, key, it.key(), it.value());
    if (!stored)
        error = QStringLiteral("the registry store %1 cannot be written").arg(sys::Registry::storePath());
    return stored;
}

void LayOver(QueueDescription& queue, const QMap<QString, QString>& choices)
{
    if (const QString paper = choices.value(QStringLiteral("PageSize")); !paper.isEmpty())
        for (int i = 0; i < queue.papers.size(); ++i)
            if (queue.papers[i].media == paper)
                queue.defaultPaper = i;
    // A keyword missing from `choices` looks up as an empty string, so the option keeps its choice
    // unless it offers an empty one.
    for (PrinterOption& option : queue.options)
        if (const QString choice = choices.value(option.keyword); Offers(option, choice))
            option.choice = choice;
}

}  // namespace useroptions
