#pragma once
// The user's own options of each printer, chosen in its properties dialog: kept in the registry store under
// the application profile's "Printers\<printer>" key and laid over the queue's defaults. CUPS's own defaults
// (the queue's on the server, lpoptions files) are never written.
#include "vantrel/print/cups/CupsQueue.h"

#include <QMap>
#include <QString>

namespace useroptions {

// Keyword and choice of each kept option.
QMap<QString, QString> Read(const QString& printer);
// Replaces the kept options; false with the reason in `error` when the store cannot be written.
bool Write(const QString& printer, const QMap<QString, QString>& choices, QString& error);
// The choices that are the queue's (options it lists, choices they offer; "PageSize" a listed paper's media)
// become its settings in force and its default paper; others are passed over.
void LayOver(QueueDescription& queue, const QMap<QString, QString>& choices);

}  // namespace useroptions
