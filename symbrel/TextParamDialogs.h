#pragma once
// The dialogs of the symbols made of a fixed figure and one or two texts: surface roughness (116), datum
// (131), machined surface number (132), fraction (137) and weld seam number (244). Each shows what it
// edits at once and writes it back only from an accepted OK.
#include "symbrel/ParamDialog.h"

class QComboBox;
class QRadioButton;

namespace symbrel {

struct RoughnessValues {
    int selection = 0;  // list position, -1 when the value was typed
    int grade = 0;      // selection + 1, 0 when typed
    int type = 7;       // 7 bar (removal required), 15 basic, 16 circle (removal not permitted)
    QString value;
};

// The grade of the last roughness OK, proposed by the next dialog (9 while none was given or the value
// was typed).
SYMBREL_EXPORT int& rememberedRoughnessGrade();

class SYMBREL_EXPORT CRoughnessDlg : public CSymbolParamDialog {
    Q_OBJECT
public:
    enum { IDD = 116, IDC_FRAME = 1014, IDC_BASIC = 1023, IDC_BAR = 1025, IDC_CIRCLE = 1027, IDC_VALUE = 1028 };
    static const QStringList& values();  // "0.012" .. "50", grades 1..13

    explicit CRoughnessDlg(RoughnessValues& values, QWidget* parent = nullptr);
    void accept() override;

private:
    int currentSelection() const;

    RoughnessValues& m_values;
    QComboBox* m_combo = nullptr;
};

struct DatumValues {
    QString letter = QStringLiteral("A");
    int type = 1;  // 1 below, 2 right, 3 above, 4 left of the circled letter
};

class SYMBREL_EXPORT CDatumDlg : public CSymbolParamDialog {
    Q_OBJECT
public:
    enum { IDD = 131, IDC_LETTER = 1009, IDC_FIRST_TYPE = 1010, IDC_FRAME = 1014, IDC_PICTURE = 1015 };
    explicit CDatumDlg(DatumValues& values, QWidget* parent = nullptr);
    void accept() override;

private:
    DatumValues& m_values;
    int m_type;
};

// One text with a byte rule: the machined surface number (132) and the weld seam number (244).
class SYMBREL_EXPORT CSurfaceNumberDlg : public CSymbolParamDialog {
    Q_OBJECT
public:
    enum { IDD = 132, IDC_PICTURE = 1051, IDC_NUMBER = 1053, IDC_FRAME = 1056 };
    explicit CSurfaceNumberDlg(QString& number, QWidget* parent = nullptr);
    void accept() override;

private:
    QString& m_number;
};

class SYMBREL_EXPORT CWeldNumberDlg : public CSymbolParamDialog {
    Q_OBJECT
public:
    enum { IDD = 244, IDC_FRAME = 1056, IDC_PICTURE = 1067, IDC_NUMBER = 1068 };
    explicit CWeldNumberDlg(QString& number, QWidget* parent = nullptr);
    void accept() override;

private:
    QString& m_number;
};

class SYMBREL_EXPORT CFractionDlg : public CSymbolParamDialog {
    Q_OBJECT
public:
    enum { IDD = 137, IDC_NUMERATOR = 1002, IDC_FRAME = 1014, IDC_DENOMINATOR = 1016 };
    CFractionDlg(QString& numerator, QString& denominator, QWidget* parent = nullptr);
    void accept() override;

private:
    QString& m_numerator;
    QString& m_denominator;
};

}  // namespace symbrel
