#pragma once
// Files the XML tests hand to the wrapper and to outside tools.
#include "platform/testkit/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

inline QString writeSandboxFile(const QString& name, const QByteArray& bytes)
{
    const QString path = testkit::sandboxDir() + QLatin1Char('/') + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
    return path;
}
