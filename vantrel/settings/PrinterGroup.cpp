/*
 * Builds the printer part of the print settings: a group that offers either one printer with its
 * paper or a list of candidate papers, the print face that joins this group with layout, margins
 * and render options, and the PDF printer box. Load brings settings into the controls and Store
 * writes them back. The candidate list is the exception: the group keeps a pointer to the caller's
 * list and works on it directly. Load must therefore come first, and that list must outlive the
 * group's use of it.
 */
#include "vantrel/settings/PrinterGroup.h"

#include "platform/framework/ResourceString.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/DialogKit.h"
#include "vantrel/settings/OptionGroups.h"
#include "vantrel/settings/PaperQueries.h"
#include "vantrel/settings/PrinterPropertiesDlg.h"
#include "vantrel/settings/SetPageSizeDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The label in the group is fixed to this same size, so the drawing fits it without being cut.
constexpr int kPictureWidth = 137, kPictureHeight = 131;

// Pictures 341 (a roll unwinding) and 342 (a pile of single sheets).
QPixmap MediaPicture(bool roll)
{
    QPixmap picture(kPictureWidth, kPictureHeight);
    // A new pixmap has undefined contents until it is filled.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 1.5));
    if (roll) {
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(38, 30, 70, 88));
        painter.setBrush(QColor(220, 220, 220));
        painter.drawRect(QRectF(30, 10, 86, 28));
        painter.drawEllipse(QRectF(22, 10, 16, 28));
        painter.setBrush(Qt::gray);
        painter.drawEllipse(QRectF(108, 10, 16, 28));
    } else {
        painter.setBrush(Qt::white);
        // Drawn from back to front: sheet 3 at (48, 32) comes first and sheet 0 at (30, 14) last,
        // so each sheet leaves only the right and lower edges of the one behind it visible.
        for (int sheet = 3; sheet >= 0; --sheet)
            painter.drawRect(QRectF(30 + sheet * 6, 14 + sheet * 6, 66, 92));
    }
    return picture;
}

QTableWidgetItem* CentredItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    // Without the edit flag a double click opens no cell editor and is free to open the candidate
    // dialog.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

}  // namespace

// ---- candidate list ---------------------------------------------------------------------------------------

CCandidatePaperListCtrl::CCandidatePaperListCtrl(bool mediaColumn) : m_mediaColumn(mediaColumn)
{
    dlgkit::Named(this, IDC);
    setColumnCount(mediaColumn ? 6 : 5);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(true);
    verticalHeader()->hide();
    setMinimumWidth(dlgkit::DluX(200));
    ShowHeaders(true);
}

void CCandidatePaperListCtrl::ShowHeaders(bool mm)
{
    QStringList headers{CResourceString(40043, "状态"), CResourceString(40044, "打印机"),
                        CResourceString(40045, "名称"),
                        mm ? CResourceString(40046, "宽(mm)") : CResourceString(40048, "宽(inch)"),
                        mm ? CResourceString(40047, "长(mm)") : CResourceString(40049, "长(inch)")};
    if (m_mediaColumn)
        headers << CResourceString(40050, "介质类型");
    setHorizontalHeaderLabels(headers);
    // The widths add up to 13 units with the media column and 11 without, out of 14. At a minimum
    // width of 420 a unit is 30 and the columns take 30, 90, 90, 60, 60 and 60, leaving 30 spare.
    const int unit = std::max(1, minimumWidth() / 14);
    const int widths[] = {unit, 3 * unit, 3 * unit, 2 * unit, 2 * unit, 2 * unit};
    for (int column = 0; column < columnCount(); ++column)
        setColumnWidth(column, widths[column]);
}

