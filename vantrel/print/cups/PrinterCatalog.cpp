/*
 * Answers questions about printers from two sources: names of the PDF writer go to its driver, and
 * others are answered from a QueueDescription, built here for the plot-file printer or read
 * through the queue reader. Queue reads a description on first use and caches it in m_read;
 * OpenPrinter and SetUserOptions drop the entry so that it is read anew. Accept turns a paper
 * request into what a queue can take, and SelectPrinter, MergePaper and DeviceCaps all rely on it.
 * The selected printer and its paper are state shared by SelectPrinter and MergePaper, which
 * selects the default printer itself when none has been chosen.
 */
#include "vantrel/print/cups/PrinterCatalog.h"

#include "vantrel/print/cups/PaperForms.h"
#include "vantrel/print/cups/PrinterUserOptions.h"

#include <algorithm>
#include <cmath>

namespace {

// Print settings count tenths of a millimetre, queues points: 2100 tenths are about 595.3 points.
constexpr double kPointsPerTenth = 72 / 254.0;
constexpr double kSameSizePt = kPointsPerMillimetre;  // a user size within 1 mm of a listed paper is that paper

double Points(int tenths) { return tenths * kPointsPerTenth; }
// Rounds to the nearest tenth, so an A4 given in whole points, 595 x 842, comes back as 2099 x
// 2970.
int Tenths(double points) { return int(std::lround(points / kPointsPerTenth)); }

// The plot-file printer: every paper form, any user size up to an A0 sheet's long side across and 15 m
// along, no unprintable margins, 40 plotter units per millimetre.
QueueDescription PlotterQueue()
{
    QueueDescription queue = StandardFormsQueue(8);
    queue.userSizes = true;
    queue.minUserSizePt = QSizeF(10, 10) * kPointsPerMillimetre;
    queue.maxUserSizePt = QSizeF(1189, 15000) * kPointsPerMillimetre;
    queue.landscapeTurn = 90;
    // 40 units per millimetre times 25.4 millimetres per inch.
    queue.dpi = 1016;
    queue.deviceUri = QStringLiteral("file:");
    return queue;
}

double Area(const QSizeF& size) { return size.width() * size.height(); }

// A paper of a standard form has the form's exact size (a PPD gives whole points: A4 is 595 x 842).
PrinterPaperEntry Entry(const QueuePaper& paper)
{
    const QString name = paper.name.isEmpty() ? paper.media : paper.name;
    // Papers numbered from 512 find no form here and report their own size, even when it equals a
    // form's, as with a borderless variant.
    if (const PaperForm* form = PaperFormByCode(paper.code))
        return {paper.code, name, int(std::lround(form->widthMM * 10)), int(std::lround(form->lengthMM * 10))};
    return {paper.code, name, Tenths(paper.sizePt.width()), Tenths(paper.sizePt.height())};
}

// One decimal only where it is needed: 2100 gives "210" and 2105 gives "210.5".
QString MillimetreText(int tenths) { return QString::number(tenths / 10.0, 'f', tenths % 10 ? 1 : 0); }

}  // namespace

CPrinterCatalog::CPrinterCatalog(CPrinterDriver* pdfWriter)
    : CPrinterCatalog(std::make_unique<CCupsQueueReader>(), pdfWriter)
{
}

// Takes ownership of the reader but not of the PDF writer, which must outlive the catalog.
CPrinterCatalog::CPrinterCatalog(std::unique_ptr<CQueueReader> queues, CPrinterDriver* pdfWriter)
    : m_queues(std::move(queues)), m_pdfWriter(pdfWriter)
{
}

CPrinterCatalog::~CPrinterCatalog() = default;

QStringList CPrinterCatalog::Printers()
{
    QStringList names = m_queues->QueueNames();
    names.append(kPlotterPrinterName);
    if (m_pdfWriter)
        names.append(kPdfProgramPrinter);
    return names;
}

