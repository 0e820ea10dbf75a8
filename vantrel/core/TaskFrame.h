#pragma once
// What a task document needs of the application's main frame: the extraction batch, the engines' stop
// calls, the save and add dialogs and the automation events. The main frame implements it; CEngineTaskFrame is the
// implementation without windows (the command-line road and the tests).
#include <QStringList>

#include <optional>

class CDiggerTask;
class CDiggerTaskDocument;
class CMultiProgressRows;
class CVantrelDoc;
class CReadingBudget;
class CWholeDrawings;
struct tagDRAWINGPROPSTRUCT;

// How an opened task file's drawing files are read again: at once (they are there when the open returns),
// or on the engine's workers in one batch with its progress and cancel, the open returning once the task
// file itself is read and each drawing bound as it comes.
enum class DrawingReading { AtOnce, OnWorkers };

// The files an add dialog chose, in its order, and the folder the next one starts in.
struct ChosenDrawingFiles {
    QStringList paths;
    QString folder;
};

class CTaskFrame {
public:
    virtual ~CTaskFrame() = default;

    // The batch level: above 0 while a batch is being posted.
    virtual int BatchLevel() const = 0;
    // Whether drawings keep what the screen paints once extracted (CViewPort::ReleaseDrawing).
    virtual bool KeepsScreenForm() const { return true; }
    // The budget of drawings kept whole once extracted; null: none is.
    virtual CWholeDrawings* WholeDrawings() { return nullptr; }
    // The budget of drawing files read at once, shared with the engine's workers; null: none.
    virtual CReadingBudget* ReadingBudget() { return nullptr; }
    virtual void BegPostTasks(CDiggerTaskDocument* document) = 0;
    virtual void EndPostTasks(CDiggerTaskDocument* document) = 0;
    // Hands a copy to the engine, which owns the task's context from here on; false when the engine refused
    // it (its context is gone and no result comes).
    virtual bool PostDiggerTask(const CDiggerTask& task) = 0;
    // The rows of the batch progress dialog; null without one.
    virtual CMultiProgressRows* BatchProgressRows() = 0;
    // The exclusive-command gate (500 ms, no message box); false: the command is dropped (the gate wrote its
    // line).
    virtual bool TryToDoCommandExclusively() = 0;
    // Cancels the extraction of this document's files and returns once no worker runs one of them; the
    // extraction of other tasks goes on. Null: every task's.
    virtual void StopExtraction(const CDiggerTaskDocument* document) = 0;
    // Stops the browser engine's rendering and waits for it.
    virtual void StopBrowserRendering() = 0;

    // The property pane shows the record; null blanks it.
    virtual void SetDrawingProperties(const tagDRAWINGPROPSTRUCT* properties) = 0;
    // The drawing list pane rebuilds its tree for the task (null: no task); without force only when it
    // shows another task. Frames without the pane ignore it.
    virtual void OnUpdateDrawingViewTree(CVantrelDoc* /*document*/, int /*force*/) {}

    // The task took a path (opened or saved under it): its title is the file's name now. Frames without
    // windows ignore it.
    virtual void OnPathNameChanged(CVantrelDoc& /*document*/) {}

    // The save dialog: the chosen path, or empty when cancelled.
    virtual QString AskSavePath(const QString& initialName, unsigned flags) = 0;
    // The add-file dialog over `filter` (filter text, "name|patterns|...||") and the browse dialog, each
    // starting in `folder` (empty: the dialog's own choice); none when cancelled. Frames without windows
    // choose nothing.
    virtual std::optional<ChosenDrawingFiles> AskDrawingFiles(const QString& /*filter*/, const QString& /*folder*/)
    {
        return std::nullopt;
    }
    virtual std::optional<ChosenDrawingFiles> BrowseDrawingFiles(const QString& /*folder*/) { return std::nullopt; }
    // The page settings dialog shown for a new task when the user asked for it; false when cancelled.
    virtual bool RunPageSettingsDialog() = 0;

    // Automation events of the application (every live application object).
    virtual void FireBeginNewTask(const QString& title) = 0;
    virtual void FireEndNewTask(const QString& title) = 0;
};