// Rebuilds the rows so that row n shows paper n, the pairing TakeChecks relies on. Ticks not yet
// taken into the list are lost here, so SetUnit and EditCandidates call TakeChecks first.
void CCandidatePaperListCtrl::Fill(const CCandidatePaperList& papers, bool mm)
{
    const QSignalBlocker quiet(this);  // filling is no edit
    ShowHeaders(mm);
    setRowCount(0);
    for (const CCandidatePaper& paper : papers.m_papers) {
        const int row = rowCount();
        insertRow(row);
        auto* state = new QTableWidgetItem;
        state->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        state->setCheckState(paper.m_bEnabled ? Qt::Checked : Qt::Unchecked);
        setItem(row, 0, state);
        setItem(row, 1, CentredItem(paper.m_strPrinterName));
        setItem(row, 2, CentredItem(paper.m_strPaperName));
        setItem(row, 3, CentredItem(CLengthField::Format(paper.m_nWidth, mm, lengthformat::kCandidate)));
        setItem(row, 4, CentredItem(CLengthField::Format(paper.m_nLength, mm, lengthformat::kCandidate)));
        if (m_mediaColumn)
            setItem(row, 5, CentredItem(paper.m_nMediaType ? CResourceString(40052, "单页纸")
                                                           : CResourceString(40051, "卷筒纸")));
    }
}

int CCandidatePaperListCtrl::TakeChecks(CCandidatePaperList& papers) const
{
    int checked = 0;
    // Rows and papers are paired by position, and the shorter of the two ends the loop. Three rows
    // with the first and third ticked set the flags to 1, 0, 1 and return 2.
    for (int row = 0; row < rowCount() && row < papers.m_papers.size(); ++row) {
        const bool on = item(row, 0)->checkState() == Qt::Checked;
        papers.m_papers[row].m_bEnabled = on ? 1 : 0;
        checked += on;
    }
    return checked;
}

// ---- printer group ----------------------------------------------------------------------------------------

CPrinterPaperGroup::CPrinterPaperGroup(bool withMedia)
    : QGroupBox(QStringLiteral("打印机/绘图仪")), m_withMedia(withMedia),
      m_single(dlgkit::Named(new QRadioButton(QStringLiteral("单台打印机")), IDC_SINGLE)),
      m_multiple(dlgkit::Named(new QRadioButton(QStringLiteral("多台打印机")), IDC_MULTIPLE)),
      m_picture(new QLabel), m_list(new CCandidatePaperListCtrl(withMedia)),
      m_settings(dlgkit::Button(QStringLiteral("打印机设置..."), IDC_SETTINGS))
{
    dlgkit::Named(this, IDC_GROUP);
    // The single printer's controls share one child widget, so SetMode can show or hide them in
    // one call.
    m_printerRows = BuildPrinterRows();
    m_picture->setFixedSize(kPictureWidth, kPictureHeight);
    auto* layout = new QGridLayout(this);
    auto* modes = new QHBoxLayout;
    modes->addWidget(m_single);
    modes->addWidget(m_multiple);
    modes->addStretch();
    layout->addLayout(modes, 0, 0);
    layout->addWidget(m_printerRows, 1, 0);
    layout->addWidget(m_picture, 0, 1, 2, 1, Qt::AlignTop | Qt::AlignRight);
    layout->addWidget(m_list, 2, 0, 1, 2);
    layout->addWidget(m_settings, 3, 0, 1, 2, Qt::AlignRight);
    connect(m_single, &QRadioButton::clicked, this, [this] { ChooseMode(0); });
    connect(m_multiple, &QRadioButton::clicked, this, [this] { ChooseMode(1); });
    connect(m_settings, &QPushButton::clicked, this, [this] { EditCandidates(); });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { EditCandidates(); });
    // This signal also reports changes made by code; Fill blocks it, so refilling the list does
    // not mark the group as edited.
    connect(m_list, &QTableWidget::itemChanged, this, [this] { m_edited = true; });  // a box ticked
}