// Null also for a PDF writer name when no writer is installed. Callers then go on to Queue, which
// refuses those names, and so report that the printer cannot be opened.
CPrinterDriver* CPrinterCatalog::Delegate(const QString& name) const
{
    return IsPdfProgramPrinter(name) ? m_pdfWriter : nullptr;
}

// The pointer leads into m_read, so it must not be kept across OpenPrinter or SetUserOptions,
// which remove the entry. A failed read is not cached; the next call tries again.
const QueueDescription* CPrinterCatalog::Queue(const QString& name)
{
    if (IsPdfProgramPrinter(name))
        return nullptr;
    auto it = m_read.constFind(name);
    if (it == m_read.constEnd()) {
        std::optional<QueueDescription> queue = ReadQueue(name);
        if (!queue)
            return nullptr;
        it = m_read.insert(name, *std::move(queue));
    }
    return &*it;
}

std::optional<QueueDescription> CPrinterCatalog::ReadQueue(const QString& name)
{
    std::optional<QueueDescription> queue = name == kPlotterPrinterName ? PlotterQueue() : m_queues->Read(name);
    // The user's options are applied before Queue caches the result, so a change to them shows
    // only after the cached entry is removed.
    if (queue)
        useroptions::LayOver(*queue, useroptions::Read(name));
    return queue;
}

bool CPrinterCatalog::HasDefaultPrinter() const
{
    return m_selected || !m_queues->DefaultQueue().isEmpty();
}

bool CPrinterCatalog::OpenPrinter(const QString& name)
{
    if (IsPdfProgramPrinter(name))
        return m_pdfWriter && m_pdfWriter->OpenPrinter(name);
    m_read.remove(name);  // opening reads the queue afresh: its driver may have changed
    // The description read here goes back into the cache and serves the calls that follow.
    return Queue(name) != nullptr;
}

void CPrinterCatalog::SelectPrinter(const QString& name)
{
    m_selected = true;
    m_current = name;
    // The selection stands even if the queue cannot be read; its paper then stays at the initial
    // value instead of keeping that of the previous printer.
    m_paper = PrinterPaper{};
    if (CPrinterDriver* pdf = Delegate(name)) {
        pdf->SelectPrinter(name);
    } else if (const QueueDescription* queue = Queue(name); queue && !queue->papers.isEmpty()) {
        const QueuePaper& standard = queue->papers[queue->defaultPaper];
        // The zero width and length are placeholders: Accept finds the paper by its number and
        // fills in the listed size.
        m_paper = Accept(*queue, PrinterPaper{0, 0, standard.code, 1, 1}).paper;
    }
}

int CPrinterCatalog::OrientationCapability(const QString& name)
{
    if (IsPdfProgramPrinter(name))
        return m_pdfWriter ? m_pdfWriter->OrientationCapability(name) : 0;
    const QueueDescription* queue = Queue(name);
    return queue ? queue->landscapeTurn : 0;
}

