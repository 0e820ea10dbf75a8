/*
 * Stands in for printers and the PDF program so that print steps run without either, and holds the
 * fixture that drives them. Each device made here appends its calls to a log that tests read back
 * through Lines, while scripts given to the device decide whether a job starts or completes and
 * which file it leaves. The PDF program answers through queued events, so a step moves on only
 * while the event loop is pumped. RunStep does that pumping once the sheets have been added. The
 * abort flag, clock and host window are global, and the destructor resets them.
 */
#include "PrintFixture.h"

#include "platform/framework/DrawingWindow.h"
#include "platform/framework/UserPreference.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/layout/export/ExportAbort.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QString PaperText(const PrinterPaper& p)
{
    return QStringLiteral("%1 %2 %3 %4").arg(p.length).arg(p.width).arg(p.sizeCode).arg(p.orientation);
}

}  // namespace

// Gives up after 200 rounds without reporting it, so a caller must test its condition again. The
// rounds do not wait for events, so anything that needs real time may not be done by then.
void PumpUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 200 && !done(); ++i)
        QCoreApplication::processEvents();
}

// ---- page devices ----------------------------------------------------------------------------------------------

bool RecordingPageDevice::StartDoc(const QString& documentName, const QString& outputFile)
{
    m_document = documentName;
    m_file = outputFile;
    m_log.append(QStringLiteral("StartDoc ") + documentName + (outputFile.isEmpty() ? QString() : QStringLiteral(" > file")));
    return !m_script.start || m_script.start();
}

bool RecordingPageDevice::ResetPage(const PrinterPaper& paper)
{
    m_log.append(QStringLiteral("ResetPage ") + PaperText(paper));
    return true;
}

bool RecordingPageDevice::StartPage()
{
    m_log.append(QStringLiteral("StartPage"));
    // Runs before painting begins, so a cancel raised here is already set when the page is drawn.
    if (m_script.page)
        m_script.page();
    return m_painter.begin(&m_image);
}

bool RecordingPageDevice::EndPage()
{
    m_log.append(QStringLiteral("EndPage"));
    return m_painter.end();
}

bool RecordingPageDevice::EndDoc()
{
    m_log.append(QStringLiteral("EndDoc"));
    // A job that fails to complete returns before the end script, so it leaves no file behind.
    if (m_script.completes && !m_script.completes())
        return false;
    if (m_script.end)
        m_script.end(m_document, m_file);
    return true;
}

void RecordingPageDevice::AbortDoc()
{
    m_log.append(QStringLiteral("AbortDoc"));
    // A job can be aborted in the middle of a page, with the painter still open on the image.
    if (m_painter.isActive())
        m_painter.end();
    if (m_script.abort)
        m_script.abort();
}

std::unique_ptr<CPageDevice> RecordingDeviceSource::CreateDevice(int kind, const QString& printerName,
                                                                 const PrinterPaper& paper)
{
    // Logged ahead of the checks, so a refused request shows in the log too.
    m_log.append(QStringLiteral("device %1 %2 %3").arg(kind).arg(printerName, PaperText(paper)));
    // Plot-file jobs need no printer; any other kind gets a device only if the driver can open the
    // printer and it is not the PDF program's.
    if (kind == kPrintTaskPdfProgram
        || (kind != kPrintTaskPlotFile && (IsPdfProgramPrinter(printerName) || !m_driver.OpenPrinter(printerName))))
        return nullptr;
    RecordingPageDevice::Script script;
    // The number is taken when the device is made, not when its job ends: with failEndJob 2, the
    // second device counted fails whenever its EndDoc comes.
    script.completes = [fails = ++made == failEndJob] { return !fails; };
    script.end = [this, kind](const QString& document, const QString& file) {
        if (kind == kPrintTaskPlotFile && !file.isEmpty() && lateFile)
            lateFile(file);
        else if (kind == kPrintTaskPlotFile && !file.isEmpty())
            WriteFile(file, "IN;");
        else if (kind == kPrintTaskOtherPdf)
            WriteFile(GetOutputTempFolder() + QLatin1Char('/') + document, "%PDF-");
        if (afterFile)
            afterFile();
    };
    return std::make_unique<RecordingPageDevice>(m_log, script);
}

