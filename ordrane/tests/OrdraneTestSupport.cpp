/*
 * Checks XML by xmllint's exit code and builds fixture paths under the source tree.
 */
#include "ordrane/tests/OrdraneTestSupport.h"

#include "platform/testkit/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace ordrane_test {

bool validByXmllint(const QString& xmlFile, const QString& schemaFile)
{
    // An unreadable schema also gives false; --nonet stops fetches over the network.
    return testkit::runTool(QStringLiteral("xmllint"), {"--noout", "--nonet", "--noent", "--schema", schemaFile, xmlFile}) == 0;
}

QString fixture(const QString& name)
{
    return testkit::sourceDir() + QStringLiteral("/ordrane/tests/fixtures/") + name;
}

}  // namespace ordrane_test
