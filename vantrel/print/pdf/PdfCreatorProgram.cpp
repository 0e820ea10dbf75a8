/*
 * Makes the PDF devices of a print run and turns the end of their jobs into queued events for the
 * run's sink. The program and its devices' callbacks meet in a shared Link, which the program owns
 * and the callbacks hold weakly, so a device may outlive the program. CreateDevice and
 * CreatePaintedDevice need a Start first; CreateWorkerDevice does not, and its devices report to
 * nobody. Close raises the session number, which cuts off the devices made before it.
 */
#include "vantrel/print/pdf/PdfCreatorProgram.h"

#include "vantrel/print/pdf/PaintedPdfDevice.h"
#include "vantrel/print/pdf/PdfPageDevice.h"

#include <QDir>
#include <QObject>

// What the program shares with the devices it made: a device can end its job after the program closed or
// went, and its event must then go nowhere.
struct CPdfCreatorProgram::Link {
    CPdfProgramEvents* events = nullptr;
    quint64 session = 0;  // grows at every close: events of an earlier session are dropped
    QString folder, fileName;
    QObject queue;  // events are queued calls on this object's thread

    QString outputPath() const
    {
        if (fileName.isEmpty())
            return {};
        return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
    }

    void post(quint64 jobSession, CPdfPageDevice::JobEnd end, const std::weak_ptr<Link>& self)
    {
        if (!events || jobSession != session)
            return;
        QMetaObject::invokeMethod(
            &queue,
            [self, jobSession, end] {
                // Close or the program's end can fall between posting and delivery, so both are
                // checked again here. An event posted in session 0 is dropped once Close has made
                // it 1, even if a new Start has set a sink since.
                const auto link = self.lock();
                if (!link || !link->events || link->session != jobSession)
                    return;
                if (end == CPdfPageDevice::JobEnd::Failed)
                    link->events->OnPdfFailed();
                else
                    link->events->OnPdfReady();  // after a cancel too: the handler sees the abort flag
            },
            Qt::QueuedConnection);
    }
};

CPdfCreatorProgram::CPdfCreatorProgram() : m_link(std::make_shared<Link>()) {}

CPdfCreatorProgram::~CPdfCreatorProgram() = default;

bool CPdfCreatorProgram::Start(CPdfProgramEvents* events)
{
    if (!events)
        return false;
    m_link->events = events;
    return true;
}

void CPdfCreatorProgram::SetOutput(const QString& folder, const QString& fileName)
{
    m_link->folder = folder;
    m_link->fileName = fileName;
}

QString CPdfCreatorProgram::OutputPath() const
{
    return m_link->outputPath();
}

void CPdfCreatorProgram::Close()
{
    m_link->events = nullptr;
    ++m_link->session;
}

bool CPdfCreatorProgram::IsStarted() const
{
    return m_link->events != nullptr;
}

struct CPdfCreatorProgram::JobLink {
    CPdfPageDevice::OutputSource output;
    CPdfPageDevice::JobEnded ended;
};

CPdfCreatorProgram::JobLink CPdfCreatorProgram::Job() const
{
    const std::weak_ptr<Link> link = m_link;
    // Copied when the device is made, not when its job starts: a device made before Close stays
    // silent after a new Start.
    const quint64 session = m_link->session;
    return {[link] {
                // Read when the device asks, at StartDoc, so SetOutput may still come after the
                // device was made.
                const auto l = link.lock();
                return l ? l->outputPath() : QString();
            },
            [link, session](CPdfPageDevice::JobEnd end) {
                if (const auto l = link.lock())
                    l->post(session, end, link);
            }};
}

std::unique_ptr<CPageDevice> CPdfCreatorProgram::CreateDevice(int kind, const QString& /*printerName*/,
                                                              const PrinterPaper& paper)
{
    if (kind != 3 || !IsStarted())
        return nullptr;
    JobLink job = Job();
    return std::make_unique<CPdfPageDevice>(paper, std::move(job.output), std::move(job.ended));
}

std::unique_ptr<CPageDevice> CPdfCreatorProgram::CreateWorkerDevice(const PrinterPaper& paper)
{
    return std::make_unique<CPdfPageDevice>(paper);
}

std::unique_ptr<CPageDevice> CPdfCreatorProgram::CreatePaintedDevice(const CPaintedJob& painted)
{
    if (!IsStarted())
        return nullptr;
    JobLink job = Job();
    return std::make_unique<CPaintedPdfDevice>(painted, std::move(job.output), std::move(job.ended));
}
