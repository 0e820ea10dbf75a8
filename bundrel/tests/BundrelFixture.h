/*
 * Gives a package test its own temporary folder, scripted answers to prompts, and helpers to
 * write, copy, list and read files. GoogleTest builds a fresh PackageFixture for each test, so
 * files and recorded questions do not carry over from one to the next. HandPackage lays out a
 * package without the library's writer, which lets reading be tested on contents that packing
 * would not produce.
 */
#pragma once
// Shared set-up of the package tests: a private folder, scripted prompts and small file helpers.
#include "bundrel/Bundrel.h"
#include "platform/system/Gbk.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bundrel_test {

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    // The marker text keeps a file that cannot be opened apart from an empty one in comparisons.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed ASSERT leaves this helper alone; the calling test is marked failed but runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

inline void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        writeFile(to + '/' + QDir(from).relativeFilePath(file), readFile(file));
    }
}

// Files below a folder, relative, sorted.
inline QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // Hidden files are listed too, so a leftover whose name starts with a dot is noticed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

inline QString fixture(const QString& name)
{
    return testkit::sourceDir() + "/bundrel/tests/fixtures/" + name;
}

// A package written by hand from the layout (GBK trailer lines ending in CR LF), for packages no writer of
// ours would make.
struct HandPackage {
    QList<QPair<QString, QByteArray>> members;
    QStringList pathLines{"carried", "cfg", "table", "lib"};
    QList<qint64> offsetOverride;  // replaces the computed offsets when given

    QByteArray bytes() const
    {
        QByteArray area;
        QString trailer = "[文件列表开始]\r\n";
        for (int i = 0; i < members.size(); ++i) {
            // Overrides apply from the first member on, and members beyond them keep their true
            // offsets. The position line below still gives the real size of the member area.
            const qint64 offset = i < offsetOverride.size() ? offsetOverride[i] : area.size();
            trailer += members[i].first + ':' + QString::number(offset) + "\r\n";
            area += members[i].second;
        }
        trailer += "[文件列表结束]\r\n[文件路径开始]\r\n" + pathLines.join("\r\n") + "\r\n[文件路径结束]\r\n"
            + "文件版本号----1.0\r\n[文件列表位置]" + QString::number(area.size()) + "\r\n";
        return area + sys::toGbk(trailer);
    }
};

class PackageFixture : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // The exported functions take non-const references, so the project and carried texts are
    // copies here, while package is passed through because the chosen path comes back in it.
    int zip(QString project, QString& package, QString carried = "carried") { return ZipBomFile(project, package, carried); }
    int unzip(QString& package, QString target, QString* carried = nullptr)
    {
        QString c;
        const int r = UnZipBomFile(package, target, c);
        if (carried)
            *carried = c;
        return r;
    }
    int unzipNew(QString package, QString target, int flags)
    {
        QString carried;
        return UnZipBomFileNew(package, target, carried, flags);
    }
    QStringList askedTexts() const
    {
        QStringList texts;
        for (const auto& p : script.asked)
            texts << p.text;
        return texts;
    }

    QTemporaryDir dir;
    sys::ScriptedPromptService script;
    // Declared after script, so it is destroyed first and never outlives the service it refers to.
    sys::ScopedPrompts scope{script};
};

}  // namespace bundrel_test
