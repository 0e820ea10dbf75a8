#pragma once
// A program folder in the sandbox holding the built resource bundle, and a scripted prompt service.
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/app/VantrelApp.h"

#include <QDir>
#include <QFile>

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

}  // namespace apptest
