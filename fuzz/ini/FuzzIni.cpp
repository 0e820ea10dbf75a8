// Reads arbitrary bytes as a private-profile file and writes a key back into it.
#include "platform/system/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath("fuzz.ini");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    for (const QString& s : sys::ini::sectionNames(path))
        for (const QString& k : sys::ini::keyNames(path, s))
            (void)sys::ini::getString(path, s, k, "d", 8), (void)sys::ini::getInt(path, s, k, 0);
    sys::ini::writeString(path, "s", "k", "v");
    return 0;
}
