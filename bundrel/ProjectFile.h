#pragma once
// The project file (".prj"): GBK text lines naming the project's folders and its table files.
#include <QString>
#include <QStringList>

namespace bundrel {

struct ProjectFolders {
    QString config;
    QString table;
    QString library;
};

// Reads the lines of a project file: a folder line sets its folder (others keep their value), and each
// "文件名" line armed by the "表类形" line before it gives a table file name, relative to the project folder.
QStringList parseProjectFile(const QString& text, ProjectFolders& folders);

}  // namespace bundrel
