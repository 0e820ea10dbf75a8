#include "basnell/OvConfigReader.h"

#include "basnell/Module.h"
#include "basnell/OvFile.h"
#include "platform/system/IniFile.h"
#include "platform/system/Paths.h"
#include "platform/system/Prompt.h"

COvConfigReader::COvConfigReader(const QString& fileName)
{
    set_ConfigFileName(fileName);
}

int COvConfigReader::set_ConfigFileName(const QString& fileName)
{
    m_strConfigFileName = fileName;
    m_strConfigFileFullPath.clear();
    get_ConfigFileFullPath();
    return 1;
}

QString COvConfigReader::get_ConfigFileFullPath()
{
    if (!m_strConfigFileFullPath.isEmpty())
        return m_strConfigFileFullPath;
    const QString tried = sys::path::join(basnell::libraryFolder(), m_strConfigFileName);
    if (COvFile::ExistFile(tried))
        m_strConfigFileFullPath = tried;
    else
        sys::prompts().messageBox(QStringLiteral("配置文件 %1 不存在。\n请确定安装是否正确。").arg(tried), QString(),
                                  sys::MB_OK);
    return m_strConfigFileFullPath;
}

QString COvConfigReader::ReadField(const QString& section, const QString& key, const QString& def)
{
    // The path is not resolved again here: a missing file was reported once, when the reader was made.
    const QString& path = m_strConfigFileFullPath;
    return path.isEmpty() ? QString() : sys::ini::getString(path, section, key, def, 256);
}

int COvConfigReader::WriteField(const QString& section, const QString& key, const QString& value)
{
    const QString& path = m_strConfigFileFullPath;
    return !path.isEmpty() && sys::ini::writeString(path, section, key, value) ? 1 : 0;
}
