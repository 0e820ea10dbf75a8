#pragma once
// The watermark settings ("水印设置"): CWaterMarkSetDlg (1046) on a watermark its opener holds (the PDF and
// PLT settings dialogs' working copies) and CCurWaterMarkSetDlg (1474) on the defaults' print settings; one
// class. Nothing reaches the watermark before OK.
#include "platform/framework/Configs.h"

#include <QDialog>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class CWaterMarkSetDlg : public QDialog {
public:
    enum {
        IDD = 1046, IDD_CUR = 1474, IDC_NONE = 1047, IDC_PICTURE = 1048, IDC_TEXT_TYPE = 1049, IDC_SELECT_PICTURE = 1050,
        IDC_SCALE = 1051, IDC_WASHOUT = 1053, IDC_TEXT = 1054, IDC_SIZE = 1055, IDC_TRANSPARENT = 1056,
        IDC_DIAGONAL = 1057, IDC_HORIZONTAL = 1058, IDC_PATH = 1064, IDC_FONT = 1065, IDC_COLOR = 1066,
        IDC_SIZE_UNIT = 1067, IDC_TILE = 1068, IDC_ROW_MODE = 1071, IDC_ROW_VALUE = 1072, IDC_ROW_SPIN = 1073,
        IDC_COLUMN_MODE = 1076, IDC_COLUMN_VALUE = 1077, IDC_COLUMN_SPIN = 1078
    };
    // Spacing modes, the entries of the mode lists.
    enum { kSingle = 0, kOneAndHalf = 1, kDouble = 2, kFixed = 3, kMultiple = 4 };

    CWaterMarkSetDlg(CWaterMarkConfig& config, QWidget* parent);

    // A picture path as the dialog shows it: 36 characters whole, longer ones as "..." and their tail.
    static QString ShortPath(const QString& path);
    // Where choosing a picture starts: the current picture's folder, else "WaterMark" beside the program.
    static QString PictureFolder(const QString& picture);
    // The chosen picture becomes the working one.
    void SetPicture(const QString& path);

    void accept() override;

protected:
    CWaterMarkSetDlg(CWaterMarkConfig& config, int id, QWidget* parent);

private:
    // A spacing: mode list, value box and its up-down arrows; the value is held in quarter steps.
    struct Spacing {
        QComboBox* mode = nullptr;
        QLineEdit* value = nullptr;
        QToolButton* up = nullptr;
        QToolButton* down = nullptr;
        int position = 1;  // four times the value, 1 to 528
        bool typed = false;
        int openedMode = -1;
        QString stored, shown;  // the stored text and the box text it opened as
    };

    void BuildControls();
    QWidget* BuildTypeRow();
    QWidget* BuildPictureGroup();
    QWidget* BuildTextGroup();
    QWidget* BuildSpacingGroup();
    void BuildSpacing(Spacing& spacing, const QList<int>& ids, QWidget* group, int row);
    void Open();
    void OpenSpacing(Spacing& spacing, int mode, const QString& text);
    void UpdateEnabling();
    void OnSelectPicture();
    void OnColor();
    void ShowColor();
    void OnModeChosen(Spacing& spacing);
    void OnStep(Spacing& spacing, int delta);
    void OnTyped(Spacing& spacing);
    QString ShowValue(const Spacing& spacing, double value) const;
    QString TakeSpacing(const Spacing& spacing) const;
    std::optional<int> TakeSize() const;  // none when no page holds the size typed

    CWaterMarkConfig& m_config;
    bool m_millimetres = true;
    QString m_strUnitSuffix;
    QString m_strPictureFile;
    int m_crTextColor = 0;
    QString m_sizeShown;
    QButtonGroup* m_type = nullptr;
    QList<QWidget*> m_picture, m_text, m_spacing;
    QLabel* m_path = nullptr;
    QComboBox* m_scale = nullptr;
    QCheckBox* m_washout = nullptr;
    QComboBox* m_textCombo = nullptr;
    QFontComboBox* m_font = nullptr;
    QComboBox* m_size = nullptr;
    QLabel* m_sizeUnit = nullptr;
    QPushButton* m_color = nullptr;
    QCheckBox* m_transparent = nullptr;
    QAbstractButton* m_diagonal = nullptr;
    QAbstractButton* m_horizontal = nullptr;
    QCheckBox* m_tile = nullptr;
    Spacing m_row, m_column;
};

// Dialog 1474: the watermark of the defaults' print settings; the settings road applies them to the active
// task when it answers OK.
class CCurWaterMarkSetDlg : public CWaterMarkSetDlg {
public:
    explicit CCurWaterMarkSetDlg(QWidget* parent);
};
