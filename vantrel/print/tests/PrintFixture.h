#pragma once
// A task with hand-made sheets, its export-step queue with the print run as its steps 1, 3 and 4, and
// doubles for everything the run reaches: a printer driver, page devices that record their calls, a
// scripted PDF printer program, the output pane and the clock.
#include "platform/framework/Configs.h"
#include "platform/framework/HostWindow.h"
#include "platform/system/Clock.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/layout/LayoutModel.h"
#include "vantrel/layout/export/LayoutExportHost.h"
#include "vantrel/print/PrintRun.h"

#include <QImage>
#include <QObject>
#include <QPainter>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <set>

// The layout's host without re-arranging, so the hand-made sheets stay.
class FixedLayoutHost : public CLayoutExportHost {
public:
    using CLayoutExportHost::CLayoutExportHost;
    void ReArrange() override { ++reArranges; }
    int reArranges = 0;
};

class RecordingDriver : public CPrinterDriver {
public:
    explicit RecordingDriver(QStringList& log) : m_log(log) {}
    bool HasDefaultPrinter() const override { return paperWorks; }
    bool OpenPrinter(const QString& name) override { return !missing.count(name); }
    void SelectPrinter(const QString& name) override
    {
        m_log.append(QStringLiteral("select ") + name);
        selected = name;
    }
    int OrientationCapability(const QString&) override { return 90; }
    std::optional<PrinterDeviceCaps> DeviceCaps(const QString&, const PrinterPaper&) override { return {}; }
    QSize LargestPaper(const QString&) override { return {}; }
    QSize SmallestPaper(const QString&) override { return {}; }
    PrinterPaper MergePaper(const PrinterPaper& paper) override
    {
        m_log.append(QStringLiteral("paper %1 %2 %3 %4").arg(paper.length).arg(paper.width).arg(paper.sizeCode).arg(paper.orientation));
        if (!selected)  // as CUPS: a paper set before any selection selects the default printer
            selected = defaultPrinter;
        return paper;
    }
    QString CurrentPrinter() const override { return selected.value_or(QString()); }
    std::set<QString> missing;
    bool paperWorks = true;
    QString defaultPrinter = QStringLiteral("Default");
    std::optional<QString> selected;

private:
    QStringList& m_log;
};

// Records its calls; what happens at the end of a job is the test's.
class RecordingPageDevice : public CPageDevice {
public:
    struct Script {
        std::function<bool()> start;                                    // false: StartDoc fails
        std::function<void()> page;                                     // at each StartPage
        std::function<void(const QString&, const QString&)> end;        // EndDoc (document, file)
        std::function<void()> abort;
        std::function<bool()> completes;                                // false: EndDoc fails
    };
    RecordingPageDevice(QStringList& log, Script script) : m_log(log), m_script(std::move(script)) {}
    bool StartDoc(const QString& documentName, const QString& outputFile) override;
    bool ResetPage(const PrinterPaper& paper) override;
    bool StartPage() override;
    QPainter* Painter() override { return m_painter.isActive() ? &m_painter : nullptr; }
    QPointF Dpi() const override { return {254, 254}; }
    bool EndPage() override;
    bool EndDoc() override;
    void AbortDoc() override;

private:
    QStringList& m_log;
    Script m_script;
    QString m_document, m_file;
    QImage m_image{16, 16, QImage::Format_RGB32};
    QPainter m_painter;
};

// Kinds 0 to 2: a plot-file job writes its print-to-file target, an outside PDF printer writes
// "<document name>" into the temporary folder. As the printer catalog's source, it makes no device for a
// printer or PDF printer the driver cannot open, nor for the PDF printer program's names.
class RecordingDeviceSource : public CPageDeviceSource {
public:
    RecordingDeviceSource(QStringList& log, CPrinterDriver& driver) : m_log(log), m_driver(driver) {}
    std::unique_ptr<CPageDevice> CreateDevice(int kind, const QString& printerName, const PrinterPaper& paper) override;
    void SetColorMode(int mode) override { colorMode = mode; }
    int colorMode = -1;
    // Runs after a job's file was written (a test makes the final name appear meanwhile, for instance).
    std::function<void()> afterFile;
    // Set: a plot-file job hands its file's path here instead of writing it (a late driver).
    std::function<void(const QString&)> lateFile;
    // 1-based: the device of that job cannot complete it (EndDoc fails, nothing is written).
    int failEndJob = 0;
    int made = 0;

private:
    QStringList& m_log;
    CPrinterDriver& m_driver;
};

// Answers every started job with one queued event: ready with the file written (also after a cancel),
// failed for the scripted job; a job may fail to start or be cancelled during its pages.
class ScriptedPdfProgram : public CPdfPrinterProgram {
public:
    explicit ScriptedPdfProgram(QStringList& log) : m_log(log) {}
    bool Start(CPdfProgramEvents* events) override;
    void SetOutput(const QString& folder, const QString& fileName) override { m_folder = folder, m_name = fileName; }
    void Close() override;
    bool IsStarted() const override { return m_events != nullptr; }
    std::unique_ptr<CPageDevice> CreateDevice(int kind, const QString& printerName, const PrinterPaper& paper) override;

    bool failStart = false;
    int failJob = 0;      // 1-based; its file cannot be written
    int noStartJob = 0;   // its StartDoc fails
    int cancelJob = 0;    // the user cancels during its pages
    int abortAtReady = 0; // the user cancels just before its ready event
    int lostJob = 0;      // its file is written, then removed by someone else before the run takes it
    std::function<void()> afterFile;  // runs after a job's file was written
    int jobs = 0;

private:
    void Post(bool ready);
    QObject m_receiver;  // events still queued when the double goes are dropped with it
    QStringList& m_log;
    CPdfProgramEvents* m_events = nullptr;
    QString m_folder, m_name;
};

class PrintFixture : public testing::Test, public CHostMainWindow {
public:
    PrintFixture();
    ~PrintFixture() override;

    void OutPutMsg(const CReport* report) override { records.append(report->Records()); }
    void SendMeterMessage(int, long long, const QString&) override {}
    void EnableMainWindow(bool enable) override { log.append(enable ? QStringLiteral("window on") : QStringLiteral("window off")); }

    // A window of w × h mm over a view port whose file is `file`.
    CInforDbObjectID AddWindow(double w, double h, const QString& file);
    // A sheet of the paper (mm) holding the windows in one row.
    PrintSheet* AddSheet(double width, double length, const QList<CInforDbObjectID>& windows, int paperIndex = -1);
    // Three sheets, one A3 window each (files a1, a2, a3).
    void ThreeSheets();

    CPrintSettingConfig& Print();
    CPdfConvertConfig& Pdf();
    CCandidatePaperList& Papers();

    // The step of the type through the queue, pumped until the run has ended.
    void RunStep(int stepType);
    QList<int> RecordCodes() const;
    QStringList Lines(const QString& prefix) const;
    QString OutFolder() const;
    QString TempFolder() const;

    QStringList log;
    QList<CReportRecord> records;
    int logRows = 0;
    sys::ScriptedClock clock;
    CVantrelProject project;
    CLayoutModel layout{project};
    FixedLayoutHost host{layout, [] { return QStringLiteral("T"); }};
    CExportStepQueue queue{host};
    RecordingDriver driver{log};
    CPrinterPaperServices printers{driver};
    RecordingDeviceSource devices{log, driver};
    ScriptedPdfProgram program{log};
    CPrintRun run{layout, host};
};

void PumpUntil(const std::function<bool()>& done);
