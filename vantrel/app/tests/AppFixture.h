#pragma once
// A program folder in the sandbox holding the built resource bundle, and pumping events until a result.
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/app/VantrelApp.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <functional>

namespace apptest {

// "<sandbox>/<name>/" with Language/VantrelRes.rcc copied in when asked.
inline QString ProgramFolder(const QString& name, bool withBundle)
{
    const QString folder = testkit::sandboxDir() + QLatin1Char('/') + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/Language"));
    if (withBundle)
        QFile::copy(QStringLiteral(VANTREL_RES_BUNDLE), CResourceBundle::PathIn(folder));
    return folder;
}

// Pumps events until `done` holds or 20 s have passed; whether it holds.
inline bool PumpUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

}  // namespace apptest
