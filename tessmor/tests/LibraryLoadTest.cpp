// Loading the shared library prepares the INI file beside it (checked as GBK by iconv).
#include "platform/system/IniFile.h"
#include "platform/testkit/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <dlfcn.h>

namespace {

// Loads a copy of the library from a folder of its own, so its INI file lies there.
QString loadCopyIn(const QTemporaryDir& dir)
{
    const QString copy = dir.filePath("libtessmor.so");
    EXPECT_TRUE(QFile::copy(TESSMOR_LIBRARY, copy));
    void* lib = dlopen(copy.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_TRUE(lib) << dlerror();
    EXPECT_TRUE(dlsym(lib, "InitDWG"));
    if (lib)
        dlclose(lib);
    return dir.filePath("libtessmor.ini");
}

QTemporaryDir folder() { return QTemporaryDir(QDir(testkit::sandboxDir()).filePath("lib-XXXXXX")); }

}  // namespace

TEST(LibraryLoad, FirstLoadWritesTheSectionAndTheEmptyKeyInGbk)
{
    REQUIRE_TOOL("iconv");
    QTemporaryDir dir = folder();
    const QString ini = loadCopyIn(dir);
    ASSERT_TRUE(QFile::exists(ini));
    QByteArray text;
    ASSERT_EQ(testkit::runTool("iconv", {"-f", "GBK", "-t", "UTF-8", ini}, &text), 0);
    EXPECT_EQ(QString::fromUtf8(text).remove('\r'), "[总体设置]\nAutoCAD安装目录=\n");
}

TEST(LibraryLoad, BlankFolderIsRewrittenAndAValueIsLeftAsItStands)
{
    struct Case {
        QString stored, after;
    } cases[] = {{" \\\\ ", ""}, {"D:\\AutoCAD 2008\\\\ ", "D:\\AutoCAD 2008\\\\"}};
    for (const Case& c : cases) {
        QTemporaryDir dir = folder();
        const QString ini = dir.filePath("libtessmor.ini");
        sys::ini::writeString(ini, "总体设置", "AutoCAD安装目录", c.stored);
        loadCopyIn(dir);
        EXPECT_EQ(sys::ini::getString(ini, "总体设置", "AutoCAD安装目录", "-"), c.after) << c.stored.toStdString();
    }
}