QWidget* CPrinterPaperGroup::BuildPrinterRows()
{
    auto* rows = new QWidget;
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    m_printer = dlgkit::Named(new QComboBox, IDC_PRINTER);
    m_paper = dlgkit::Named(new QComboBox, IDC_PAPER);
    m_width = new CLengthEdit(IDC_WIDTH, lengthformat::kPaper);
    m_length = new CLengthEdit(IDC_LENGTH, lengthformat::kPaper);
    m_unit = dlgkit::Named(new QLabel, IDC_UNIT);
    QPushButton* properties = dlgkit::Button(QStringLiteral("属性..."), IDC_PROPERTIES);
    connect(properties, &QPushButton::clicked, this, [this] { EditProperties(); });
    grid->addWidget(new QLabel(QStringLiteral("名称：")), 0, 0);
    grid->addWidget(m_printer, 0, 1, 1, 4);
    grid->addWidget(properties, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("纸张：")), 1, 0);
    grid->addWidget(m_paper, 1, 1, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("宽：")), 2, 0);
    grid->addWidget(m_width, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("长：")), 2, 2);
    grid->addWidget(m_length, 2, 3);
    grid->addWidget(m_unit, 2, 4);
    if (m_withMedia) {
        // These two buttons exist only with media, so their use depends on m_withMedia, as in
        // Load. Radio buttons exclude each other within one parent: these belong to the rows
        // widget and the mode buttons to the group box, so the two pairs do not disturb each
        // other.
        m_roll = dlgkit::Named(new QRadioButton(QStringLiteral("卷筒纸")), IDC_ROLL);
        m_sheets = dlgkit::Named(new QRadioButton(QStringLiteral("单页纸")), IDC_SHEETS);
        grid->addWidget(m_roll, 3, 1);
        grid->addWidget(m_sheets, 3, 3);
        connect(m_roll, &QRadioButton::clicked, this, [this] { SetMedia(0); });
        connect(m_sheets, &QRadioButton::clicked, this, [this] { SetMedia(1); });
    }
    m_printer->setMinimumWidth(dlgkit::DluX(120));
    connect(m_printer, &QComboBox::activated, this, [this](int index) { OnPrinterChosen(index); });
    connect(m_paper, &QComboBox::activated, this, [this](int index) { OnPaperChosen(index); });
    // textEdited reports typing only, so sizes put into the fields by code bring up no message.
    connect(m_width, &QLineEdit::textEdited, this,
            [this] { CheckNumber(m_width, 40748, "请输入合理的宽度值！"); });
    connect(m_length, &QLineEdit::textEdited, this,
            [this] { CheckNumber(m_length, 40747, "请输入合理的长度值！"); });
    return rows;
}

// Fills the group from the settings and keeps the address of the list, which it may also extend.
// The stored paper has to be in the selection before SettlePaper, and the selection settled before
// the papers are shown and an empty list is started from it.
void CPrinterPaperGroup::Load(const CPrintSettingConfig& print, CCandidatePaperList& papers, bool mm)
{
    m_papers = &papers;
    m_mm = mm;
    m_media = print.m_nMediaType;
    m_selection.m_nPaperId = print.m_nPaperSizeCode;
    m_selection.m_nWidth = print.m_nPaperWidth;
    m_selection.m_nLength = print.m_nPaperLength;
    int selected = -1;
    m_printer->clear();
    m_printer->addItems(m_selection.SelectPrinter(print.m_strPrinterName, paperquery::PrinterNames(),
                                                  paperquery::DefaultPrinterName(), selected));
    m_printer->setCurrentIndex(selected);
    m_selection.SettlePaper();
    ShowPapers();
    if (m_withMedia)
        (m_media ? m_sheets : m_roll)->setChecked(true);
    // An empty list starts with the selected printer's paper; without a printer or a size there is none.
    const bool chosen = !m_selection.m_strPrinter.isEmpty() && m_selection.m_nWidth > 0 && m_selection.m_nLength > 0;
    if (papers.m_papers.isEmpty() && chosen) {
        // The paper goes into the caller's own list, so it is there even if the user changes
        // nothing, and it must be added before Fill to appear as a row.
        CCandidatePaper paper;
        paper.m_strPrinterName = m_selection.m_strPrinter;
        paper.m_nPaperId = m_selection.m_nPaperId;
        paper.m_strPaperName = m_selection.m_strPaperName;
        paper.m_nWidth = m_selection.m_nWidth;
        paper.m_nLength = m_selection.m_nLength;
        paper.m_nMediaType = 0;
        paper.m_bEnabled = 1;
        papers.m_papers.append(paper);
    }
    m_list->Fill(papers, mm);
    // Any nonzero stored mode counts as several printers. SetMode picks the picture by m_media, so
    // the media type must be loaded before this.
    SetMode(print.m_nPaperMode ? 1 : 0);
    // Comes last, so nothing done while loading counts as an edit by the user.
    m_edited = false;
}

