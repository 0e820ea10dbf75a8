/*
 * Builds the printer catalog's view of a CUPS destination. Read finds the destination by name and
 * then takes one of two paths: the PPD when the server hands one out, otherwise the media the
 * destination reports over IPP. Both paths first collect the papers without numbers and let
 * NumberPapers assign them once the list is complete. The CUPS calls go through the CupsLibrary
 * table, whose Get can return null, so the reader's methods test it before anything else and the
 * helpers take it as a reference. Text is copied into QStrings, so a finished description holds on
 * to no CUPS memory.
 */
#include "vantrel/print/cups/CupsQueue.h"

#include "vantrel/print/cups/PaperForms.h"

#include "vantrel/print/cups/CupsLibrary.h"

#include <QFile>
#include <memory>

namespace {

// Queues come only from a loaded library.
struct DestDeleter {
    void operator()(cups_dest_t* dest) const { CupsLibrary::Get()->cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

// Closing the PPD frees its sizes, options and attributes together, so pointers taken from it in
// FromPpd and OptionsOf must not outlive the call.
struct PpdDeleter {
    void operator()(ppd_file_t* ppd) const { CupsLibrary::Get()->ppdClose(ppd); }
};

DestPtr NamedDest(const CupsLibrary& cups, const char* name)
{
    return DestPtr(cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, name, nullptr));
}

// Sizes are matched in millimetres because the forms are kept so: a PPD's A4 of 595 x 842 points
// is about 209.9 x 297.0 mm and gets 9. A size of no form at index 4 gets 512 + 4 = 516.
int CodeOf(const QSizeF& sizePt, int index)
{
    const PaperForm* form = PaperFormBySize(sizePt / kPointsPerMillimetre);
    return form ? form->code : kFirstUnnumberedPaper + index;
}

QString TextOr(const char* text, const char* keyword) { return QString::fromUtf8(text && *text ? text : keyword); }

// The PPD's settings with their defaults; the paper is the queue's papers, the custom size a paper of its own.
QList<PrinterOption> OptionsOf(const CupsLibrary& cups, ppd_file_t& ppd)
{
    QList<PrinterOption> options;
    for (ppd_option_t* option = cups.ppdFirstOption(&ppd); option; option = cups.ppdNextOption(&ppd)) {
        // Both keywords choose the paper, which the description carries in its own list; keeping
        // them here would offer the paper twice.
        if (qstrcmp(option->keyword, "PageSize") == 0 || qstrcmp(option->keyword, "PageRegion") == 0)
            continue;
        PrinterOption setting{QString::fromUtf8(option->keyword), TextOr(option->text, option->keyword), {},
                              QString::fromUtf8(option->defchoice)};
        for (int i = 0; i < option->num_choices; ++i)
            if (const ppd_choice_t& choice = option->choices[i]; qstrcmp(choice.choice, "Custom") != 0)
                setting.choices.append({QString::fromUtf8(choice.choice), TextOr(choice.text, choice.choice)});
        // An option whose sole choice was the custom one has nothing left to pick from and is
        // dropped.
        if (!setting.choices.isEmpty())
            options.append(setting);
    }
    return options;
}

QueueDescription FromPpd(const CupsLibrary& cups, ppd_file_t& ppd)
{
    // Must come before ppdPageSize below, which with a null name returns the size that is marked;
    // with nothing marked the default would stay at the first paper.
    cups.ppdMarkDefaults(&ppd);
    QueueDescription queue;
    const ppd_size_t* marked = cups.ppdPageSize(&ppd, nullptr);
    ppd_option_t* pageSize = cups.ppdFindOption(&ppd, "PageSize");
    for (int i = 0; i < ppd.num_sizes; ++i) {
        const ppd_size_t& size = ppd.sizes[i];
        if (qstrncmp(size.name, "Custom", 6) == 0)
            continue;
        // The list's length before the append is the index this paper is about to get. It can
        // differ from i, since custom entries are skipped.
        if (marked && qstrcmp(marked->name, size.name) == 0)
            queue.defaultPaper = int(queue.papers.size());
        // The size record has no text for users; that sits in the PageSize choice of the same
        // name. Without one the name stays empty and the media name is shown instead.
        const ppd_choice_t* choice = pageSize ? cups.ppdFindChoice(pageSize, size.name) : nullptr;
        // The PPD gives the printable area's right and top as coordinates from the lower left
        // corner, while the bands are widths. On a 595 x 842 page with right 577 and top 824, both
        // bands are 18 points.
        queue.papers.append({0, QString::fromUtf8(size.name), QSizeF(size.width, size.length),
                             {size.left, size.bottom, size.width - size.right, size.length - size.top},
                             choice ? QString::fromUtf8(choice->text) : QString()});
    }
    NumberPapers(queue.papers);
    queue.userSizes = ppd.variable_sizes != 0;
    queue.minUserSizePt = QSizeF(ppd.custom_min[0], ppd.custom_min[1]);
    queue.maxUserSizePt = QSizeF(ppd.custom_max[0], ppd.custom_max[1]);
    // Unlike the sizes above, these are already band widths and need no subtraction.
    queue.userSizeBands = {ppd.custom_margins[0], ppd.custom_margins[1], ppd.custom_margins[2],
                           ppd.custom_margins[3]};
    const ppd_attr_t* turn = cups.ppdFindAttr(&ppd, "LandscapeOrientation", nullptr);
    // Only Minus90 gives 270; a missing attribute or another value gives 90.
    queue.landscapeTurn = turn && turn->value && qstrcmp(turn->value, "Minus90") == 0 ? 270 : 90;
    if (const ppd_attr_t* resolution = cups.ppdFindAttr(&ppd, "DefaultResolution", nullptr);
        resolution && resolution->value) {
        // atoi stops at the first character that is no digit, so "600x1200dpi" gives 600. Text
        // without a leading number gives 0, and the description keeps its preset resolution.
        const int dpi = atoi(resolution->value);
        if (dpi > 0)
            queue.dpi = dpi;
    }
    queue.options = OptionsOf(cups, ppd);
    return queue;
}

// A queue without a PPD: its media with their margins (hundredths of a millimetre) from IPP.
QueueDescription FromIpp(const CupsLibrary& cups, cups_dest_t& dest)
{
    QueueDescription queue;
    cups_dinfo_t* info = cups.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, &dest);
    if (!info)
        return StandardFormsQueue(9);
    const int count = cups.cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, &dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
    // Points in a hundredth of a millimetre: an A4 width of 21000 becomes about 595.3 points. The
    // IPP margins are band widths already and are only scaled.
    const double pt = kPointsPerMillimetre / 100;
    for (int i = 0; i < count; ++i) {
        cups_size_t size;
        if (!cups.cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, &dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            continue;
        queue.papers.append({0, QString::fromUtf8(size.media), QSizeF(size.width * pt, size.length * pt),
                             {size.left * pt, size.bottom * pt, size.right * pt, size.top * pt}, QString()});
    }
    // The default is found by media name among the papers gathered above, so this has to follow
    // the loop; when no name matches, the first paper remains the default.
    cups_size_t standard;
    if (cups.cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, &dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &standard))
        for (int i = 0; i < queue.papers.size(); ++i)
            if (queue.papers[i].media == QString::fromUtf8(standard.media))
                queue.defaultPaper = i;
    NumberPapers(queue.papers);
    // The destination info is released by hand, so a return added between its null check and this
    // line would leak it.
    cups.cupsFreeDestInfo(info);
    return queue.papers.isEmpty() ? StandardFormsQueue(9) : queue;
}

}  // namespace

