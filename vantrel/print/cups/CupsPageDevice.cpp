#include "vantrel/print/cups/CupsPageDevice.h"

#include "platform/framework/UserPreference.h"
#include "platform/system/AtomicFile.h"
#include "vantrel/print/cups/CupsJobWatch.h"
#include "vantrel/print/cups/CupsLibrary.h"
#include "vantrel/print/plot/PlotPageDevice.h"

#include <QDir>
#include <QPageLayout>
#include <QTransform>

namespace {

constexpr int kMinJobWaitMs = 60000;

// From the page as painted to the paper (device pixels, y down). Turned by 90° the page's left edge lies
// along the paper's top and its top along the paper's right; by 270° its left along the paper's bottom
// and its top along the paper's left (the sides the catalog's device figures give the page).
QTransform PageTurn(const QSizeF& paper, int turn)
{
    QTransform t;
    if (turn == 90)
        t.translate(paper.width(), 0).rotate(90);
    else if (turn == 270)
        t.translate(0, paper.height()).rotate(-90);
    return t;
}

// The paper the queue accepted holds the one the sheet needs (within a millimetre: the same paper); a
// smaller one would cut the sheet.
bool AcceptedPaperHolds(const PrinterPaper& accepted, const PrinterPaper& wanted)
{
    return accepted.width + 10 >= wanted.width && accepted.length + 10 >= wanted.length;
}

}  // namespace

std::unique_ptr<CCupsPageDevice> CCupsPageDevice::Create(CPrinterCatalog& catalog, const QString& queue,
                                                         const PrinterPaper& paper)
{
    if (IsPdfProgramPrinter(queue) || queue == kPlotterPrinterName)
        return nullptr;
    const std::optional<PrinterDeviceCaps> caps = catalog.DeviceCaps(queue, paper);
    if (!caps)
        return nullptr;
    return std::unique_ptr<CCupsPageDevice>(new CCupsPageDevice(catalog, queue, paper, caps->dpiX));
}

CCupsPageDevice::CCupsPageDevice(CPrinterCatalog& catalog, const QString& queue, const PrinterPaper& paper,
                                 double dpi)
    : m_catalog(catalog), m_queue(queue), m_paper(paper), m_dpi(dpi)
{
}

CCupsPageDevice::~CCupsPageDevice()
{
    Close();
}

bool CCupsPageDevice::StartDoc(const QString& documentName, const QString& outputFile)
{
    if (m_pdf)
        return false;
    auto pdf = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("vantrel-job-XXXXXX.pdf")));
    if (!pdf->open())
        return false;
    m_pdf = std::move(pdf);
    m_writer = std::make_unique<QPdfWriter>(m_pdf.get());
    m_writer->setTitle(documentName);
    m_writer->setCreator(QStringLiteral("Vantrel"));
    m_writer->setResolution(int(m_dpi));
    m_title = documentName;
    m_outputFile = outputFile;
    m_mixedMedia = false;
    m_jobId = 0;
    return true;
}

bool CCupsPageDevice::ResetPage(const PrinterPaper& paper)
{
    m_paper = paper;
    return true;
}