// Starts from a copy of the request, so fields other than size and number, such as the
// orientation, pass through unchanged. Sizes are treated as portrait throughout; DeviceCaps does
// the turning.
AcceptedPaper CPrinterCatalog::Accept(const QueueDescription& queue, const PrinterPaper& paper)
{
    AcceptedPaper accepted{paper, {}, {}, {}};
    auto on = [&](const QueuePaper& listed) {
        accepted.media = listed.media;
        accepted.sizePt = listed.sizePt;
        accepted.bands = listed.bands;
    };
    auto take = [&](const QueuePaper& listed) {
        on(listed);
        accepted.paper.sizeCode = listed.code;
        accepted.paper.width = Tenths(listed.sizePt.width());
        accepted.paper.length = Tenths(listed.sizePt.height());
    };
    // Numbered papers come this way on any queue, user sizes only where the queue takes none and a
    // listed paper has to stand in.
    if (paper.sizeCode != kUserDefinedPaper || !queue.userSizes) {
        const QSizeF wanted(Points(paper.width), Points(paper.length));
        const QueuePaper* best = nullptr;
        for (const QueuePaper& listed : queue.papers) {
            if (paper.sizeCode != kUserDefinedPaper) {
                if (listed.code == paper.sizeCode) {
                    best = &listed;
                    // NumberPapers keeps numbers unique within a queue, so the first match is the
                    // only one.
                    break;
                }
            } else if (listed.sizePt.width() + kSameSizePt >= wanted.width() &&
                       listed.sizePt.height() + kSameSizePt >= wanted.height() &&
                       (!best || Area(listed.sizePt) < Area(best->sizePt))) {
                // The millimetre of slack lets a 2105 x 2970 request, 596.7 points wide, still fit
                // an A4 listed as 595. Of papers with equal area the first listed wins, because
                // the comparison is strict.
                best = &listed;  // the smallest listed paper that holds the user size
            }
        }
        // No paper holds the size, so the one with the largest area is taken.
        if (!best && paper.sizeCode == kUserDefinedPaper) {
            for (const QueuePaper& listed : queue.papers)
                if (!best || Area(listed.sizePt) > Area(best->sizePt))
                    best = &listed;
        }
        // Reached with no paper found only for a number the queue does not list. A queue without
        // papers returns the request with an empty size, which DeviceCaps turns into no answer.
        if (!best && !queue.papers.isEmpty())
            best = &queue.papers[queue.defaultPaper];
        if (best)
            take(*best);
        return accepted;
    }
    // A user size within the queue's range.
    auto clip = [](int tenths, double low, double high) {
        // Limits are rounded inwards, down for the upper and up for the lower, so the clipped
        // value stays within the range. The 1e-6 keeps floating-point noise from costing a tenth:
        // the plotter's 1189 mm must give 11890, even if the division comes out just below it. A
        // width of 12000 becomes 11890 there, one of 50 becomes 100.
        const double pt = Points(tenths);
        return pt > high ? int(std::floor(high / kPointsPerTenth + 1e-6))
             : pt < low  ? int(std::ceil(low / kPointsPerTenth - 1e-6))
                         : tenths;
    };
    accepted.paper.width = clip(paper.width, queue.minUserSizePt.width(), queue.maxUserSizePt.width());
    accepted.paper.length = clip(paper.length, queue.minUserSizePt.height(), queue.maxUserSizePt.height());
    accepted.sizePt = QSizeF(Points(accepted.paper.width), Points(accepted.paper.length));
    // Uses the clipped size: 2100 x 3050 gives "Custom.210x305mm".
    accepted.media = QStringLiteral("Custom.%1x%2mm")
                         .arg(MillimetreText(accepted.paper.width), MillimetreText(accepted.paper.length));
    accepted.bands = queue.userSizeBands;
    // Only the media and the bands come from the listed paper. The number stays that of a user
    // size and the size stays as requested, so 2105 x 2970 on an A4 queue prints on A4 media but
    // is still reported as 2105 wide.
    for (const QueuePaper& listed : queue.papers)
        if (std::abs(listed.sizePt.width() - accepted.sizePt.width()) <= kSameSizePt &&
            std::abs(listed.sizePt.height() - accepted.sizePt.height()) <= kSameSizePt) {
            accepted.media = listed.media;  // as CUPS does: a user size of a listed paper's size is that paper
            accepted.bands = listed.bands;
            break;
        }
    return accepted;
}

