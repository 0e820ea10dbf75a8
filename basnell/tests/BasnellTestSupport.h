#pragma once
// Helpers shared by Basnell's tests.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace basnell_test {

// The folder of the libbasnell.so these tests run against.
QString libraryFolder();

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// GBK bytes of UTF-8 text, converted by iconv (callers check REQUIRE_TOOL("iconv")).
QByteArray gbkByIconv(const QString& text);
// UTF-8 text of GBK bytes, converted by iconv; empty when iconv refuses them.
QString textByIconv(const QByteArray& gbk);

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
