/*
 * Maps the ids, including the result codes 2001 and 2002, to the texts shown to the user.
 */
#include "bundrel/BundrelStrings.h"

#include "platform/system/Prompt.h"

#include <QHash>

namespace bundrel {

QString bundrelString(int id)
{
    static const QHash<int, QString> table = {
        {IDS_TABLE_FILE_MISSING, QStringLiteral("没有找到明细表文件:%1")},
        {IDS_PACKING_FILE, QStringLiteral("正在压缩文件:%1")},
        {IDS_UNPACKING_FILE, QStringLiteral("正在解压文件到:%1")},
        {IDS_OPEN_FAILED, QStringLiteral("文件打开、创建失败!")},
        {IDS_READ_FAILED, QStringLiteral("文件读取出现异常!")},
        {IDS_ALREADY_EXISTS, QStringLiteral("文件:\n%1\n已存在，是否覆盖?")},
    };
    // An unknown id yields an empty string, which the exports take as nothing to show.
    return table.value(id);
}

QString bundrelString(int id, const QString& arg)
{
    QString text = bundrelString(id);
    // Inserted text is not scanned again, so a "%1" inside a path stays as it is.
    return text.replace(QLatin1String("%1"), arg);
}

int bundrelMessage(const QString& text, unsigned style)
{
    return sys::prompts().messageBox(text, QStringLiteral("Bundrel"), style);
}

}  // namespace bundrel