std::optional<PrinterDeviceCaps> CPrinterCatalog::DeviceCaps(const QString& name, const PrinterPaper& paper)
{
    if (IsPdfProgramPrinter(name))
        return m_pdfWriter ? m_pdfWriter->DeviceCaps(name, paper) : std::nullopt;
    const QueueDescription* queue = Queue(name);
    if (!queue)
        return std::nullopt;
    const AcceptedPaper accepted = Accept(*queue, paper);
    if (accepted.sizePt.isEmpty())
        return std::nullopt;
    QSizeF size = accepted.sizePt;
    PaperBands b = accepted.bands;  // left, bottom, right, top of the page as the device holds it
    // Accept worked on the portrait page, so for landscape both the size and the bands must turn.
    // The right side is built in full before it is assigned, so the old bands are still intact
    // while they are read.
    if (paper.orientation == 2) {
        size.transpose();
        // Turned by 90° counter-clockwise the paper's top edge becomes the page's left; by 270° its bottom.
        b = queue->landscapeTurn == 90 ? PaperBands{b.top, b.left, b.bottom, b.right}
                                       : PaperBands{b.bottom, b.right, b.top, b.left};
    }
    // Device dots per point. At 600 dpi, k is 8.33: a 595 point width gives about 4958 dots, and a
    // left band of 18 points puts the printable area 150 dots in.
    const double k = queue->dpi / 72;
    return PrinterDeviceCaps{size.width() * k,  (size.width() - b.left - b.right) * k,
                             size.height() * k, (size.height() - b.top - b.bottom) * k,
                             b.left * k,        b.top * k,
                             queue->dpi,        queue->dpi};
}

QSize CPrinterCatalog::LargestPaper(const QString& name)
{
    if (IsPdfProgramPrinter(name))
        return m_pdfWriter ? m_pdfWriter->LargestPaper(name) : QSize();
    const QueueDescription* queue = Queue(name);
    if (!queue)
        return {};
    QSizeF largest = queue->userSizes ? queue->maxUserSizePt : QSizeF(0, 0);
    // Width and length grow separately, so the result is a bounding size that need not be a real
    // paper: 2970 x 4200 and 2794 x 4318 together give 2970 x 4318.
    for (const QueuePaper& listed : queue->papers)
        largest = largest.expandedTo(listed.sizePt);
    return {Tenths(largest.width()), Tenths(largest.height())};
}

QSize CPrinterCatalog::SmallestPaper(const QString& name)
{
    if (IsPdfProgramPrinter(name))
        return m_pdfWriter ? m_pdfWriter->SmallestPaper(name) : QSize();
    const QueueDescription* queue = Queue(name);
    if (!queue)
        return {};
    // Starts without a value because a zero size would win every comparison. As in LargestPaper,
    // width and length are taken separately.
    std::optional<QSizeF> smallest;
    if (queue->userSizes)
        smallest = queue->minUserSizePt;
    for (const QueuePaper& listed : queue->papers)
        smallest = smallest ? smallest->boundedTo(listed.sizePt) : listed.sizePt;
    return smallest ? QSize(Tenths(smallest->width()), Tenths(smallest->height())) : QSize();
}

PrinterPaper CPrinterCatalog::MergePaper(const PrinterPaper& paper)
{
    if (!m_selected) {
        const QString standard = m_queues->DefaultQueue();
        if (standard.isEmpty())
            return paper;  // no printer to merge with (callers ask HasDefaultPrinter first)
        // Sets m_selected, so later calls skip the lookup and keep this printer even if the
        // server's default changes.
        SelectPrinter(standard);
    }
    if (IsPdfProgramPrinter(m_current)) {
        if (m_pdfWriter)
            m_paper = m_pdfWriter->MergePaper(paper);
        // Without a writer the paper left by SelectPrinter is returned and the request has no
        // effect.
        return m_paper;
    }
    const QueueDescription* queue = Queue(m_current);
    // Queue answers from its cache, so a vanished printer is noticed only once its entry has been
    // dropped. m_paper then keeps the last accepted paper.
    if (!queue)
        return paper;  // the printer went away: nothing to merge against
    m_paper = Accept(*queue, paper).paper;
    return m_paper;
}

int CPrinterCatalog::CupsPrintQuality(int quality)
{
    return quality == 0 ? 5 : quality == 2 ? 3 : 4;
}

