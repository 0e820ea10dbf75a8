#pragma once
// The copy-number dialog ("387", "打印份数"): how many copies of the selected drawings are laid out. The
// edit box ("40898") shows the number, or "*" for several drawings; the arrows ("40899", also the arrow
// keys in the box) step it by one, never below 1.
#include <QDialog>
#include <optional>

class QLineEdit;

class CDrawingPrintCopyNumDlg : public QDialog {
public:
    enum { kMaxCopies = 1000 };

    // The number shown at the start and the mixed flag ("*").
    CDrawingPrintCopyNumDlg(long copies, int mixed, QWidget* parent = nullptr);
    long CopyNumber() const { return m_nCopyNum; }
    QLineEdit* Edit() const { return m_edit; }
    // An arrow: the box's number (when it holds one) plus the step; 1 when that is below 1.
    void Step(int delta);
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The box's whole number; a text that is none is said and gives nothing.
    std::optional<long> exchange();

    long m_nCopyNum;
    QLineEdit* m_edit;
};

class CLayoutDrawings;

// Command 33135 of the layout view: the dialog for the selection, then the new number; true when the
// layout changed.
bool RunCopyNumberCommand(CLayoutDrawings& layout, QWidget* parent);
