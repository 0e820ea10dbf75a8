/*
 * Lets the user compose a weld symbol with picture buttons, mode boxes and eleven text fields, and
 * shows the result as a live schematic. Clicks on buttons and boxes go through ApplyWeldCommand,
 * which changes m_state and then refreshes the controls and the preview from it. The preview frame
 * calls back into DrawPreview, which draws the schematic twice: once off screen to measure it,
 * then scaled into the panel. The caller's values are written only in accept, after its checks
 * have passed.
 */
#include "symbrel/WeldDialog.h"

#include "symbrel/BitmapButton.h"
#include "symbrel/DialogSupport.h"
#include "symbrel/PickerDialogs.h"
#include "symbrel/WeldGlyphs.h"

#include "platform/canvas/DeviceContext.h"
#include "platform/system/Prompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace symbrel {

namespace {

constexpr double kUnit = 2.5;         // preview pixels per template unit
constexpr double kGlyphScale = 0.25;  // glyph records are in quarter pixels
constexpr double kPreviewMargin = 8;  // pixels kept free around the fitted schematic
// The viewport extent is a whole number, so an extent of 1000 keeps the zoom to three decimals;
// with an extent of 1 it would be cut to an integer.
constexpr int kExtent = 1000;         // window extent of the fitting map (its viewport: the zoom times it)
constexpr int kMeasureZoom = 4;       // the schematic is measured at four pixels a unit
const QSize kMeasureSize(1600, 800);  // room for the longest code at that zoom
const uint32_t kRed = canvas::rgb(255, 0, 0);

// The preview frame paints through the dialog.
class PreviewFrame : public QWidget {
public:
    PreviewFrame(CWeldDialog& dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog)
    {
        setObjectName(QString::number(CWeldDialog::IDC_PREVIEW));
        setMinimumSize(200, 90);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_dialog.DrawPreview(painter, rect());
    }

private:
    CWeldDialog& m_dialog;
};

struct ButtonRow {
    QString label;
    QList<int> commands;
};

// The picture of a command's button: symbols 1..26 and extensions 1..6 (commands 33..38).
QString pictureName(int command, const char* state)
{
    // Command 33 is extension 1, so 38 gives "WeldExt6" followed by the state.
    return command <= 26 ? QString("Weld%1%2").arg(command).arg(state)
                         : QString("WeldExt%1%2").arg(command - 32).arg(state);
}

QString buttonName(int command)
{
    static const QStringList extensions{"辅助符号扩展1", "补充符号扩展2", "补充符号扩展3", "补充符号扩展4",
                                        "特殊符号扩展5", "特殊符号扩展6"};
    return command <= 26 ? weldNames().value(command) : extensions.value(command - 33);
}

// Logical point `from` of the schematic to device point `to`, enlarged by the zoom.
void mapSchematic(canvas::DeviceContext& dc, QPointF from, QPointF to, double zoom)
{
    dc.setMapMode(canvas::MM_ANISOTROPIC);
    dc.setWindowExt(QSize(kExtent, kExtent));
    dc.setViewportExt(QSize(int(kExtent * zoom), int(kExtent * zoom)));
    const QPoint whole = from.toPoint();  // origins are whole units: the viewport takes up the rest
    dc.setWindowOrg(whole);
    // With from (10.4, 3), to (100, 45) and zoom 2, the window origin is (10, 3) and the viewport
    // origin (99.2, 45), rounded to (99, 45). Leaving out the 0.4 would shift the drawing by
    // almost a pixel, and by more at a larger zoom.
    dc.setViewportOrg((to - (from - QPointF(whole)) * zoom).toPoint());
}

// The logical area a drawing covers: drawn enlarged on a clear image, the pixels it sets measured.
QRectF schematicBounds(const std::function<void(canvas::DeviceContext&)>& draw)
{
    QImage image(kMeasureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // A quarter of the width stays free on the left for strokes that reach below x 0, and both
    // halves of the height are available around the reference line.
    const QPoint origin(kMeasureSize.width() / 4, kMeasureSize.height() / 2);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        canvas::DeviceContext dc(painter);
        mapSchematic(dc, QPointF(0, 0), origin, kMeasureZoom);
        draw(dc);
    }
    QRect set;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                set |= QRect(x, y, 1, 1);
    }
    if (set.isEmpty())
        return {};
    // Pixels go back to logical units relative to the origin: a 200 by 40 area starting at (400,
    // 380) becomes 50 by 10 units starting at (0, -5).
    return QRectF(QPointF(set.topLeft() - origin) / kMeasureZoom, QSizeF(set.size()) / kMeasureZoom);
}