// Numbers go to the first paper of each form; a later paper of the same size (a borderless variant) keeps
// a number of its own.
void NumberPapers(QList<QueuePaper>& papers)
{
    // Clashes are looked for among earlier papers only, so the first of a form keeps the form's
    // number. With A4 at index 0 and borderless A4 at index 1, the codes are 9 and 513. The
    // substitutes cannot clash in turn: form numbers lie below 512 and each index occurs once.
    for (int i = 0; i < papers.size(); ++i) {
        papers[i].code = CodeOf(papers[i].sizePt, i);
        for (int j = 0; j < i; ++j)
            if (papers[j].code == papers[i].code)
                papers[i].code = kFirstUnnumberedPaper + i;
    }
}

// The numbers come straight from the table, so NumberPapers is not needed. A default code that is
// in no form leaves the first form as the default.
QueueDescription StandardFormsQueue(int defaultCode)
{
    QueueDescription queue;
    for (const PaperForm& form : PaperForms()) {
        if (form.code == defaultCode)
            queue.defaultPaper = int(queue.papers.size());
        queue.papers.append({form.code, QString::fromLatin1(form.pwgName),
                             QSizeF(form.widthMM, form.lengthMM) * kPointsPerMillimetre, {}, QString()});
    }
    return queue;
}

std::optional<QueueDescription> CCupsQueueReader::Read(const QString& name)
{
    const CupsLibrary* cups = CupsLibrary::Get();
    if (name.isEmpty() || !cups)
        return std::nullopt;
    const QByteArray utf8 = name.toUtf8();
    DestPtr dest = NamedDest(*cups, utf8.constData());
    if (!dest)
        return std::nullopt;
    QueueDescription queue;
    if (const char* file = cups->cupsGetPPD2(CUPS_HTTP_DEFAULT, utf8.constData())) {
        const QString path = QFile::decodeName(file);  // a temporary copy of the server's PPD
        std::unique_ptr<ppd_file_t, PpdDeleter> ppd(cups->ppdOpenFile(file));
        // ppdOpenFile has read the whole file by now, so the copy can go. Removing it before the
        // null check also clears away a PPD that could not be parsed.
        QFile::remove(path);
        if (!ppd)
            return std::nullopt;
        queue = FromPpd(*cups, *ppd);
    } else {
        queue = FromIpp(*cups, *dest);
    }
    if (queue.papers.isEmpty() && !queue.userSizes)
        return std::nullopt;  // nothing could be printed on it
    // The URI is an option of the destination, not of the PPD, which is why both paths share this
    // line; a destination without it leaves the URI empty.
    queue.deviceUri = QString::fromUtf8(cups->cupsGetOption("device-uri", dest->num_options, dest->options));
    return queue;
}

QString CCupsQueueReader::DefaultQueue()
{
    const CupsLibrary* cups = CupsLibrary::Get();
    if (!cups)
        return QString();
    // A null name asks CUPS for the default destination.
    const DestPtr dest = NamedDest(*cups, nullptr);
    return dest ? QString::fromUtf8(dest->name) : QString();
}

QStringList CCupsQueueReader::QueueNames()
{
    QStringList names;
    const CupsLibrary* cups = CupsLibrary::Get();
    if (!cups)
        return names;
    cups_dest_t* dests = nullptr;
    const int count = cups->cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance)  // an instance is a queue with saved options, not a printer of its own
            names.append(QString::fromUtf8(dests[i].name));
    cups->cupsFreeDests(count, dests);
    return names;
}
