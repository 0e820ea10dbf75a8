#pragma once
// Helpers shared by Ordrane's tests.
#include <QByteArray>
#include <QString>

#include "platform/testkit/TestEnv.h"

namespace ordrane_test {

// File and iconv helpers shared by every module's tests (callers check REQUIRE_TOOL("iconv")).
using testkit::readFile;
using testkit::textByIconv;
using testkit::writeFile;

// True when xmllint accepts the file against the schema (entities substituted, as a validating reader does).
bool validByXmllint(const QString& xmlFile, const QString& schemaFile);

// A fixture file of ordrane/tests/fixtures.
QString fixture(const QString& name);

}  // namespace ordrane_test