bool ScriptedPdfProgram::Start(CPdfProgramEvents* events)
{
    m_log.append(QStringLiteral("program start"));
    if (failStart)
        return false;
    m_events = events;
    return true;
}

void ScriptedPdfProgram::Close()
{
    m_log.append(QStringLiteral("program close"));
    m_events = nullptr;
}

void ScriptedPdfProgram::Post(bool ready)
{
    // Queued, so the answer arrives after EndDoc or AbortDoc has returned, as a separate event.
    // The listener is looked up on delivery: an answer still waiting when Close runs is dropped.
    QMetaObject::invokeMethod(
        &m_receiver,
        [this, ready] {
            if (m_events)
                ready ? m_events->OnPdfReady() : m_events->OnPdfFailed();
        },
        Qt::QueuedConnection);
}

std::unique_ptr<CPageDevice> ScriptedPdfProgram::CreateDevice(int kind, const QString& printerName,
                                                              const PrinterPaper& paper)
{
    m_log.append(QStringLiteral("device %1 %2 %3").arg(kind).arg(printerName, PaperText(paper)));
    RecordingPageDevice::Script script;
    // Counts the refused start as well: with noStartJob 2, the second StartDoc raises jobs to 2
    // and returns false.
    script.start = [this] { return ++jobs != noStartJob; };
    script.page = [this] {
        if (jobs == cancelJob)
            UserAbortFlag() = 1;
    };
    // The order matters: a failed job answers before any file is written, a lost one has its file
    // removed after afterFile but still reports ready, and abortAtReady raises the flag with the
    // file in place.
    script.end = [this](const QString&, const QString&) {
        if (jobs == failJob)
            return Post(false);
        WriteFile(m_folder + QLatin1Char('/') + m_name, "%PDF-");
        if (afterFile)
            afterFile();
        if (jobs == lostJob)
            QFile::remove(m_folder + QLatin1Char('/') + m_name);
        if (jobs == abortAtReady)
            UserAbortFlag() = 1;
        Post(true);
    };
    // An aborted job still answers with a ready event.
    script.abort = [this] { Post(true); };
    return std::make_unique<RecordingPageDevice>(m_log, script);
}

// ---- the fixture -------------------------------------------------------------------------------------------------

PrintFixture::PrintFixture()
{
    EXPECT_GE(project.Initial(CInforProject::kLastSettings), 0);
    SetHostMainWindow(this);
    sys::setClock(&clock);
    UserAbortFlag() = 0;
    MainUserPreference::m_nFileOutputTimeout = 1200;
    MainUserPreference::m_bShowDrawingExportProgressDlg = 0;
    MainUserPreference::m_bClearTmpFileWhileBeginExport = 0;
    QDir(OutFolder()).removeRecursively();
    QDir(TempFolder()).removeRecursively();
    QDir().mkpath(OutFolder());
    MainUserPreference::m_strTmpFileDirectory = TempFolder();
    // The casts give both pointers one type, which the braced list needs.
    for (CFileOutputSettings* s : {static_cast<CFileOutputSettings*>(&Print()), static_cast<CFileOutputSettings*>(&Pdf())}) {
        s->m_bSpecifiedFolder = 1;
        s->m_strSpecifiedFolder = OutFolder();
        s->m_nFileOutputMode = 0;
    }
    Print().m_strPrinterName = QStringLiteral("P");
    Print().m_nPaperMode = 0;
    Print().m_nMediaType = 0;
    Print().m_bPlotFile = 0;
    Pdf().m_strPrinterName.clear();
    run.SetServices({&printers, &devices, &program, nullptr,
                     [this](const QDateTime&, const QString&, const QString&) { ++logRows; }, {}, {}, {}});
    // All three step types share one run, so its StepsEnded count spans them.
    for (int type : {kStepPlotFile, kStepPdf, kStepLayoutPrint})
        queue.SetStep(type, &run);
}

