#pragma once
#include <QList>
#include <QSizeF>
#include <QString>

namespace testkit {

// The private folder every test process works in (XDG data, config and temp point below it).
QString sandboxDir();

// The repository's source folder, for fixtures beside the tests.
QString sourceDir();

// True when `program` is on PATH; tests that need an outside tool call GTEST_SKIP() with a message otherwise.
bool haveTool(const QString& program);

// Debian's python3, with the checking modules of scripts/packages.txt (ezdxf, olefile, openpyxl).
QString python();

// Runs a program with arguments (never a shell) and returns its exit code; output goes to *out when given.
// A crash, or a program not ended within two minutes (then killed), answers -1.
int runTool(const QString& program, const QStringList& args, QByteArray* out = nullptr,
            const QByteArray& input = {});

// The children of this process with a thread that has not ended (from /proc) and whose command line holds
// `argument`; a child on its way out, whose command line is already gone, counts as well.
QList<int> childProcesses(const QByteArray& argument);

// Whole-file helpers for fixtures. readFile gives `missing` for a missing file (tests that compare with empty
// content pass a marker, so a missing file never passes for an empty one); writeFile creates the folders
// above the file and fails the calling test when the file cannot be written in full.
QByteArray readFile(const QString& path, const QByteArray& missing = {});
void writeFile(const QString& path, const QByteArray& bytes);

// The pages of a PDF as pdfinfo (poppler, a reader we did not write) gives them: the media box in points and
// the page's rotation in degrees. Empty when pdfinfo cannot read the file.
struct PdfPage {
    QSizeF size;
    int rotation = 0;
};
QList<PdfPage> pdfPages(const QString& pdf);

// GBK bytes and their text through iconv, a converter we did not write.
QByteArray gbkByIconv(const QString& text);
QString textByIconv(const QByteArray& gbk);

// Runs SQL on an SQLite file with a reader we did not write (the sqlite3 shell, else python3's sqlite3
// module): the rows, one a line, values separated by '|'. haveSqliteReader() tells whether either is there.
bool haveSqliteReader();
QString sqlite(const QString& file, const QString& sql);

}  // namespace testkit

#define REQUIRE_TOOL(name) \
    do { if (!testkit::haveTool(name)) GTEST_SKIP() << "outside tool missing: " << QString(name).toStdString(); } while (0)

namespace testkit {
// True in CI (the environment variable CI is set), where every service the tests need must be there.
bool inCi();
}  // namespace testkit

// For a test that needs a running service (the CUPS or PostgreSQL test server of scripts/services.d): when
// `available` is false the test skips saying why, or in CI fails naming the service, since a CI run whose
// services did not start must not pass.
#define REQUIRE_SERVICE(available, service, why)                                                       \
    do {                                                                                               \
        if (!(available)) {                                                                            \
            if (testkit::inCi())                                                                       \
                FAIL() << "service " << (service) << " is not available in CI: " << (why);             \
            GTEST_SKIP() << "service " << (service) << " is not available: " << (why);                 \
        }                                                                                              \
    } while (0)
