#pragma once
// Helpers shared by Basnell's tests.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/testkit/TestEnv.h"

namespace basnell_test {

// The folder of the libbasnell.so these tests run against.
QString libraryFolder();

// File and iconv helpers shared by every module's tests (callers check REQUIRE_TOOL("iconv")).
using testkit::gbkByIconv;
using testkit::readFile;
using testkit::textByIconv;
using testkit::writeFile;

// Points the installation-folder registry value of the shared profile at folder; clearInstallKey removes it.
void setInstallFolder(const QString& folder);
void clearInstallKey();

// Collects the message boxes the library shows. libbasnell.so holds its own prompt service, which logs
// each prompt as a Qt warning when no GUI service is installed; this catches those lines while it lives.
class PromptLog {
public:
    PromptLog();
    ~PromptLog();
    PromptLog(const PromptLog&) = delete;
    PromptLog& operator=(const PromptLog&) = delete;
    QStringList texts() const;
};

}  // namespace basnell_test