// The schematic of a weld code in the context's logical units, the reference line at height 0 from x 0:
// glyphs in red, the identification line in the given colour, every line one device pixel wide.
void drawSchematic(canvas::DeviceContext& dc, const WeldGlyphLibrary& library, const WeldCommand& s, uint32_t identification)
{
    // Width 0 is a cosmetic pen: it stays one pixel wide at any zoom, so the measuring pass and
    // the panel get equally thin lines.
    dc.selectPen(canvas::Pen::plain(canvas::PS_SOLID, 0, kRed));
    const double y0 = 0;
    const bool bothSided = s.symmetric == 'y' || s.doubleSided == 'y';
    auto glyph = [&](int k, double x, double y, int orientation) {
        const auto strokes = library.strokesAt(library.offset(k));
        if (!strokes)
            return;
        if (orientation == 1 && k == LetteredWeldGlyph)  // upright where the mirror would put it
            DrawWeldGlyph(&dc, *strokes, QPointF(x, y + uprightShift(*strokes) * kGlyphScale), kGlyphScale, 0, kRed);
        else
            DrawWeldGlyph(&dc, *strokes, QPointF(x, y), kGlyphScale, orientation, kRed);
    };
    auto below = [&](int k, double x) { glyph(k, x, y0, 0); };
    // Glyphs of the second side use orientation 1. They move by 5 units when the identification
    // line is drawn and start at the reference line itself when it is not.
    auto above = [&](int k, double x) { glyph(k, x, bothSided ? y0 : y0 + 2 * kUnit, 1); };
    // Glyph numbers are not contiguous: values 1 to 3 map to glyphs 19 to 21, and the extension
    // values 4 to 6 to glyphs 35 to 37.
    auto supplementary = [](int n) { return n < 4 ? n + 18 : n + 31; };
    // Contours 1 to 3 have a second set of glyphs, 29 to 31, used when byte 2 holds symbol 10;
    // otherwise they are 17 to 19. Contour 4 is glyph 34 in both cases. Byte 2 decides for both
    // sides.
    auto contour = [&s](uint8_t b) {
        const int c = b & 0xF;
        return c == 4 ? 34 : (s.byte(2) & 0xF) == 10 ? c + 28 : c + 16;
    };
    int X = 0;
    // Bit 4 is set by commands 37 and 38, whose values 5 and 6 in byte 1 become glyphs 38 and 39.
    // Byte 1 then holds a number in its low bits, so the marks 0x10 and 0x20 are tested only in
    // the other branch.
    if (s.byte(0) & 4) {
        X = 25;
        const int n = s.byte(1) & 0xF;
        below(n < 5 ? n + 24 : n + 33, 12);
        if (s.byte(1) & 0x40)
            below(24, X);
    } else {
        if (s.byte(1) & 0x20)
            below(23, 0);
        if (s.byte(1) & 0x10)
            below(22, 0);
        X += int(9 * kUnit);
    }
    // The rest is skipped when bit 4 is the only mode bit. With the symmetric or double-sided bit
    // added, the side symbols are drawn after the extension glyph.
    if ((s.byte(0) & 0xF) != 4) {
        const int a = s.byte(6) & 0xF, b = s.byte(7) & 0xF;
        if (a != 0 && a != 2)
            below(supplementary(a), X);
        if (b != 0)
            above(supplementary(b), X);
        if ((a != 0 && a != 2) || b != 0)
            X += int(8 * kUnit);
        // A marked byte whose low four bits are zero falls back to glyph 16.
        const int w = (s.byte(2) & 0xF) ? (s.byte(2) & 0xF) : 16;
        // Symbols 12 and 13 of a symmetric weld are drawn once, 7.5 units from the reference line,
        // matching WeldCommand, which leaves byte 3 empty for them.
        if ((w == 12 || w == 13) && s.symmetric == 'y') {
            glyph(w, X, y0 + 3 * kUnit, 0);
        } else {
            if (s.byte(2) & 0x10)
                below(w, X);
            if (s.byte(3) & 0x10)
                above((s.byte(3) & 0xF) ? (s.byte(3) & 0xF) : 16, X);
        }
        if (s.byte(2) & 0x20)
            below((s.byte(2) & 0xF) + 24, X);
        if (s.byte(3) & 0x20)
            above((s.byte(3) & 0xF) + 24, X);
        if (s.byte(3) & 0x40)
            glyph((s.byte(3) & 0xF) + 18, X, y0 + 7 * kUnit, 0);
        if (s.byte(4) & 0x20)
            below(contour(s.byte(4)), X);
        if (s.byte(5) & 0x20)
            above(contour(s.byte(5)), X);
        // The contour and side symbols above share one X, because they are stacked on each other;
        // only now does X move on, by 7 units, 7.5 cut to an integer.
        if ((s.byte(2) & 0x30) || (s.byte(3) & 0x10) || (s.byte(3) & 0x40) || (s.byte(4) & 0x20) || (s.byte(5) & 0x20))
            X += int(3 * kUnit);
        if (s.byte(8) == 0xAA) {
            below(32, X + 10);
            X += int(7 * kUnit);
        }
        if (s.byte(1) & 0x40)
            below(24, X);
    }
    dc.moveTo(QPointF(0, y0));
    dc.lineTo(QPointF(X, y0));
    if (!bothSided) {
        dc.selectPen(canvas::Pen::plain(canvas::PS_SOLID, 0, identification));
        dc.moveTo(QPointF(0, y0 + 3));
        dc.lineTo(QPointF(X / 2 - 2, y0 + 3));
        dc.moveTo(QPointF(X / 2 + 2, y0 + 3));
        dc.lineTo(QPointF(X, y0 + 3));
    }
}

}  // namespace