// Replaces the size only: the chosen paper stays, and the group is not marked as edited.
void CPrinterPaperGroup::PresetSize(int width, int length)
{
    m_selection.m_nWidth = width;
    m_selection.m_nLength = length;
    ShowSize();
}

// ---- print face ------------------------------------------------------------------------------------------

CPrintFace::CPrintFace(bool pageSettings, CSideLengthFields* insets, LengthFormat marginFormat)
    : printer(new CPrinterPaperGroup(pageSettings)),
      plotFile(dlgkit::Named(new QCheckBox(QStringLiteral("生成PLT文件")), 1273)),
      layout(new CPrintLayoutGroup(pageSettings)),
      margins(new CPrintMarginGroup(pageSettings ? MarginIds{1533, 1534} : MarginIds{1055, 1056}, insets, marginFormat)),
      render(new CRenderOptionsGroup(renderids::kPrint))
{
    // SetMode calls this, also during the printer group's Load, so the margins learn the mode
    // before their own Load runs. The two pointers are copied, so the callback does not depend on
    // the face object itself.
    printer->onModeChanged = [printer = printer, margins = margins] { margins->SetSinglePrinter(printer->SinglePrinter()); };
}

void CPrintFace::Load(const CPrintSettingConfig& print, CCandidatePaperList& papers, bool mm)
{
    printer->Load(print, papers, mm);
    plotFile->setChecked(print.m_bPlotFile != 0);
    layout->Load(print, mm);
    margins->Load(print, mm);
    render->Load(RenderOptionsOf(print), mm);
}

void CPrintFace::SetUnit(bool mm)
{
    printer->SetUnit(mm);
    layout->SetUnit(mm);
    margins->SetUnit(mm);
    render->SetUnit(mm);
}

// Overwrites only the fields these controls stand for. Ticks in the candidate list are not among
// them; those reach the list through TakeChecks.
void CPrintFace::Store(CPrintSettingConfig& print, bool mm) const
{
    print.m_nUnit = mm ? 1 : 0;
    print.m_bPlotFile = plotFile->isChecked() ? 1 : 0;
    printer->Store(print);
    PutRenderOptions(render->Values(), print);
    layout->Store(print);
    margins->Store(print);
}

// ---- paper combo -------------------------------------------------------------------------------------------

void ShowPaperChoices(QComboBox& combo, const CPrinterSelection& selection)
{
    combo.clear();
    // The rows follow the order of the selection's papers, so a row picked in the box can go
    // straight to SelectPaper.
    for (const PrinterPaperEntry& paper : selection.m_papers)
        combo.addItem(paper.name, paper.id);
    combo.setCurrentIndex(selection.m_nSelectedPaper);
}

void CPrinterPaperGroup::ShowPapers()
{
    ShowPaperChoices(*m_paper, m_selection);
    ShowSize();
}

// Overwrites the fields with the selection's size. A typed size lives only in the fields and never
// enters the selection, so it is lost whenever this runs.
void CPrinterPaperGroup::ShowSize()
{
    m_width->Show(m_selection.m_nWidth, m_mm);
    m_length->Show(m_selection.m_nLength, m_mm);
    m_unit->setText(UnitText(m_mm));
    const bool editable = m_selection.SizeEditable();
    m_width->setEnabled(editable);
    m_length->setEnabled(editable);
}

void CPrinterPaperGroup::OnPrinterChosen(int index)
{
    // Marked before the choice is tried, so the group counts as edited even when the selection
    // reports no change.
    m_edited = true;
    if (m_selection.ChoosePrinter(m_printer->itemText(index)))
        ShowPapers();
}

void CPrinterPaperGroup::OnPaperChosen(int index)
{
    m_edited = true;
    m_selection.SelectPaper(index);
    ShowSize();
}