std::optional<QString> CPrinterCatalog::Port(const QString& name)
{
    if (CPrinterDriver* pdf = Delegate(name))
        return pdf->Port(name);
    const QueueDescription* queue = Queue(name);
    // An empty string means an open queue without a device URI; no value means the printer cannot
    // be opened.
    return queue ? std::optional<QString>(queue->deviceUri) : std::nullopt;
}

std::optional<QList<PrinterPaperEntry>> CPrinterCatalog::Papers(const QString& name)
{
    if (CPrinterDriver* pdf = Delegate(name))
        return pdf->Papers(name);
    const QueueDescription* queue = Queue(name);
    if (!queue)
        return std::nullopt;
    QList<PrinterPaperEntry> papers;
    for (const QueuePaper& paper : queue->papers)
        papers.append(Entry(paper));
    return papers;
}

std::optional<PrinterPaperEntry> CPrinterCatalog::DefaultPaper(const QString& name)
{
    if (CPrinterDriver* pdf = Delegate(name))
        return pdf->DefaultPaper(name);
    const QueueDescription* queue = Queue(name);
    // The reader lets through a queue that takes user sizes but lists no paper; defaultPaper would
    // then index an empty list.
    if (!queue || queue->papers.isEmpty())
        return std::nullopt;
    return Entry(queue->papers[queue->defaultPaper]);
}

std::optional<QList<PrinterOption>> CPrinterCatalog::Options(const QString& name)
{
    if (CPrinterDriver* pdf = Delegate(name))
        return pdf->Options(name);
    const QueueDescription* queue = Queue(name);
    if (!queue || queue->papers.isEmpty())
        return std::nullopt;
    // OptionsOf leaves the paper out, so the setting is put together here from the queue's papers:
    // the media name is the value, the display name its text.
    PrinterOption paper{QStringLiteral("PageSize"), QStringLiteral("PageSize"), {},
                        queue->papers[queue->defaultPaper].media};
    for (const QueuePaper& listed : queue->papers)
        paper.choices.append({listed.media, Entry(listed).name});
    return QList<PrinterOption>{paper} + queue->options;
}

bool CPrinterCatalog::SetUserOptions(const QString& name, const QMap<QString, QString>& choices, QString& error)
{
    if (CPrinterDriver* pdf = Delegate(name))
        return pdf->SetUserOptions(name, choices, error);
    const std::optional<QList<PrinterOption>> options = Options(name);
    if (!options) {
        error = QStringLiteral("%1 cannot be opened").arg(name);
        return false;
    }
    // All choices are checked before anything is written, so one bad entry leaves the stored
    // options as they were. PageSize passes the same check, because Options lists it with the
    // rest.
    for (auto it = choices.begin(); it != choices.end(); ++it) {
        const auto option = std::find_if(options->begin(), options->end(),
                                         [&](const PrinterOption& o) { return o.keyword == it.key(); });
        const bool offered = option != options->end()
                             && std::any_of(option->choices.begin(), option->choices.end(),
                                            [&](const auto& choice) { return choice.first == it.value(); });
        if (!offered) {
            error = QStringLiteral("%1=%2 is no setting of %3").arg(it.key(), it.value(), name);
            return false;
        }
    }
    if (!useroptions::Write(name, choices, error))
        return false;
    m_read.remove(name);  // read again with the new options laid over
    return true;
}

QMap<QString, QString> CPrinterCatalog::JobOptions(const QString& name)
{
    QMap<QString, QString> job;
    const QueueDescription* queue = Queue(name);
    if (!queue)
        return job;
    const QMap<QString, QString> kept = useroptions::Read(name);
    // A stored choice goes into the job only while it equals the choice in the cached description;
    // one that differs is left out.
    for (const PrinterOption& option : queue->options)  // the queue's own settings: the paper is not one
        if (kept.value(option.keyword) == option.choice)
            job.insert(option.keyword, option.choice);
    return job;
}
