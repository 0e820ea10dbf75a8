#pragma once
// The task road without windows: a task document with its layout and an extraction engine, driven the way
// the program's commands drive them, with the output pane printed as text.
#include "platform/framework/HostWindow.h"
#include "vantrel/core/EngineTaskFrame.h"
#include "vantrel/core/VantrelDoc.h"

#include <QTextStream>

// The output pane: every line on the stream, in the pane's format.
class ConsolePane : public CHostMainWindow {
public:
    explicit ConsolePane(QTextStream& out);
    ~ConsolePane() override;
    void OutPutMsg(const CReport* report) override;
    void SendMeterMessage(int, long long, const QString&) override {}
    // Records other than information (errors and warnings) written so far.
    int Problems() const { return m_nProblems; }
    // Error records ("E…" lines) written so far.
    int Errors() const { return m_nErrors; }

private:
    QTextStream& m_out;
    int m_nProblems = 0;
    int m_nErrors = 0;
};

class CTaskRoad {
public:
    CTaskRoad();
    ~CTaskRoad();
    CTaskRoad(const CTaskRoad&) = delete;
    CTaskRoad& operator=(const CTaskRoad&) = delete;

    bool EngineRunning() const { return m_frame.IsRunning(); }
    CVantrelDoc& Document() { return m_doc; }

    bool New();
    bool Open(const QString& path);
    // Files are added in one batch; a folder adds the files below it, in name order.
    void Add(const QStringList& paths);
    bool Save(const QString& path) { return m_doc.SaveDoc(path); }
    // The task's export request (option bits 1 PDF, 2 plot files, 4 DWG), run on the event loop until the
    // export run has ended.
    void Export(unsigned options);
    // The layout view's print command (layout print, or plot files when the plot-file flag is set), run
    // until its export run has ended.
    void Print();

    // The task's lists, as the reader and the document see them.
    void Dump(QTextStream& out);
    // One line per sheet with its drawings.
    void PrintSheets(QTextStream& out);

private:
    void WaitForRun();
    CEngineTaskFrame m_frame{CDiggerEngineOptions{.keepScreenForm = false}};  // no screen paints the drawings
    CVantrelDoc m_doc;
};

// Every folder replaced by the files below it (name order, hidden files and links left out).
QStringList ExpandFolders(const QStringList& paths);
