// Test main: gives the process private XDG folders (so no test touches the user's files) and a Qt
// application object (a QApplication on the offscreen platform for widget tests).
#include <gmock/gmock.h>
#include <QDir>
#include <QTemporaryDir>
#ifdef TESTKIT_GUI
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    QTemporaryDir sandbox;
    const QString root = sandbox.path();
    for (const char* sub : {"data", "config", "state", "tmp", "documents", "home"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    qputenv("VANTREL_TEST_SANDBOX", root.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit());
    qputenv("XDG_STATE_HOME", (root + "/state").toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (root + "/documents").toLocal8Bit());
    qputenv("TMPDIR", (root + "/tmp").toLocal8Bit());
    // No test reaches the session bus of the person running the tests; a test needing one starts its own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + "/no-session-bus").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    TestApp app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
