#pragma once
// The dialogs that pick one symbol out of a grid of picture buttons: section steel (135), geometric
// tolerance symbol (134), weld basic symbol (245), automotive production symbol (246) and other symbols
// (136), which also takes a parameter text and keeps two histories in the host's profile. The picked
// symbol is its number k (the letter 'A' + k - 1 of the families that stored letters).
#include "symbrel/ParamDialog.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;

namespace symbrel {

class CBitmapButton;

// The module's name tables, index 0 empty: section steels (18), weld symbols (30, shared with the welding
// dialog), automotive symbols (18), other symbols (18).
SYMBREL_EXPORT const QStringList& steelNames();
SYMBREL_EXPORT const QStringList& weldNames();
SYMBREL_EXPORT const QStringList& carNames();
SYMBREL_EXPORT const QStringList& otherNames();

// One family of picture buttons.
struct PickerFamily {
    int idd = 0;
    QString caption;
    int firstId = 0;       // button k has id firstId + k - 1
    int buttons = 0;       // made and shown
    QString prefix;        // "TOL": up "TOL%dUp", down "TOL%dDOWN", focus "TOL%dFOCUS", disabled "TOL1X"
    bool downPictures = true;
    bool firstDisabled = true;
    int nameBox = 0;       // read-only edit showing the name; 0: the caption only
    const QStringList* names = nullptr;
    bool outsideAsFirst = false;  // a symbol outside the buttons counts as symbol 1
};

class SYMBREL_EXPORT CSymbolPickerDlg : public CSymbolParamDialog {
    Q_OBJECT
public:
    enum { IDC_FRAME = 1004, IDC_PICTURE = 1050 };

    CSymbolPickerDlg(const PickerFamily& family, int& symbol, QWidget* parent = nullptr);

    bool picturesLoaded() const { return m_picturesLoaded; }
    CBitmapButton* button(int k) const;
    void accept() override;

protected:
    // Stores k and shows its picture, name and caption.
    virtual void OnSymbol(int k);
    int symbol() const { return m_symbol; }
    QLayout* buttonGrid() const { return m_grid; }
    QBoxLayout* mainLayout() const { return m_layout; }

private:
    void showSymbol(int k);

    PickerFamily m_family;
    int& m_result;
    int m_symbol;
    QString m_caption;
    bool m_picturesLoaded = true;
    QList<CBitmapButton*> m_buttons;
    QLabel* m_picture = nullptr;
    QLayout* m_grid = nullptr;
    QBoxLayout* m_layout = nullptr;
};

class SYMBREL_EXPORT CXingGangSymbolDlg : public CSymbolPickerDlg {
    Q_OBJECT
public:
    enum { IDD = 135 };
    explicit CXingGangSymbolDlg(int& symbol, QWidget* parent = nullptr);
};

class SYMBREL_EXPORT CToleranceSymbolDlg : public CSymbolPickerDlg {
    Q_OBJECT
public:
    enum { IDD = 134 };
    explicit CToleranceSymbolDlg(int& symbol, QWidget* parent = nullptr);
};

class SYMBREL_EXPORT CWeldBasicSymbolDlg : public CSymbolPickerDlg {
    Q_OBJECT
public:
    enum { IDD = 245 };
    explicit CWeldBasicSymbolDlg(int& symbol, QWidget* parent = nullptr);
};

class SYMBREL_EXPORT CCarSymbolDlg : public CSymbolPickerDlg {
    Q_OBJECT
public:
    enum { IDD = 246 };
    explicit CCarSymbolDlg(int& symbol, QWidget* parent = nullptr);
};

class SYMBREL_EXPORT COtherSymbolDlg : public CSymbolPickerDlg {
    Q_OBJECT
public:
    enum { IDD = 136, IDC_PARAM = 1016, IDC_HISTORY = 1069 };
    static const QString HistorySection;    // symbol 10
    static const QString HistorySection12;  // symbol 12

    COtherSymbolDlg(int& symbol, QString& param, QWidget* parent = nullptr);
    void accept() override;

protected:
    void OnSymbol(int k) override;

private:
    void SelectTriangleChar();
    void SelectPlainSymbol();
    void SelectShortTextSymbol();
    void SelectHistorySymbol();
    void FillHistoryCombo(int k);
    void SaveHistory(const QString& text);
    void select(int k);

    QString& m_param;
    QComboBox* m_combo = nullptr;
};

}  // namespace symbrel