// Indexed by entry number. Entry 0 is the weld code, which has no text box, so its id is 0 and
// loops over the boxes start at 1.
const std::array<int, 12> CWeldDialog::TextBoxes{0, 1002, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1063, 1024, 1026};

CWeldDialog::CWeldDialog(WeldDialogValues& values, QWidget* parent)
    : CSymbolParamDialog(IDD, QStringLiteral("焊接符号"), parent), m_values(values),
      m_state(values.entries.isEmpty(0) ? QByteArrayView() : QByteArrayView(values.entries.bytes[0]))
{
    // The characters in values take precedence over those the constructor of m_state derived from
    // byte 0.
    m_state.symmetric = values.symmetric;
    m_state.doubleSided = values.doubleSided;
    m_state.side = values.side;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 8);
    const ButtonRow rows[] = {
        {QStringLiteral("焊缝符号"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {QStringLiteral("辅助符号"), {14, 15, 16, 33}},
        {QStringLiteral("补充符号"), {17, 18, 19, 20, 21, 34, 35, 36}},
        {QStringLiteral("特殊符号"), {22, 23, 24, 25, 26, 37, 38}},
    };
    static const int firstIds[] = {0, 1340, 1366};  // symbols 1..26 from 1340, extensions from 1366 (1370 skipped)
    auto* grid = new QGridLayout;
    for (int r = 0; r < 4; ++r) {
        grid->addWidget(new QLabel(rows[r].label, this), r, 0);
        int column = 1;
        for (const int command : rows[r].commands) {
            auto* b = new CBitmapButton(this);
            // Command 1 gets id 1340, command 26 gets 1365, 33 to 36 get 1366 to 1369, and 37 and
            // 38 get 1371 and 1372.
            const int id = command <= 26 ? firstIds[1] + command - 1 : command <= 36 ? firstIds[2] + command - 33
                                                                                     : 1371 + command - 37;
            b->setObjectName(QString::number(id));
            b->setToolTip(buttonName(command));
            // LoadBitmaps stands first in the expression so that it runs for every button; after
            // the && it would be skipped once a picture had failed.
            m_picturesLoaded = b->LoadBitmaps(pictureName(command, "Up"), {}, pictureName(command, "Focus")) &&
                               m_picturesLoaded;
            b->SizeToContent();
            connect(b, &QAbstractButton::clicked, this, [this, command] { ApplyWeldCommand(command); });
            grid->addWidget(b, r, column++);
            m_buttons.append({command, b});
        }
    }
    grid->setColumnStretch(int(rows[0].commands.size()) + 1, 1);  // room to spare goes right of the buttons
    layout->addLayout(grid);

    auto* mode = new QGroupBox(QStringLiteral("焊接方式"), this);
    auto* modeLayout = new QVBoxLayout(mode);
    const struct {
        int id, command;
        const char* text;
    } boxes[] = {{IDC_ARROW_SIDE, 27, "在箭头侧"}, {IDC_SYMMETRIC, 28, "对称焊缝"}, {IDC_DOUBLE, 29, "双面焊缝"}};
    for (const auto& box : boxes) {
        auto* c = new QCheckBox(QString::fromUtf8(box.text), mode);
        c->setObjectName(QString::number(box.id));
        modeLayout->addWidget(c);
        // clicked is emitted for user actions only, so the setChecked calls in updateControls do
        // not come back here as commands. The command is copied because box ends with the loop.
        connect(c, &QCheckBox::clicked, this, [this, command = box.command] { ApplyWeldCommand(command); });
    }
    auto* reselect = new QPushButton(QStringLiteral("重选"), this);
    reselect->setObjectName(QString::number(IDC_RESELECT));
    connect(reselect, &QPushButton::clicked, this, [this] { ApplyWeldCommand(32); });
    modeLayout->addWidget(reselect);

    m_preview = new PreviewFrame(*this, this);
    auto* middle = new QHBoxLayout;
    middle->addWidget(mode);
    middle->addWidget(m_preview, 1);
    middle->addWidget(makePicture(0, 451));
    layout->addLayout(middle);

    static const char* const labels[] = {"", "a", "c", "b", "e", "d", "f", "g", "h", "i", "j", "k"};
    // Entry numbers differ from the letter order: entry 3 is "b" and entry 2 is "c". Both the
    // label and the id must therefore be looked up by entry, while i only sets the place in the
    // grid, six label and field pairs to a row.
    static const int order[] = {1, 3, 2, 5, 4, 6, 7, 8, 9, 10, 11};  // a, b, c, d, e, f..k
    auto* texts = new QGridLayout;
    for (int i = 0; i < 11; ++i) {
        const int entry = order[i];
        texts->addWidget(new QLabel(QString::fromLatin1(labels[entry]), this), i / 6, 2 * (i % 6));
        QLineEdit* e = makeEdit(TextBoxes[size_t(entry)], 20);
        e->setText(values.entries.text(entry));
        texts->addWidget(e, i / 6, 2 * (i % 6) + 1);
    }
    layout->addLayout(texts);
    addOkCancel(*layout);

    checkBox(IDC_ARROW_SIDE)->setChecked(true);
    // No button has command 0, so none is passed over on this first update.
    updateControls(0);
}

CBitmapButton* CWeldDialog::symbolButton(int command) const
{
    // Commands 27 to 32 have no picture button and give a null pointer.
    for (const auto& [c, b] : m_buttons)
        if (c == command)
            return b;
    return nullptr;
}

QCheckBox* CWeldDialog::checkBox(int id) const
{
    return findChild<QCheckBox*>(QString::number(id));
}

void CWeldDialog::ApplyWeldCommand(int command)
{
    // The box has already changed when its click arrives, so command 27 sees the new state. The
    // other commands ignore the argument.
    m_state.apply(command, checkBox(IDC_ARROW_SIDE)->isChecked());
    updateControls(command);
}

void CWeldDialog::updateControls(int pressed)
{
    for (const auto& [command, button] : m_buttons) {
        // Extension buttons are never hidden, and the button just pressed keeps its present state.
        if (command > 26 || command == pressed)
            continue;
        const bool hide = m_state.hidden(command);
        button->setVisible(!hide);
        button->setEnabled(!hide);
    }
    // Command 32 puts the side back to 's', and the box has to follow. Command 27 needs no such
    // step, since the user's click has already set the box.
    if (pressed == 32)
        checkBox(IDC_ARROW_SIDE)->setChecked(true);
    // For the three mode boxes a hidden flag only disables. Symmetric mode locks the side and
    // double-sided boxes, and double-sided mode locks the side and symmetric ones, so the two
    // modes cannot be switched on together from the boxes.
    checkBox(IDC_ARROW_SIDE)->setEnabled(!m_state.hidden(27));
    checkBox(IDC_SYMMETRIC)->setEnabled(!m_state.hidden(28));
    checkBox(IDC_DOUBLE)->setEnabled(!m_state.hidden(29));
    checkBox(IDC_SYMMETRIC)->setChecked(m_state.symmetric == 'y');
    checkBox(IDC_DOUBLE)->setChecked(m_state.doubleSided == 'y');
    m_preview->update();
}

void CWeldDialog::accept()
{
    if (!textsFitGbk())
        return;
    // Both refusals return before anything is written, so the dialog stays open and the caller's
    // values are unchanged.
    if (m_state.emptySymmetric()) {
        sys::prompts().messageBox(QStringLiteral("您至少需要指定焊缝符号、辅助符号、补充符号和特殊符号四种符号中的一种！"),
                                  QStringLiteral("指定焊接符号参数错误！"), sys::MB_ICONERROR);
        return;
    }
    // Entry 0 receives the code bytes and entries 1 to 11 the texts, the same numbering the
    // constructor uses to fill the boxes.
    m_values.entries.setBytes(0, m_state.codeBytes());
    for (int entry = 1; entry <= 11; ++entry)
        m_values.entries.setText(entry, edit(TextBoxes[size_t(entry)])->text());
    m_values.symmetric = m_state.symmetric;
    m_values.doubleSided = m_state.doubleSided;
    m_values.side = m_state.side;
    QDialog::accept();
}

void CWeldDialog::DrawPreview(QPainter& painter, const QRect& area)
{
    WeldGlyphLibrary library;
    const QString path = weldGlyphLibraryPath();
    if (!library.open(path)) {
        // Once per dialog: a box opened from a repaint would start another repaint.
        if (!m_missingLibraryShown) {
            m_missingLibraryShown = true;
            sys::prompts().messageBox(
                QStringLiteral("%1库文件路径为：%2。").arg(QStringLiteral("打开库文件ov013s.lib失败！ "), path), {}, sys::MB_OK);
        }
        return;
    }
    // The schematic is measured from the pixels it sets, then drawn fitted into the panel and centred, over
    // the panel's background.
    const QColor ink = palette().color(QPalette::WindowText);
    const uint32_t identification = canvas::rgb(ink.red(), ink.green(), ink.blue());
    // Both passes share this one function, so the measured bounds belong to exactly the schematic
    // that is then drawn.
    const auto draw = [&](canvas::DeviceContext& dc) { drawSchematic(dc, library, m_state, identification); };
    const QRectF bounds = schematicBounds(draw);
    if (bounds.isEmpty())
        return;
    // The tighter direction decides. A 200 by 90 panel and a 50 by 10 schematic give 184 / 50 =
    // 3.68 and 74 / 10 = 7.4, so the zoom is 3.68. The empty check above also prevents a division
    // by zero.
    const double zoom = std::min((area.width() - 2 * kPreviewMargin) / bounds.width(),
                                 (area.height() - 2 * kPreviewMargin) / bounds.height());
    // A panel no larger than its two margins, 16 pixels in either direction, leaves no room and
    // would give a zero or negative zoom.
    if (zoom <= 0)
        return;
    canvas::DeviceContext dc(painter);
    mapSchematic(dc, bounds.center(), QRectF(area).center(), zoom);
    draw(dc);
}

}  // namespace symbrel
