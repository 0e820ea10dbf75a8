#pragma once
// Registration with the desktop in place of the shell's file types and the COM local server: the task
// file's open command as a desktop entry with the application's icon, the task file type (*.vnt) as
// shared-mime-info, and the automation server as a D-Bus session service, all under $XDG_DATA_HOME.
#include <QString>

class CShellRegistration {
public:
    static constexpr const char* kMimeType = "application/x-vantrel-task";
    static constexpr const char* kServiceName = "com.harlune.Vantrel";

    explicit CShellRegistration(QString programPath) : m_program(std::move(programPath)) {}

    static QString DesktopFile();     // applications/vantrel.desktop
    static QString MimeFile();        // mime/packages/vantrel.xml
    static QString IconFile();        // icons/hicolor/scalable/apps/vantrel.svg, the entry's Icon
    static QString DbusServiceFile(); // dbus-1/services/com.harlune.Vantrel.service

    // The open command (program, then the file) and the task file type; false when a file cannot be written.
    bool RegisterFileTypes() const;
    bool UnregisterFileTypes() const;
    // The automation server, started with the automation switch, with its interfaces.
    bool RegisterServer() const;
    bool UnregisterServer() const;
    // The automation interfaces as introspection files where D-Bus tools look for them:
    // dbus-1/interfaces/<interface>.xml.
    static QString DbusInterfaceFile(const QString& interfaceName);
    static bool RegisterAutomation();
    static bool UnregisterAutomation();

    // The program as an Exec argument of a desktop entry: quoted, with the characters the format reserves
    // escaped.
    static QString QuoteExecArgument(const QString& argument);

private:
    QString m_program;
};
