/*
 * Keeps a printer, its paper list and the chosen paper in step while the printer or the paper
 * changes. The public fields are the shared state, and the paper's id, name and size are meant to
 * change together. SelectPrinter() has to name the printer, and the stored paper id and size have
 * to be set, before SettlePaper() checks them and fills the list. After that ChoosePrinter() and
 * SelectPaper() follow the user; SelectPaper() takes an index into the rows FillPaperList() last
 * built.
 */
#include "vantrel/settings/PrinterSelection.h"

#include "vantrel/settings/LengthField.h"
#include "vantrel/settings/PaperQueries.h"

#include <QCollator>
#include <algorithm>

QString CPrinterSelection::NoneText() { return QStringLiteral("<无>"); }

QStringList CPrinterSelection::SortedPrinters(const QStringList& printers)
{
    QStringList sorted = printers;
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    std::sort(sorted.begin(), sorted.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return sorted;
}

QStringList CPrinterSelection::PdfPrinters(const QStringList& printers)
{
    QStringList pdf;
    for (const QString& name : printers)
        if (name.contains(QLatin1String("PDF"), Qt::CaseInsensitive))
            pdf.append(name);
    return pdf;
}

int CPrinterSelection::FindByPrefix(const QStringList& entries, const QString& name)
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].startsWith(name, Qt::CaseInsensitive))
            return i;
    return -1;
}

// The sign is accepted only at index 0 and a second point fails, so "-.5" passes while "1-" and
// "1.2.3" do not.
bool CPrinterSelection::IsNumberText(const QString& text)
{
    int points = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'+' || c == u'-') {
            if (i != 0)
                return false;
        } else if (c == u'.') {
            if (++points > 1)
                return false;
        } else if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

QStringList CPrinterSelection::SelectPrinter(const QString& configured, const QStringList& printers,
                                             const QString& systemDefault, int& selected)
{
    QStringList shown = SortedPrinters(printers);
    m_strPrinter = configured;
    // The empty name needs its own test: every entry starts with an empty text, so FindByPrefix
    // would match the first printer.
    if (m_strPrinter.isEmpty() || FindByPrefix(shown, m_strPrinter) < 0)
        m_strPrinter = systemDefault;
    if (m_strPrinter.isEmpty()) {
        shown.append(NoneText());
        selected = int(shown.size()) - 1;
        return shown;
    }
    // The index counts in the sorted list returned here, not in the caller's order. A prefix is
    // replaced by the full entry, so "plotter" becomes "Plotter A"; a system default that is not
    // in the list stays as the name with an index of -1.
    selected = FindByPrefix(shown, m_strPrinter);
    if (selected >= 0)
        m_strPrinter = shown[selected];
    return shown;
}

void CPrinterSelection::SettlePaper()
{
    // A stored paper turned sideways is put upright, never squared.
    if (m_nWidth > m_nLength)
        std::swap(m_nWidth, m_nLength);
    // A listed paper whose stored size differs from the printer's own size for that id is replaced
    // by the nearest one. A custom paper with both sides set skips both branches and keeps its
    // size; a zero side on any paper leads to the printer's default.
    if (m_nWidth != 0 && m_nLength != 0 && m_nPaperId != kUserDefinedPaper) {
        const PrinterPaperEntry listed = paperquery::LookupPaperById(m_strPrinter, m_nPaperId);
        m_strPaperName = listed.name;
        if (listed.width != m_nWidth || listed.length != m_nLength) {
            PrinterPaperEntry nearest{m_nPaperId, m_strPaperName, m_nWidth, m_nLength};
            paperquery::FindNearestPaper(m_strPrinter, m_nWidth, m_nLength, nearest);
            m_nPaperId = nearest.id;
            m_nWidth = nearest.width;
            m_nLength = nearest.length;
        }
    } else if (m_nWidth == 0 || m_nLength == 0) {
        PrinterPaperEntry standard{m_nPaperId, m_strPaperName, m_nWidth, m_nLength};
        paperquery::GetDefaultPaper(m_strPrinter, standard);
        m_nPaperId = standard.id;
        m_nWidth = standard.width;
        m_nLength = standard.length;
    }
    // Passing false keeps a stored custom size instead of replacing it with the printer's largest.
    // The fill also sets the paper name to match an id changed above.
    FillPaperList(false);
}

// The query works in millimetres and the fields in tenths, so 914.46 becomes 9144 with the rest
// cut off.
void CPrinterSelection::TakeMaxCustomSize()
{
    double width = 0, length = 0;
    paperquery::GetMaxCustomPaper(m_strPrinter, width, length);  // width not above length
    m_nWidth = TruncatedInt(width * 10);
    m_nLength = TruncatedInt(length * 10);
}