// The printer's properties: the paper shown is the group's; a paper chosen there becomes the group's.
void CPrinterPaperGroup::EditProperties()
{
    const QString printer = m_selection.m_strPrinter;
    const std::optional<QList<PrinterOption>> options = paperquery::PrinterOptions(printer);
    if (!options)
        return;  // a printer that cannot be opened: the step ends without a word
    // The "PageSize" choices are the printer's papers, in the order of its paper choices.
    const QList<PrinterPaperEntry> papers = paperquery::PaperChoices(printer);
    // Gives the position in the printer's list, or -1 when the id is not there: with ids 9, 8 and
    // 256, id 8 gives 1 and id 5 gives -1.
    const auto paperAt = [&](int id) {
        const auto it = std::find_if(papers.begin(), papers.end(), [id](const PrinterPaperEntry& p) { return p.id == id; });
        return it == papers.end() ? -1 : int(it - papers.begin());
    };
    // The options had a value, which they get only through the installed services, so the services
    // pointer needs no test here.
    CPrinterPropertiesDlg dialog(PrinterPaperServices()->Driver(), printer, *options, paperAt(m_selection.m_nPaperId), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int chosen = dialog.PaperIndex();
    // Choosing the paper already in force ends here too, so a size typed for it stays in the
    // fields.
    if (chosen < 0 || chosen >= papers.size() || papers[chosen].id == m_selection.m_nPaperId)
        return;
    // The dialog's index counts in the list fetched above, while the group's box counts in the
    // selection's own list, so the paper is matched by id.
    const auto listed = std::find_if(m_selection.m_papers.begin(), m_selection.m_papers.end(),
                                     [&](const PrinterPaperEntry& p) { return p.id == papers[chosen].id; });
    // A paper missing from the selection's list falls back to its first entry.
    const int index = listed == m_selection.m_papers.end() ? 0 : int(listed - m_selection.m_papers.begin());
    m_selection.SelectPaper(index);
    // Setting the index in code does not raise activated, so the selection, the edit mark and the
    // size are updated by hand around it.
    m_paper->setCurrentIndex(index);
    m_edited = true;
    ShowSize();
}

// Only tells the user: the text stays as typed and counts as an edit. Refusing a size is left to
// CheckPaperSize.
void CPrinterPaperGroup::CheckNumber(CLengthEdit* field, int messageId, const char* message)
{
    m_edited = true;
    if (!CPrinterSelection::IsNumberText(field->text()))
        sys::prompts().messageBox(CResourceString(messageId, message), QString(), sys::MB_OK);
}

void CPrinterPaperGroup::SetUnit(bool mm)
{
    m_mm = mm;
    m_width->SetUnit(mm);
    m_length->SetUnit(mm);
    m_unit->setText(UnitText(mm));
    if (m_papers) {
        // Fill builds the rows anew from the list, so the ticks must be taken into it first.
        // Before the first Load there is no list and only the fields change their unit.
        TakeChecks();
        m_list->Fill(*m_papers, mm);
    }
}

// Brings the controls in line with the mode without marking an edit, because Load uses it as well;
// ChooseMode and SetMedia add the mark for the user's clicks.
void CPrinterPaperGroup::SetMode(int mode)
{
    m_mode = mode;
    (mode ? m_multiple : m_single)->setChecked(true);
    m_printerRows->setVisible(mode == 0);
    m_list->setVisible(mode != 0);
    m_settings->setVisible(mode != 0);
    // An empty pixmap clears the label when there is no picture to show, as with several printers.
    m_picture->setPixmap(ShownPicture() ? MediaPicture(ShownPicture() == kRollPicture) : QPixmap());
    // Comes after the mode is set, because the print face's callback asks the group for it.
    if (onModeChanged)
        onModeChanged();
}

void CPrinterPaperGroup::ChooseMode(int mode)
{
    m_edited = true;
    SetMode(mode);
}

void CPrinterPaperGroup::SetMedia(int media)
{
    m_edited = true;
    m_media = media;
    // Setting the same mode again redraws the picture for the new media type.
    SetMode(m_mode);
}

int CPrinterPaperGroup::ShownPicture() const
{
    if (m_mode != 0)
        return 0;
    return m_media ? kSheetPicture : kRollPicture;
}

void CPrinterPaperGroup::EditCandidates()
{
    if (!m_papers)
        return;
    // The dialog works on the same list, so the ticks have to be in it before it opens.
    TakeChecks();
    if (CSetPageSizeDlg(*m_papers, this).exec() != QDialog::Accepted)
        return;
    m_edited = true;
    m_list->Fill(*m_papers, m_mm);
}

// The result is 0 both when no row is ticked and when no list has been loaded.
int CPrinterPaperGroup::TakeChecks() const { return m_papers ? m_list->TakeChecks(*m_papers) : 0; }

void CPrinterPaperGroup::Store(CPrintSettingConfig& print) const
{
    print.m_nPaperMode = m_mode;
    print.m_strPrinterName = m_selection.m_strPrinter;
    print.m_nPaperSizeCode = m_selection.m_nPaperId;
    // The size comes from the fields and not from the selection, since typed values are only
    // there.
    print.m_nPaperWidth = m_width->Stored();
    // Never stores a length below the width: 3000 x 2000 becomes 3000 x 3000. The width must be
    // stored first, because this line reads it back.
    print.m_nPaperLength = std::max(m_length->Stored(), print.m_nPaperWidth);
    print.m_nMediaType = m_media;
}

// Tests the size in the fields, shows at most one message and returns whether the size may be
// used. It changes neither the fields nor the selection.
bool CPrinterPaperGroup::CheckPaperSize(const PaperSizeMessages& messages) const
{
    const int width = m_width->Stored(), length = m_length->Stored();
    // A typed size past what a length holds is too large for any printer; the printer's own limits come
    // upright (width not above length), so a sideways printer limits the length by its larger extent and
    // the width by its smaller one.
    int maxWidth = std::numeric_limits<int>::max() - 1, maxLength = maxWidth;
    double printerWidth = 0, printerLength = 0;
    // The printer's limits apply to the custom paper only. If they cannot be asked for, the
    // general limits above stay in force.
    if (m_selection.m_nPaperId == kUserDefinedPaper &&
        paperquery::GetMaxCustomPaper(m_selection.m_strPrinter, printerWidth, printerLength)) {
        // Limits come in millimetres and are compared in tenths: 420 mm gives 4200, so 4200 still
        // passes and 4201 is too large.
        maxWidth = TruncatedInt(printerWidth * 10);
        maxLength = TruncatedInt(printerLength * 10);
    }
    // The first failing test decides: 0 x 0 reports only the zero width, and 3000 x 2000 within
    // the limits reports the width above the length. An empty text means success, so a case whose
    // message is left empty does not refuse the size.
    QString problem;
    if (width > maxWidth)
        problem = messages.widthTooLarge;
    else if (length > maxLength)
        problem = messages.lengthTooLarge;
    else if (width <= 0)
        problem = messages.zeroWidth;
    else if (length <= 0)
        problem = messages.zeroLength;
    else if (width > length)
        problem = messages.widthAboveLength;
    if (problem.isEmpty())
        return true;
    sys::prompts().messageBox(problem, QString(), sys::MB_OK);
    return false;
}

// ---- PDF printer -------------------------------------------------------------------------------------------

CPdfPrinterCombo::CPdfPrinterCombo() { dlgkit::Named(this, IDC); }

void CPdfPrinterCombo::Load(const QString& configured)
{
    clear();
    // The program's own printer is put first when the installed PDF printers do not include it, so
    // the box is never empty. Names are compared without regard to case, which avoids listing it
    // twice.
    QStringList printers = CPrinterSelection::PdfPrinters(paperquery::PrinterNames());
    if (!printers.contains(kPdfProgramPrinter, Qt::CaseInsensitive))
        printers.prepend(kPdfProgramPrinter);
    addItems(printers);
    m_configured = configured;
    // The entry shown may differ from the configured name, since the match goes by prefix and an
    // empty name looks for the program's own printer. Both the name and the row are remembered for
    // Stored.
    m_loadedIndex = CPrinterSelection::FindByPrefix(printers, configured.isEmpty() ? kPdfProgramPrinter : configured);
    setCurrentIndex(m_loadedIndex);
}

// While the loaded row is current, the configured name comes back untouched, so opening and
// confirming does not replace an empty name with the printer shown for it. Choosing another row
// and then returning counts as unchanged too.
QString CPdfPrinterCombo::Stored() const { return currentIndex() == m_loadedIndex ? m_configured : currentText(); }
