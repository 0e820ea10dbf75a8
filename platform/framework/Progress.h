#pragma once
// Progress and problems of the framework's long operations: the meter interface the framework calls, the
// program's meter that shows progress in a row of the multi-task progress dialog or in the status bar, the
// report that flushes to the output pane, and the per-call contexts that carry them.
#include "platform/framework/Report.h"

#include <QString>

class CInforProject;

class CHostAppProgressMeter {
public:
    virtual ~CHostAppProgressMeter() = default;
    virtual void Start(const QString& text = {}) = 0;
    virtual void Stop() = 0;
    virtual void MeterProgress() = 0;
    virtual void SetLimit(int count) = 0;
    virtual void SetLabel(const QString& text) = 0;
};

// The rows of the multi-task progress dialog, guarded by the dialog's own lock.
class CMultiProgressRows {
public:
    virtual ~CMultiProgressRows() = default;
    virtual int BeginTaskProgress(int row, const QString& text) = 0;  // the row taken
    virtual void EndTaskProgress(int row) = 0;
    virtual void StepTaskProgress(int row) = 0;
    virtual void SetTaskProgressLimit(int count, int row) = 0;
};

// Only the outermost Start/Stop pair shows; steps and limits inside a nested start are ignored.
class CDiggerProgressMeter : public CHostAppProgressMeter {
public:
    explicit CDiggerProgressMeter(CMultiProgressRows* dialog = nullptr) : m_dialog(dialog) {}

    void Start(const QString& text = {}) override;
    void Stop() override;
    void MeterProgress() override;
    void SetLimit(int count) override;
    void SetLabel(const QString& text) override { m_labelPrefix = text; }

    void SetProgressDialog(CMultiProgressRows* dialog) { m_dialog = dialog; }
    int Row() const { return m_row; }
    int Depth() const { return m_depth; }

private:
    CMultiProgressRows* m_dialog;
    QString m_labelPrefix;
    int m_row = -1;
    int m_depth = -1;
};

// Flush writes the records to the output pane when the main window exists, then empties the report.
class CDiggerReport : public CReport {
public:
    void Flush() override;
};

// Status values of a context.
enum ContextStatus : int { kContextOk = 0, kContextDigFailed = -4, kContextFailed = -5 };

class CDiggerContex {
public:
    explicit CDiggerContex(CInforProject* project = nullptr, CReport* report = nullptr,
                           CHostAppProgressMeter* meter = nullptr)
        : m_pProject(project), m_pReport(report), m_pMeter(meter) {}
    virtual ~CDiggerContex() = default;
    virtual bool IsCanceled() const { return false; }  // slot 0
    virtual void Clear() { m_nStatus = kContextOk; }    // slot 1

    CInforProject* m_pProject;
    CReport* m_pReport;
    CHostAppProgressMeter* m_pMeter;
    int m_nStatus = kContextOk;
    void* m_pTaskFileStream = nullptr;  // the task file being written or read, owned by its Save or Load
};

class CViewContex {
public:
    explicit CViewContex(CInforProject* project = nullptr, CReport* report = nullptr)
        : m_pProject(project), m_pReport(report) {}
    virtual ~CViewContex() = default;
    virtual bool IsCanceled() const { return false; }  // slot 0
    virtual void Clear() { m_nStatus = kContextOk; }    // slot 1

    CInforProject* m_pProject;
    CReport* m_pReport;
    int m_nStatus = kContextOk;
};