void CPrinterSelection::FillPaperList(bool preset)
{
    m_papers.clear();
    m_nSelectedPaper = -1;
    // Without a port the list is the single NoneText() row, and the paper fields are cleared to
    // match it.
    if (!paperquery::GetPrinterPort(m_strPrinter)) {
        m_papers.append({0, NoneText(), 0, 0});
        m_nSelectedPaper = 0;
        m_nPaperId = 0;
        m_strPaperName.clear();
        m_nWidth = m_nLength = 0;
        return;
    }
    m_papers = paperquery::PaperChoices(m_strPrinter);
    // The last row is the custom paper, so the search stops before it and that position doubles as
    // "not found". This needs PaperChoices to return at least one row.
    const auto matched = std::find_if(m_papers.cbegin(), m_papers.cend() - 1,
                                      [&](const PrinterPaperEntry& p) { return p.id == m_nPaperId; });
    const bool listed = matched != m_papers.cend() - 1;
    if (listed)
        m_strPaperName = matched->name;
    if (listed && matched->width == m_nWidth && matched->length == m_nLength) {
        m_nSelectedPaper = int(matched - m_papers.cbegin());
    } else if (m_nPaperId == kUserDefinedPaper) {
        m_nSelectedPaper = int(m_papers.size()) - 1;
        m_strPaperName = m_papers.last().name;
        if (preset)
            TakeMaxCustomSize();
    } else {
        // Reached when the id is not listed or its size differs: the nearest paper is looked up by
        // size, and its row supplies id, name and size together. An id of 0, or one without a row,
        // falls back to the first row.
        PrinterPaperEntry nearest{m_nPaperId, m_strPaperName, m_nWidth, m_nLength};
        paperquery::FindNearestPaper(m_strPrinter, m_nWidth, m_nLength, nearest);
        const auto found = std::find_if(m_papers.cbegin(), m_papers.cend(),
                                        [&](const PrinterPaperEntry& p) { return p.id == nearest.id; });
        // This must stay a reference into m_papers, because the next line gets the row index from
        // its address.
        const PrinterPaperEntry& chosen = found != m_papers.cend() && nearest.id != 0 ? *found : m_papers.first();
        m_nSelectedPaper = int(&chosen - m_papers.constData());
        m_nPaperId = chosen.id;
        m_strPaperName = chosen.name;
        m_nWidth = chosen.width;
        m_nLength = chosen.length;
    }
}

bool CPrinterSelection::ChoosePrinter(const QString& text)
{
    if (text.isEmpty() || text == NoneText()) {
        m_strPrinter.clear();
        return false;
    }
    m_strPrinter = text;
    // A custom paper skips this step; the fill below finds its row and, with true passed, gives it
    // the new printer's largest size.
    if (m_nPaperId != kUserDefinedPaper)
        KeepOrDefaultPaper();
    FillPaperList(true);
    return true;
}

// On another printer the paper stays when that printer has a paper of its size (its own id preferred), else
// the printer's default paper is taken; never the paper nearest to an unset size.
void CPrinterSelection::KeepOrDefaultPaper()
{
    const QList<PrinterPaperEntry> papers = paperquery::PaperChoices(m_strPrinter);
    const auto sameSize = [&](const PrinterPaperEntry& p) {
        // The width test keeps an unset size of 0 x 0 from matching an entry that has no size
        // either.
        return p.id != kUserDefinedPaper && p.width == m_nWidth && p.length == m_nLength && m_nWidth > 0;
    };
    // The same id is tried first because several papers may share one size; only then does any
    // paper of that size do.
    auto kept = std::find_if(papers.cbegin(), papers.cend(),
                             [&](const PrinterPaperEntry& p) { return p.id == m_nPaperId && sameSize(p); });
    if (kept == papers.cend())
        kept = std::find_if(papers.cbegin(), papers.cend(), sameSize);
    // When the default paper cannot be had either, the fields stay as they were and
    // FillPaperList() settles them against the new list.
    PrinterPaperEntry paper{0, QString(), 0, 0};
    if (kept != papers.cend())
        paper = *kept;
    else if (!paperquery::GetDefaultPaper(m_strPrinter, paper))
        return;
    m_nPaperId = paper.id;
    m_strPaperName = paper.name;
    m_nWidth = paper.width;
    m_nLength = paper.length;
}

void CPrinterSelection::SelectPaper(int index)
{
    // An index outside the list clears only the name; the selected row, id and size stay.
    if (index < 0 || index >= m_papers.size()) {
        m_strPaperName.clear();
        return;
    }
    m_nSelectedPaper = index;
    m_strPaperName = m_papers[index].name;
    m_nPaperId = m_papers[index].id;
    if (m_nPaperId == kUserDefinedPaper) {
        TakeMaxCustomSize();
    } else {
        // The size is looked up again by id, not taken from the row.
        const PrinterPaperEntry listed = paperquery::LookupPaperById(m_strPrinter, m_nPaperId);
        m_nWidth = listed.width;
        m_nLength = listed.length;
    }
}

bool CPrinterSelection::SizeEditable() const
{
    // The test goes by name, not by id, so code that changes m_nPaperId must set m_strPaperName as
    // well, or the size fields would be enabled for the wrong paper.
    return m_strPaperName.compare(paperquery::MaxCustomPaperName(), Qt::CaseInsensitive) == 0;
}
