#include "vantrel/layout/export/ExportAbort.h"

#include "platform/framework/UserPreference.h"
#include "platform/system/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>

namespace {

// Notices a quit delivered while the abort procedure pumps: the pump must stop at once.
class QuitWatcher : public QObject {
public:
    bool quit = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            quit = true;
        return false;
    }
};

}  // namespace

std::atomic<int>& UserAbortFlag()
{
    static std::atomic<int> flag{0};
    return flag;
}

bool PrintAbortProc(QPainter* /*dc*/, int /*code*/)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && UserAbortFlag() == 0) {
        QuitWatcher watcher;
        app->installEventFilter(&watcher);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        app->removeEventFilter(&watcher);
        if (watcher.quit)
            return false;
    }
    return UserAbortFlag() == 0;
}

QString GetOutputTempFolder()
{
    // The documents folder is made too: unlike the desktop this was written for, a Linux user may have none,
    // and no output job could start there.
    const QString configured = MainUserPreference::m_strTmpFileDirectory;
    const QString folder = configured.isEmpty() ? sys::folders::documents() : configured;
    sys::folders::ensure(folder);
    return folder;
}

QStringList CleanOutputTempFiles(const QString& folder)
{
    QStringList moved;
    const QDir dir(folder);
    for (const char* pattern : {"VNTmp*.plt", "VNTmp*.pdf", "VNTmp*.log"}) {
        const QStringList names =
            dir.entryList({QString::fromLatin1(pattern)}, QDir::Files | QDir::Hidden | QDir::CaseSensitive);
        for (const QString& name : names) {
            QString inTrash;
            if (QFile::moveToTrash(dir.filePath(name), &inTrash))
                moved.append(inTrash);
        }
    }
    return moved;
}
