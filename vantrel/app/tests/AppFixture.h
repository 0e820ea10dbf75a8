#pragma once
// A program folder in the sandbox holding the built resource bundle, the program started in it with
// scripted prompts, and pumping events until a result.
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/app/MainFrame.h"
#include "vantrel/app/VantrelApp.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/panes/OutputWnd.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <functional>

namespace apptest {

// The frame's command of that id (its action is named by the id).
inline QAction* Command(CMainFrame& frame, int id) { return frame.findChild<QAction*>(QString::number(id)); }

// "<sandbox>/<name>/" with Language/VantrelRes.rcc copied in when asked.
inline QString ProgramFolder(const QString& name, bool withBundle)
{
    const QString folder = testkit::sandboxDir() + QLatin1Char('/') + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/Language"));
    if (withBundle)
        QFile::copy(QStringLiteral(VANTREL_RES_BUNDLE), CResourceBundle::PathIn(folder));
    return folder;
}

// Pumps events until `done` holds or 20 s have passed; whether it holds.
inline bool PumpUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A sample of vantrel/app/samples, copied into the sandbox as `name` (the sample's own name when empty) and
// dropped on the frame's active task; true once the batch that adds it has ended. The drawing counts as
// added before the batch's end is handled (its sheets are arranged then), so the wait is the gate's: the
// engine idle with none of its messages left undelivered.
inline bool AddSampleDrawing(CMainFrame& frame, const QString& sample = QStringLiteral("A3-title.dxf"),
                             const QString& name = {})
{
    const QString drawing = testkit::sandboxDir() + QLatin1Char('/') + (name.isEmpty() ? sample : name);
    QFile::remove(drawing);
    QFile::copy(testkit::sourceDir() + QStringLiteral("/vantrel/app/samples/") + sample, drawing);
    frame.OnDropFiles({drawing});
    return PumpUntil([&] {
        return frame.ActiveTask()->GetDrawingFileCount() == 1 && !frame.BatchLevel() && frame.TryEnterIdle(0);
    });
}

// The program started without arguments (one new task), its prompts scripted.
struct FrameRig {
    explicit FrameRig(CDiggerEngineOptions options = {})
        : app(ProgramFolder(QStringLiteral("frame"), true), QStringLiteral("/opt/vantrel/vantrel"), std::move(options))
    {
        started = app.InitInstance({}) == CVantrelApp::Start::Run;
        if (started)
            Frame().ClearOutputWnd();  // the start's line (no session bus, no automation) is not the test's
    }

    CMainFrame& Frame() { return *app.MainFrame(); }
    QListWidget& Lines() { return *Frame().OutputPane()->List(); }

    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scopedPrompts{prompts};
    CVantrelApp app;
    bool started = false;
};

}  // namespace apptest
