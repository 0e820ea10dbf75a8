#pragma once
// The scale list: page 1032 "图纸比例" of the all-settings dialog (CScaleListEditDlg) and dialog 365
// "编辑比例列表" on the current settings (CCurScaleListEditDlg), one class; a scale is entered in
// CScaleEditDlg (1041). The working list and the list box hold the same scales in the same order; only OK
// stores the list.
#include "platform/framework/Configs.h"

#include <QDialog>

class AllSettingsContext;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CScaleEditDlg : public QDialog {
public:
    enum { IDD = 1041, IDC_NEW_NAME = 1042, IDC_EDIT_NAME = 1043, IDC_PAPER = 1044, IDC_DRAWING = 1045 };

    // editMode: the scale at the list's current row is edited (its own name is no duplicate).
    CScaleEditDlg(const QListWidget& list, bool editMode, const CDrawingProportion& scale, QWidget* parent);

    // After OK: the name (trimmed) and the two numbers.
    CDrawingProportion m_scale;

    void accept() override;

private:
    const QListWidget& m_list;
    bool m_bEditMode;
    QLineEdit* m_name;
    QLineEdit* m_paper;
    QLineEdit* m_drawing;
};

class CScaleListEditDlg : public QDialog {
public:
    enum {
        IDD = 1032, IDD_CUR = 365, IDC_LIST = 1033, IDC_ADD = 1034, IDC_EDIT = 1035, IDC_UP = 1036, IDC_DOWN = 1037,
        IDC_DELETE = 1038, IDC_RESET = 1039, IDC_INFO = 1040
    };

    // A page: context is the all-settings dialog around it, null outside one.
    CScaleListEditDlg(AllSettingsContext* context, QWidget* parent);

    // "1图纸单位=100图形单位." for a scale of 1 to 100.
    static QString Description(const CDrawingProportion& scale);
    const QList<CDrawingProportion>& WorkingScales() const { return m_working; }
    // In the all-settings dialog: the list into the configuration only (the current settings keep nothing
    // of it); false after telling that the save failed.
    bool SaveToConfiguration();

    void accept() override;

protected:
    struct CurrentSettings {};
    CScaleListEditDlg(CurrentSettings, QWidget* parent);

private:
    void BuildControls(QWidget* buttonsRow);
    void FillScaleList();
    void OnSelchangeScaleList();
    void SelectOnly(int row);
    void OnAddScale();
    void OnEditScale();
    void MoveScale(int by);
    void OnDeleteScale();
    void OnResetScales();

    AllSettingsContext* m_context = nullptr;
    bool m_current = false;
    CProportionList m_cLoadedList;
    bool m_readable = true;  // false when the configuration's list could not be read
    QList<CDrawingProportion> m_working;
    QListWidget* m_list = nullptr;
    QLabel* m_info = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_delete = nullptr;
};

// Dialog 365: the current settings' scales; its OK puts them into the current settings, which the settings
// road applies to the active task.
class CCurScaleListEditDlg : public CScaleListEditDlg {
public:
    explicit CCurScaleListEditDlg(QWidget* parent);
};
