#pragma once
// The format plug-ins' own settings dialogs. Each edits one configuration kind of its plug-in on a named
// configuration: " LastSettings" (any letter case) is the current settings, the plug-in's preference
// static; any other name is loaded from and saved into that named configuration. The edits reach the
// configuration on OK only, and the entry point answers 1 only when something changed.
#include "platform/framework/Configs.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace plugins {

// Installs the dialogs into the preference classes' entry points (ChangeSetting, ChangeDwgOutputSetting).
void InstallSettingsDialogs();

}  // namespace plugins

// The DWG plug-in's reading settings: fonts, frame layers, plot style table, binding edge, line weights.
class CDwgSettingDlg : public QDialog {
public:
    enum { IDD = 201, IDC_FONT_FOLDER = 2011, IDC_FONT_BROWSE = 2012, IDC_SUBSTITUTE = 2013, IDC_LAYERS = 2014,
           IDC_PLOT_STYLE = 2015, IDC_STYLE_BROWSE = 2016, IDC_BINDING_EDGE = 2017, IDC_LINE_WEIGHT = 2018 };
    CDwgSettingDlg(CDwgSettingConfig& config, QWidget* parent);
    void accept() override;

private:
    CDwgSettingConfig& m_config;
    QLineEdit* m_fontFolder;
    QLineEdit* m_substitute;
    QLineEdit* m_layers;
    QLineEdit* m_plotStyle;
    QDoubleSpinBox* m_bindingEdge;
    QCheckBox* m_lineWeight;
};

// How DWG output names its files: the folder chosen or the drawing's, a sub-folder, the naming rule, a
// folder made unique with a suffix, a time stamp, and whether the folder opens afterwards.
class CDwgOutputSetDlg : public QDialog {
public:
    enum { IDD = 202, IDC_SPECIFIED = 2021, IDC_FOLDER = 2022, IDC_BROWSE = 2023, IDC_SUB_FOLDER = 2024,
           IDC_SUB_NAME = 2025, IDC_NAMING_RULE = 2026, IDC_UNIQUE = 2027, IDC_SUFFIX = 2028, IDC_TIME = 2029,
           IDC_OPEN_FOLDER = 2030 };
    CDwgOutputSetDlg(CDwgOutputConfig& config, QWidget* parent);
    void accept() override;

private:
    CDwgOutputConfig& m_config;
    QCheckBox* m_specified;
    QLineEdit* m_folder;
    QCheckBox* m_subFolder;
    QLineEdit* m_subName;
    QLineEdit* m_namingRule;
    QCheckBox* m_unique;
    QLineEdit* m_suffix;
    QCheckBox* m_time;
    QCheckBox* m_openFolder;
};

// The PDF plug-in's reading settings: the preview resolution and whether each page is a drawing.
class CPdfSettingDlg : public QDialog {
public:
    enum { IDD = 203, IDC_RESOLUTION = 2031, IDC_EACH_PAGE = 2032 };
    CPdfSettingDlg(CPdfSettingConfig& config, QWidget* parent);
    void accept() override;

private:
    CPdfSettingConfig& m_config;
    QSpinBox* m_resolution;
    QCheckBox* m_eachPage;
};

// The OVG plug-in keeps no settings: its dialog tells which files of the family it reads and stores nothing.
class COvgSettingDlg : public QDialog {
public:
    enum { IDD = 204, IDC_TEXT = 2041 };
    explicit COvgSettingDlg(QWidget* parent);
};
