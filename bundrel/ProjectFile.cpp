/*
 * Sorts the lines of a project file by their opening word into folder settings and table names.
 * The armed flag carries the verdict of a type line on to the next file name line, so the result
 * depends on the order of the lines.
 */
#include "bundrel/ProjectFile.h"

#include <optional>

namespace bundrel {
namespace {

// "配置文件目录----D:\x": the text after the first '-', without the further '-' at its start.
std::optional<QString> folderValue(const QString& line)
{
    const qsizetype dash = line.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return std::nullopt;
    qsizetype start = dash + 1;
    // Dashes inside the value stay: "表格文件目录-T-1" gives "T-1". A line with nothing behind its
    // dashes gives an empty folder, which does replace the old value.
    while (start < line.size() && line.at(start) == QLatin1Char('-'))
        ++start;
    return line.mid(start);
}

// "文件名:x.xls": the text after the last ':'.
std::optional<QString> fieldValue(const QString& line)
{
    const qsizetype colon = line.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    return line.mid(colon + 1);
}

void setFolder(const QString& line, QString& folder)
{
    if (const std::optional<QString> value = folderValue(line))
        folder = *value;
}

}  // namespace

QStringList parseProjectFile(const QString& text, ProjectFolders& folders)
{
    QStringList tableFiles;
    bool armed = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        // Trimming also removes the CR that splitting at LF leaves behind.
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("配置文件目录"))) {
            setFolder(line, folders.config);
        } else if (line.startsWith(QStringLiteral("表格文件目录"))) {
            setFolder(line, folders.table);
        } else if (line.startsWith(QStringLiteral("库文件目录"))) {
            setFolder(line, folders.library);
        } else if (line.startsWith(QStringLiteral("表类形"))) {
            if (const std::optional<QString> kind = fieldValue(line))
                armed = !kind->isEmpty() && kind->compare(QLatin1String("-2"), Qt::CaseInsensitive) != 0;
        } else if (line.startsWith(QStringLiteral("文件名")) && armed) {
            if (const std::optional<QString> name = fieldValue(line)) {
                // An empty name uses up the arming too, though it adds no table.
                armed = false;
                if (!name->isEmpty())
                    tableFiles << *name;
            }
        }
    }
    return tableFiles;
}

}  // namespace bundrel
