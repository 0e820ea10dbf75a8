#pragma once
// Dialog 113 "形位公差": the contents of a geometric tolerance frame. The characteristic (18 picture
// buttons), the tolerance text proposed from the tolerance tables by grade and size range, up to four
// datums, or two values in the free-state mode, and a row of common characters from the host's profile.
#include "symbrel/ParamDialog.h"

#include <QList>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace symbrel {

class CBitmapButton;
class CSpinButton;

// What the chooser pre-fills and reads back.
struct ToleranceValues {
    QChar characteristic = u'A';  // 'A' + n - 1 for characteristic n
    QString tolerance;
    std::array<QString, 4> datums;
    QString value1, value2;       // the free-state mode's two values
    bool freeState = false;
};

class SYMBREL_EXPORT CToleranceDialog : public CSymbolParamDialog {
    Q_OBJECT
public:
    enum {
        IDD = 113, IDC_TOLERANCE = 1002, IDC_FRAME = 1004, IDC_DATUM1 = 1016, IDC_GRADE = 1020,
        IDC_RANGE_INDEX = 1021, IDC_RANGE = 1022, IDC_VALUE1 = 1024, IDC_VALUE2 = 1026, IDC_GRADE_SPIN = 1030,
        IDC_RANGE_SPIN = 1031, IDC_FIRST_CHARACTERISTIC = 1032, IDC_PICTURE = 1050, IDC_FREE_PICTURE = 1052,
        IDC_NAME = 1063, IDC_FREE_STATE = 1064, IDC_GRADE_LABEL = 1065, IDC_RANGE_LABEL = 1066,
        IDC_FIRST_COMMON_CHAR = 1419, IDC_COMMON_GROUP = 1584, IDC_SET_COMMON = 1585,
    };
    static constexpr int MaxCommonChars = 13;

    // The values are shown at once and written back only by an accepted OK.
    explicit CToleranceDialog(ToleranceValues& values, QWidget* parent = nullptr);

    // The picture buttons had every picture (a missing one fails construction in the original).
    bool picturesLoaded() const { return m_picturesLoaded; }
    QList<QPushButton*> commonCharButtons() const { return m_commonButtons; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildCommonCharButtons();
    void OnInitDialog();
    void OnCharacteristic(int n);
    void SelectCharacteristic(int n);
    void UpdateFreeStateControls();
    void LookupToleranceValue(bool writeRange);
    void OnCommonChar(QPushButton* button);
    void OnSetCommonChars();
    void setEnabledIds(std::initializer_list<int> ids, bool enabled);
    void setVisibleIds(std::initializer_list<int> ids, bool visible);
    bool refuse(int id, const QString& text);

    ToleranceValues& m_values;
    QChar m_characteristic;
    bool m_freeState;
    bool m_lookupSuspended = true;
    bool m_picturesLoaded = true;
    int m_lastFocusId = 0;
    QString m_caption;
    QList<CBitmapButton*> m_characteristicButtons;
    QList<QPushButton*> m_commonButtons;
    CSpinButton* m_gradeSpin = nullptr;
    CSpinButton* m_rangeSpin = nullptr;
    QLabel* m_picture = nullptr;
    QGroupBox* m_commonGroup = nullptr;
};

}  // namespace symbrel
