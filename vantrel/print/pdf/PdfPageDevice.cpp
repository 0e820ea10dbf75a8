#include "vantrel/print/pdf/PdfPageDevice.h"
#include "platform/system/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>

#include <cstdio>
#include <unistd.h>

namespace {

// Takes the pages of a job whose file could not be created, so the job runs to its end and fails there.
class DiscardingDevice : public QIODevice {
public:
    DiscardingDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override { return len; }
};

// Completes the file on disk before it gets its name, so the name never shows a file a crash could cut short.
bool CloseDurably(QFile& file)
{
    const bool ok = file.flush() && ::fdatasync(file.handle()) == 0 && file.error() == QFileDevice::NoError;
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

}  // namespace

QPageLayout PdfPageLayout(const PrinterPaper& paper)
{
    const double across = (paper.orientation == 2 ? paper.length : paper.width) / 10.0;
    const double down = (paper.orientation == 2 ? paper.width : paper.length) / 10.0;
    // The page size is held upright and turned by the layout, so a paper that happens to match a named size
    // in one orientation is never turned by the match.
    const QPageSize size(QSizeF(std::min(across, down), std::max(across, down)), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, across > down ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

struct CPdfPageDevice::Job {
    QString target;
    std::unique_ptr<QFile> file;  // null: the target folder refused the file
    DiscardingDevice discard;
    std::unique_ptr<QPdfWriter> writer;
    bool pageOpen = false;
    int pages = 0;
};

QString CPdfPageDevice::JobTarget(const QString& outputFile, const OutputSource& output)
{
    return !outputFile.isEmpty() ? outputFile : output ? output() : QString();
}

CPdfPageDevice::CPdfPageDevice(const PrinterPaper& paper, OutputSource output, JobEnded ended)
    : m_paper(paper), m_output(std::move(output)), m_ended(std::move(ended))
{
}

CPdfPageDevice::~CPdfPageDevice()
{
    if (m_job)
        finish(JobEnd::Failed);
}

QString CPdfPageDevice::PartialPath() const
{
    return m_job && m_job->file ? m_job->file->fileName() : QString();
}

bool CPdfPageDevice::StartDoc(const QString& documentName, const QString& outputFile)
{
    if (m_job)
        return false;
    const QString target = JobTarget(outputFile, m_output);
    if (target.isEmpty())
        return false;
    auto job = std::make_unique<Job>();
    job->target = target;
    // A name the temporary-file clean-up knows ("VNTmp*.pdf") and the output naming never gives (that has
    // no second dot).
    job->file = sys::createUniqueFile(QFileInfo(target).absolutePath(), QStringLiteral("VNTmp"), QStringLiteral(".part.pdf"));
    job->writer = std::make_unique<QPdfWriter>(job->file ? static_cast<QIODevice*>(job->file.get()) : &job->discard);
    job->writer->setResolution(kPdfDeviceResolution);
    job->writer->setTitle(documentName);
    job->writer->setCreator(QStringLiteral("Vantrel"));
    m_job = std::move(job);
    return true;
}

bool CPdfPageDevice::ResetPage(const PrinterPaper& paper)
{
    if (paper.length <= 0 || paper.width <= 0)
        return false;
    m_paper = paper;
    return true;
}

bool CPdfPageDevice::StartPage()
{
    if (!m_job || m_job->pageOpen)
        return false;
    // A layout set before newPage() sizes the page it begins.
    if (!m_job->writer->setPageLayout(PdfPageLayout(m_paper)))
        return false;
    if (m_painter.isActive() ? !m_job->writer->newPage() : !m_painter.begin(m_job->writer.get()))
        return false;
    m_painter.save();  // every page starts from the painter's defaults
    m_job->pageOpen = true;
    return true;
}

QPainter* CPdfPageDevice::Painter()
{
    return m_job && m_job->pageOpen ? &m_painter : nullptr;
}

QPointF CPdfPageDevice::Dpi() const
{
    return {double(kPdfDeviceResolution), double(kPdfDeviceResolution)};
}

bool CPdfPageDevice::EndPage()
{
    if (!m_job || !m_job->pageOpen)
        return false;
    m_painter.restore();
    m_job->pageOpen = false;
    ++m_job->pages;
    return true;
}

bool CPdfPageDevice::EndDoc()
{
    if (!m_job)
        return false;
    if (m_job->pageOpen)
        EndPage();
    // A document needs a page: a job without any is one blank page of its paper.
    if (m_job->pages == 0 && StartPage())
        EndPage();
    const bool painted = m_painter.isActive() && m_painter.end();
    m_job->writer.reset();
    QFile* file = m_job->file.get();
    const bool complete = painted && file && CloseDurably(*file) &&
                          std::rename(QFile::encodeName(file->fileName()).constData(),
                                      QFile::encodeName(m_job->target).constData()) == 0;
    finish(complete ? JobEnd::Complete : JobEnd::Failed);
    return complete;
}

void CPdfPageDevice::AbortDoc()
{
    if (m_job)
        finish(JobEnd::Aborted);
}

// Ends the job: whatever is left under the partial name goes (after a rename nothing is).
void CPdfPageDevice::finish(JobEnd end)
{
    if (m_job->pageOpen)
        EndPage();
    if (m_painter.isActive())
        m_painter.end();
    m_job->writer.reset();
    if (m_job->file) {
        m_job->file->close();
        QFile::remove(m_job->file->fileName());
    }
    m_job.reset();
    if (m_ended)
        m_ended(end);
}