PrintFixture::~PrintFixture()
{
    UserAbortFlag() = 0;
    sys::setClock(nullptr);
    SetHostMainWindow(nullptr);
}

QString PrintFixture::OutFolder() const { return testkit::sandboxDir() + QStringLiteral("/out"); }
QString PrintFixture::TempFolder() const { return testkit::sandboxDir() + QStringLiteral("/vntmp"); }

CPrintSettingConfig& PrintFixture::Print() { return host.PrintSettings(); }
CPdfConvertConfig& PrintFixture::Pdf() { return host.PdfSettings(); }
CCandidatePaperList& PrintFixture::Papers()
{
    return *HlSmartPtr<CCandidatePaperList>(project.CandidatePaperList().SafeOpenObject(1));
}

CInforDbObjectID PrintFixture::AddWindow(double w, double h, const QString& file)
{
    auto* viewPort = new CViewPort;
    viewPort->m_paperSize = {w, h};
    viewPort->m_frame = {0, h, w, 0};
    const CInforDbObjectID id(project.AppendInforObject(new CDrawingWindow(HlSmartPtr<CViewPort>(viewPort), file, 1)));
    layout.m_layoutList.append(id);
    return id;
}

// Stacks the windows downwards in one row: heights of 420 and 297 put them at y 0 and 420, with
// the row's bottom at 717 and its right edge at the widest window. The layout owns the sheet; the
// returned pointer is good only while the sheet stays there.
PrintSheet* PrintFixture::AddSheet(double width, double length, const QList<CInforDbObjectID>& windows, int paperIndex)
{
    auto sheet = std::make_unique<PrintSheet>(width, length, SheetMargins{}, SheetMargins{});
    auto row = std::make_unique<PrintSheetRow>();
    double y = 0;
    for (const CInforDbObjectID& id : windows) {
        HlSmartPtr<CDrawingWindow> window = id.SafeOpenObject(1);
        window->SetPosition({0, y});
        y += window->GetSize(1).cy;
        row->m_dRight = std::max(row->m_dRight, window->GetSize(1).cx);
        row->m_windows.append(id);
    }
    row->m_dBottom = y;
    sheet->AddRow(std::move(row));
    sheet->m_nPaperIndex = paperIndex;
    layout.m_sheets.push_back(std::move(sheet));
    return layout.m_sheets.back().get();
}

void PrintFixture::ThreeSheets()
{
    for (int i = 1; i <= 3; ++i)
        AddSheet(297, 420, {AddWindow(297, 420, QStringLiteral("/d/a%1.dxf").arg(i))});
}

// Set the script fields before calling, as the whole step runs in here. The closing assertion
// leaves only this function, so the test itself carries on after a step that never ended.
void PrintFixture::RunStep(int stepType)
{
    host.SetTaskType(stepType == kStepPdf ? 1 : 0);
    Print().m_bPlotFile = stepType == kStepPlotFile ? 1 : 0;
    queue.OnPrintBegin();
    PumpUntil([this] { return !queue.IsRunActive(); });
    ASSERT_FALSE(queue.IsRunActive());
}

QList<int> PrintFixture::RecordCodes() const
{
    QList<int> codes;
    for (const CReportRecord& r : records)
        codes.append(r.code);
    return codes;
}

// Matches by prefix, in log order: "program" finds both the start and the close lines.
QStringList PrintFixture::Lines(const QString& prefix) const
{
    QStringList lines;
    for (const QString& line : log)
        if (line.startsWith(prefix))
            lines.append(line);
    return lines;
}