bool CCupsPageDevice::StartPage()
{
    if (!m_writer || m_pageOpen)
        return false;
    const QueueDescription* queue = m_catalog.Queue(m_queue);
    const std::optional<PrinterDeviceCaps> caps = m_catalog.DeviceCaps(m_queue, m_paper);
    if (!queue || !caps)
        return false;
    const AcceptedPaper accepted = CPrinterCatalog::Accept(*queue, m_paper);
    if (!AcceptedPaperHolds(accepted.paper, m_paper))
        return false;
    // Every page is the paper as it goes through the printer; a landscape page is turned onto it here, as
    // the queue's turn says, so the queue's filters have nothing to turn.
    const QPageLayout layout(QPageSize(accepted.sizePt, QPageSize::Point, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF());
    if (!m_painter.isActive()) {
        // The job's media and quality are those of its first page.
        m_media = accepted.media;
        m_quality = m_paper.quality;
        if (!m_writer->setPageLayout(layout) || !m_painter.begin(m_writer.get()))
            return false;
    } else if (!m_writer->setPageLayout(layout) || !m_writer->newPage()) {
        return false;
    } else {
        m_mixedMedia = m_mixedMedia || accepted.media != m_media;
    }
    const int turn = m_paper.orientation == 2 ? queue->landscapeTurn : 0;
    m_painter.setTransform(PageTurn(accepted.sizePt * (m_dpi / 72), turn));
    m_painter.translate(caps->offsetX, caps->offsetY);  // the origin at the printable area's corner
    m_pageOpen = true;
    return true;
}

bool CCupsPageDevice::EndPage()
{
    const bool was = m_pageOpen;
    m_pageOpen = false;
    return was;
}

bool CCupsPageDevice::EndDoc()
{
    if (!m_pdf || !m_painter.isActive()) {
        Close();
        return false;  // no job, or a job without pages
    }
    m_painter.end();
    m_writer.reset();
    bool ok = m_pdf->flush();
    if (ok && !m_outputFile.isEmpty()) {
        ok = m_pdf->seek(0) && sys::writeFileAtomically(m_outputFile, m_pdf->readAll());
    } else if (ok) {
        ok = Submit() && Completed();
    }
    Close();
    return ok;
}

bool CCupsPageDevice::Submit()
{
    const CupsLibrary* cups = CupsLibrary::Get();
    if (!cups)
        return false;
    cups_option_t* options = nullptr;
    int count = 0;
    const QByteArray media = m_media.toUtf8();
    const QByteArray quality = QByteArray::number(CPrinterCatalog::CupsPrintQuality(m_quality));
    // CUPS puts every page of a job on the job's one media, fitting the pages to it, unless the document is
    // already laid out page by page: pages of several papers go without media, each on its own paper.
    if (m_mixedMedia)
        count = cups->cupsAddOption("document-format", "application/vnd.cups-pdf", count, &options);
    else if (!media.isEmpty())
        count = cups->cupsAddOption("media", media.constData(), count, &options);
    count = cups->cupsAddOption("print-quality", quality.constData(), count, &options);
    if (m_copies > 1)
        count = cups->cupsAddOption("copies", QByteArray::number(m_copies).constData(), count, &options);
    const QMap<QString, QString> own = m_catalog.JobOptions(m_queue);
    for (auto it = own.begin(); it != own.end(); ++it)
        count = cups->cupsAddOption(it.key().toUtf8().constData(), it.value().toUtf8().constData(), count, &options);
    m_jobId = cups->cupsPrintFile(m_queue.toUtf8().constData(), QFile::encodeName(m_pdf->fileName()).constData(),
                            m_title.toUtf8().constData(), count, options);
    cups->cupsFreeOptions(count, options);
    return m_jobId > 0;
}

// The server may still stop, cancel or abort an accepted job (a failing backend, a queue deleted meanwhile);
// the wait is bounded by the output time-out, and lasts at least the minute the queue's filters may need.
bool CCupsPageDevice::Completed() const
{
    return AwaitCupsJobEnd(m_queue, m_jobId, std::max(kMinJobWaitMs, MainUserPreference::m_nFileOutputTimeout))
           == CupsJobEnd::Completed;
}

QString CCupsPageDevice::SentJob() const
{
    return m_jobId > 0 ? QStringLiteral("%1-%2").arg(m_queue).arg(m_jobId) : QString();
}

void CCupsPageDevice::AbortDoc()
{
    Close();
}

void CCupsPageDevice::Close()
{
    if (m_painter.isActive())
        m_painter.end();
    m_pageOpen = false;
    m_writer.reset();
    m_pdf.reset();  // removes the rendered job
}

std::unique_ptr<CPageDevice> CPrinterPageDeviceSource::CreateDevice(int kind, const QString& printerName,
                                                                    const PrinterPaper& paper)
{
    if (kind == 1 || printerName == kPlotterPrinterName) {
        const int mode = m_colorMode >= 0 && m_colorMode <= 2 ? m_colorMode : 1;
        return std::make_unique<CPlotPageDevice>(m_catalog, printerName, paper,
                                                 canvas::HpglDevice::ColorMode(mode));
    }
    if (kind == 0 || kind == 2)
        return CCupsPageDevice::Create(m_catalog, printerName, paper);
    return nullptr;
}
