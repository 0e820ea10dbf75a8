#include "vantrel/app/ShellRegistration.h"

#include "platform/framework/ResourceString.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Folders.h"
#include "vantrel/app/AutomationServer.h"
#include "vantrel/res/ResourceBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString DataFile(const QString& relative)
{
    return QDir(sys::folders::localAppData()).filePath(relative);
}

bool WriteData(const QString& path, const QByteArray& bytes)
{
    return sys::folders::ensure(QFileInfo(path).absolutePath()) && sys::writeFileAtomically(path, bytes);
}

// The application icon where the desktop's icon theme looks for it, from the loaded resource bundle.
bool WriteIcon(const QString& path)
{
    QFile icon(CResourceBundle::IconPath(QStringLiteral("vantrel")));
    if (!icon.open(QIODevice::ReadOnly))
        return false;
    const QByteArray svg = icon.readAll();
    return !svg.isEmpty() && WriteData(path, svg);
}

bool RemoveFile(const QString& path)
{
    return !QFile::exists(path) || QFile::remove(path);
}

void RunIfInstalled(const QString& program, const QString& folder)
{
    const QString tool = QStandardPaths::findExecutable(program);
    if (!tool.isEmpty())
        QProcess::execute(tool, {folder});
}

// The desktop's caches follow the files only after an update: the MIME database for the task type, and the
// applications folder's mimeinfo.cache for the program that opens it (what file managers and `gio mime` read).
// Without the tools the files are still declared and read on the next update.
void UpdateDesktopCaches()
{
    RunIfInstalled(QStringLiteral("update-mime-database"), DataFile(QStringLiteral("mime")));
    RunIfInstalled(QStringLiteral("update-desktop-database"), DataFile(QStringLiteral("applications")));
}

}  // namespace

QString CShellRegistration::DesktopFile() { return DataFile(QStringLiteral("applications/vantrel.desktop")); }

QString CShellRegistration::IconFile() { return DataFile(QStringLiteral("icons/hicolor/scalable/apps/vantrel.svg")); }

QString CShellRegistration::MimeFile() { return DataFile(QStringLiteral("mime/packages/vantrel.xml")); }

QString CShellRegistration::DbusServiceFile()
{
    return DataFile(QStringLiteral("dbus-1/services/") + QLatin1String(kServiceName) + QStringLiteral(".service"));
}

QString CShellRegistration::QuoteExecArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // In a desktop entry "%" starts a field code, and a backslash is itself escaped once more in the value.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool CShellRegistration::RegisterFileTypes() const
{
    const QString desktop = QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=%3\n"
        "Name[zh_CN]=%3\n"
        "Comment=Layout, printing and output of engineering drawings\n"
        "Comment[zh_CN]=工程图纸的排版、打印与输出\n"
        "Exec=%1 %f\n"
        "Icon=vantrel\n"
        "MimeType=%2;\n"
        "Categories=Graphics;Engineering;\n"
        "Terminal=false\n").arg(QuoteExecArgument(m_program), QLatin1String(kMimeType), CResourceString(40908, "HarluneVantrel"));
    const QString mime = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"%1\">\n"
        "    <comment>Vantrel.Document</comment>\n"
        "    <glob pattern=\"*.vnt\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n").arg(QLatin1String(kMimeType));
    const bool written = WriteIcon(IconFile()) && WriteData(DesktopFile(), desktop.toUtf8())
                         && WriteData(MimeFile(), mime.toUtf8());
    if (written)
        UpdateDesktopCaches();
    return written;
}

bool CShellRegistration::UnregisterFileTypes() const
{
    const bool removed = RemoveFile(DesktopFile()) && RemoveFile(MimeFile()) && RemoveFile(IconFile());
    UpdateDesktopCaches();
    return removed;
}

bool CShellRegistration::RegisterServer() const
{
    // D-Bus reads Exec like a shell command line: the program is quoted, the switch follows.
    QString program = m_program;
    program.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return WriteData(DbusServiceFile(), QStringLiteral("[D-BUS Service]\nName=%1\nExec=\"%2\" -Automation\n")
                                            .arg(QLatin1String(kServiceName), program).toUtf8())
           && RegisterAutomation();
}

bool CShellRegistration::UnregisterServer() const
{
    const bool removed = RemoveFile(DbusServiceFile());
    return UnregisterAutomation() && removed;
}

QString CShellRegistration::DbusInterfaceFile(const QString& interfaceName)
{
    return DataFile(QStringLiteral("dbus-1/interfaces/") + interfaceName + QStringLiteral(".xml"));
}

bool CShellRegistration::RegisterAutomation()
{
    bool written = true;
    for (const QString& name : automation::InterfaceNames()) {
        const QByteArray xml = automation::InterfaceXml(name);
        written = !xml.isEmpty() && WriteData(DbusInterfaceFile(name), xml) && written;
    }
    return written;
}

bool CShellRegistration::UnregisterAutomation()
{
    bool removed = true;
    for (const QString& name : automation::InterfaceNames())
        removed = RemoveFile(DbusInterfaceFile(name)) && removed;
    return removed;
}
