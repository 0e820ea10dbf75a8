#pragma once
// Dialog 243 "焊接符号": the weld, contour, supplementary and special symbols on either side of the
// reference line, the symmetric and double-sided modes, the side of the arrow, the eleven dimension texts
// a..k, and a preview drawn from the welding glyph library.
#include "symbrel/ParamDialog.h"
#include "symbrel/WeldCommand.h"
#include "symbrel/WorkTable.h"

class QCheckBox;

namespace symbrel {

class CBitmapButton;

// What the chooser copies in and, after OK, takes back (the entries).
struct WeldDialogValues {
    SymbolWorkTable entries;  // entry 0 the weld code, entries 1..11 the texts a..k
    char symmetric = 'n', doubleSided = 'n', side = 's';
};

class SYMBREL_EXPORT CWeldDialog : public CSymbolParamDialog {
    Q_OBJECT
public:
    enum {
        IDD = 243, IDC_ARROW_SIDE = 1055, IDC_SYMMETRIC = 1058, IDC_DOUBLE = 1061, IDC_PREVIEW = 1230,
        IDC_RESELECT = 1370,
    };
    // The text box of each entry 1..11 (labels a, c, b, e, d, f, g, h, i, j, k).
    static const std::array<int, 12> TextBoxes;

    explicit CWeldDialog(WeldDialogValues& values, QWidget* parent = nullptr);

    bool picturesLoaded() const { return m_picturesLoaded; }
    const WeldCommand& state() const { return m_state; }
    CBitmapButton* symbolButton(int command) const;
    // Runs one command as its button or check box does.
    void ApplyWeldCommand(int command);
    void accept() override;

    // Draws the preview into its frame; also called by the frame's paint.
    void DrawPreview(QPainter& painter, const QRect& area);

private:
    void updateControls(int pressed);
    QCheckBox* checkBox(int id) const;

    WeldDialogValues& m_values;
    WeldCommand m_state;
    QList<std::pair<int, CBitmapButton*>> m_buttons;  // command number, button
    bool m_picturesLoaded = true;
    bool m_missingLibraryShown = false;
    QWidget* m_preview = nullptr;
};

}  // namespace symbrel
