#pragma once
// Helpers shared by Ordrane's tests.
#include <QByteArray>
#include <QString>

namespace ordrane_test {

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// UTF-8 text of GBK bytes as iconv reads them (callers check REQUIRE_TOOL("iconv")); empty when refused.
QString textByIconv(const QByteArray& gbk);

// True when xmllint accepts the file against the schema.
bool validByXmllint(const QString& xmlFile, const QString& schemaFile);

// A fixture file of ordrane/tests/fixtures.
QString fixture(const QString& name);

}  // namespace ordrane_test
