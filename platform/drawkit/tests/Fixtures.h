#pragma once
#include "platform/testkit/TestEnv.h"

#include <QString>

// A file of the drawing kit's test fixtures.
inline QString fixture(const QString& name) { return testkit::sourceDir() + "/platform/drawkit/tests/fixtures/" + name; }
