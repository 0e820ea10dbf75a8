#pragma once
// Where the readers' tests find their sample files and put what they write.
#include "platform/framework/DrawingDoc.h"
#include "platform/plugins/AcceptHelpers.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>

inline QString sample(const char* name)
{
    return testkit::sourceDir() + QStringLiteral("/tools/vnt-probe/samples/") + QString::fromLatin1(name);
}

inline QString sandbox(const char* name) { return QDir(testkit::sandboxDir()).filePath(QString::fromLatin1(name)); }

inline HlSmartPtr<CDrawingDoc> accept(CFileAcceptHelper&& helper, const QString& path, CDiggerContex* context = nullptr)
{
    return HlSmartPtr<CDrawingDoc>(helper.AcceptFile(path, context));
}
