/*
 * Fills each settings dialog's widgets from a configuration object and, on OK, copies them back
 * into that object. InstallSettingsDialogs hands lambdas to the preference classes, and these
 * start an edit. A named edit takes a working copy of the current settings or of the named
 * configuration, and EditInMemory takes a further copy that the dialog writes to. A result travels
 * outwards only if the dialog was accepted and the copy differs, so cancelling at any level leaves
 * the caller's object as it was. The widgets are created without a parent and come to belong to
 * the dialog once its layout takes them in.
 */
#include "platform/plugins/PluginSettingsDlgs.h"

#include "platform/framework/InforProject.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The object name is the id in decimal, so 2023 becomes "2023" and findChild can find the widget
// by its IDC_ value. The pointer comes back with its own type, which lets the constructors name a
// widget inside their initialiser lists.
template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

void NameDialog(QDialog* dialog, int id, const QString& caption)
{
    dialog->setObjectName(QString::number(id));
    dialog->setWindowTitle(caption);
}

// "确定" (1, default) and "取消" (2) at the right; with cancel false a single "关闭" (2).
QHBoxLayout* ButtonRow(QDialog* dialog, bool cancel = true)
{
    // The row has no parent yet, so the caller must add it to the dialog's layout, which then owns
    // it and its buttons.
    auto* row = new QHBoxLayout;
    row->addStretch();
    if (cancel) {
        auto* ok = Named(new QPushButton(QStringLiteral("确定")), 1);
        ok->setDefault(true);
        // accept() is virtual, so this connection reaches the override of the derived dialog, and
        // that is where the fields are copied into the configuration.
        QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
        row->addWidget(ok);
    }
    auto* close = Named(new QPushButton(cancel ? QStringLiteral("取消") : QStringLiteral("关闭")), 2);
    // Rejecting skips accept(), so nothing typed into the fields reaches the configuration.
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(close);
    return row;
}

// The configurations keep switches as int: nonzero is ticked here, and Flag turns the state back
// into 1 or 0.
QCheckBox* Check(const QString& text, int id, int value)
{
    auto* box = Named(new QCheckBox(text), id);
    box->setChecked(value != 0);
    return box;
}

QLineEdit* Edit(const QString& text, int id) { return Named(new QLineEdit(text), id); }

// An edit with a "..." button beside it that fills it from a picker.
QHBoxLayout* WithBrowse(QLineEdit* edit, int id, const std::function<std::optional<QString>(const QString&)>& pick)
{
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    auto* browse = Named(new QPushButton(QStringLiteral("...")), id);
    // The picker starts from what the edit holds at the time of the click. An empty optional
    // leaves the text alone. The lambda holds its own copy of `pick`, since the reference ends
    // with this call, and having `edit` as context drops the connection when the edit is
    // destroyed.
    QObject::connect(browse, &QPushButton::clicked, edit, [edit, pick] {
        if (const std::optional<QString> path = pick(edit->text()))
            edit->setText(*path);
    });
    row->addWidget(browse);
    return row;
}

std::optional<QString> PickFolder(const QString& start) { return sys::prompts().folder(QString(), start); }

int Flag(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

bool IsLastSettings(const QString& name) { return name.compare(CInforProject::kLastSettings, Qt::CaseInsensitive) == 0; }

// Runs the dialog on a copy of `config`; 1 when OK changed the copy, which then replaces `config`.
template <class Dialog, class Config>
int EditInMemory(Config& config)
{
    // The dialog keeps a reference to this copy, so the copy is declared first and outlives it.
    HlKeptObject<Config> working;
    working.Assign(config);
    Dialog dialog(working, QApplication::activeWindow());
    // Accepted alone is not enough: pressing OK without a change compares equal (0) and is
    // reported as 0, so callers do not store or refresh anything for it.
    if (dialog.exec() != QDialog::Accepted || working.Compare(config) == 0)
        return 0;
    config.Assign(working);
    return 1;
}

// Runs the dialog on a working copy of the named configuration (the current settings for " LastSettings");
// 1 when OK changed it and the change was stored.
template <class Dialog, class Config>
int EditConfiguration(HlKeptObject<Config>& current, const QString& name)
{
    HlKeptObject<Config> working;
    // The copy starts from the current settings, and any other name then loads over it.
    working = current;
    if (!IsLastSettings(name))
        working.Load(name);
    // Config is spelled out because deduction would pick HlKeptObject<Config> from the argument
    // and wrap it a second time.
    if (!EditInMemory<Dialog, Config>(working))
        return 0;
    if (IsLastSettings(name)) {
        // The current settings are replaced in memory and Save is not called on this path.
        current.Assign(working);
        return 1;
    }
    if (working.Save(name))
        return 1;
    // A failed save answers 0 like a cancelled dialog. `current` is not touched on the named path,
    // so only the working copy is lost.
    sys::prompts().messageBox(QStringLiteral("配置“%1”无法保存，设置未改变。").arg(name), QString(),
                              sys::MB_OK | sys::MB_ICONERROR);
    return 0;
}

}  // namespace

// Only the callbacks are set here; a dialog is built when its callback runs, with the window
// active at that moment as its parent.
void plugins::InstallSettingsDialogs()
{
    DWGUserPreference::SetSettingDialog([](const QString& name) {
        return EditConfiguration<CDwgSettingDlg>(DWGUserPreference::m_cDwgSettingConfig, name);
    });
    // This entry edits an object the caller passes in, so there is no name to resolve and nothing
    // to load or save.
    DWGUserPreference::SetSettingObjectDialog(
        [](CDwgSettingConfig& config) { return EditInMemory<CDwgSettingDlg, CDwgSettingConfig>(config); });
    DWGUserPreference::SetOutputSettingDialog([](const QString& name) {
        return EditConfiguration<CDwgOutputSetDlg>(DWGUserPreference::m_cDwgOutputConfig, name);
    });
    PDFUserPreference::SetSettingDialog([](const QString& name) {
        return EditConfiguration<CPdfSettingDlg>(PDFUserPreference::m_cPdfSettingConfig, name);
    });
    // The name is ignored and the answer is 0 whichever way the dialog closes, as there is nothing
    // to change.
    OVGUserPreference::SetSettingDialog([](const QString&) {
        COvgSettingDlg(QApplication::activeWindow()).exec();
        return 0;
    });
}

// ---- DWG ------------------------------------------------------------------------------------------------------

CDwgSettingDlg::CDwgSettingDlg(CDwgSettingConfig& config, QWidget* parent)
    : QDialog(parent), m_config(config), m_fontFolder(Edit(config.m_strFontFolder, IDC_FONT_FOLDER)),
      m_substitute(Edit(config.m_strSubstituteFont, IDC_SUBSTITUTE)), m_layers(Edit(config.m_strFrameLayers, IDC_LAYERS)),
      m_plotStyle(Edit(config.m_strPlotStyleFile, IDC_PLOT_STYLE)),
      m_bindingEdge(Named(new QDoubleSpinBox, IDC_BINDING_EDGE)),
      m_lineWeight(Check(QStringLiteral("按线宽打印"), IDC_LINE_WEIGHT, config.m_bUseLineWeight))
{
    NameDialog(this, IDD, QStringLiteral("DWG文件设置"));
    // Range and decimals come before the value because setValue clamps and rounds to whatever is
    // set at the time.
    m_bindingEdge->setRange(0, 100);
    m_bindingEdge->setDecimals(1);
    m_bindingEdge->setSuffix(QStringLiteral(" mm"));
    m_bindingEdge->setValue(config.m_dBindingEdgeWidth);
    m_layers->setPlaceholderText(QStringLiteral("全部图层"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("字体文件夹:"), WithBrowse(m_fontFolder, IDC_FONT_BROWSE, PickFolder));
    form->addRow(QStringLiteral("替代字体:"), m_substitute);
    form->addRow(QStringLiteral("图框所在图层(以;分隔):"), m_layers);
    form->addRow(QStringLiteral("打印样式表:"), WithBrowse(m_plotStyle, IDC_STYLE_BROWSE, [](const QString& start) {
        return sys::prompts().openFileName(QString(), start, QStringLiteral("打印样式表(*.ctb;*.stb)|*.ctb;*.stb||"));
    }));
    form->addRow(QStringLiteral("装订边宽度:"), m_bindingEdge);
    form->addRow(m_lineWeight);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow(this));
}

// Only the binding edge needs care. A stored 12.34 is shown as 12.3, and sending 12.34 through the
// box's own text conversion also gives 12.3, so an untouched box leaves 12.34 in place. A box
// changed to 15.0 differs and is stored.
void CDwgSettingDlg::accept()
{
    m_config.m_strFontFolder = m_fontFolder->text().trimmed();
    m_config.m_strSubstituteFont = m_substitute->text().trimmed();
    m_config.m_strFrameLayers = m_layers->text().trimmed();
    m_config.m_strPlotStyleFile = m_plotStyle->text().trimmed();
    // The box shows one decimal: a value left as it opened keeps its stored precision.
    if (m_bindingEdge->value() != m_bindingEdge->valueFromText(m_bindingEdge->textFromValue(m_config.m_dBindingEdgeWidth)))
        m_config.m_dBindingEdgeWidth = m_bindingEdge->value();
    m_config.m_bUseLineWeight = Flag(m_lineWeight);
    // Closes the dialog with the Accepted result that EditInMemory tests, once all fields have
    // been copied.
    QDialog::accept();
}

CDwgOutputSetDlg::CDwgOutputSetDlg(CDwgOutputConfig& config, QWidget* parent)
    : QDialog(parent), m_config(config),
      m_specified(Check(QStringLiteral("输出到指定文件夹:"), IDC_SPECIFIED, config.m_bSpecifiedFolder)),
      m_folder(Edit(config.m_strSpecifiedFolder, IDC_FOLDER)),
      m_subFolder(Check(QStringLiteral("输出到子文件夹:"), IDC_SUB_FOLDER, config.m_bSubFolder)),
      m_subName(Edit(config.m_strSubFolderName, IDC_SUB_NAME)), m_namingRule(Edit(config.m_strNamingRule, IDC_NAMING_RULE)),
      m_unique(Check(QStringLiteral("文件夹已存在时另建，后缀:"), IDC_UNIQUE, config.m_bAppendVersion)),
      m_suffix(Edit(config.m_strVersionSuffix, IDC_SUFFIX)),
      m_time(Check(QStringLiteral("文件名后加输出时间"), IDC_TIME, config.m_bAppendTime)),
      m_openFolder(Check(QStringLiteral("输出完成后打开文件夹"), IDC_OPEN_FOLDER, config.m_bOpenOutputFolder))
{
    NameDialog(this, IDD, QStringLiteral("DWG文件拆图设置"));
    m_namingRule->setPlaceholderText(QStringLiteral("图纸文件名"));
    auto* form = new QFormLayout;
    form->addRow(m_specified, WithBrowse(m_folder, IDC_BROWSE, PickFolder));
    form->addRow(m_subFolder, m_subName);
    form->addRow(QStringLiteral("文件命名规则([属性名]取图纸属性):"), m_namingRule);
    form->addRow(m_unique, m_suffix);
    form->addRow(m_time);
    form->addRow(m_openFolder);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow(this));
    // The lookup has to follow the addLayout calls: until then the browse button is not a child of
    // the dialog, findChild would return null and the loop below would use that pointer.
    auto* browse = findChild<QPushButton*>(QString::number(IDC_BROWSE));
    // The folder check box appears twice because it governs both the edit and its browse button.
    const std::pair<QCheckBox*, QWidget*> follows[] = {
        {m_specified, m_folder}, {m_specified, browse}, {m_subFolder, m_subName}, {m_unique, m_suffix}};
    for (auto [box, field] : follows) {
        // toggled fires on a change only, so the opening state is set by hand before connecting.
        field->setEnabled(box->isChecked());
        connect(box, &QCheckBox::toggled, field, &QWidget::setEnabled);
    }
}

// Texts are stored even when their check box is off and the field is disabled, so a folder or
// suffix is still there when the option is ticked again.
void CDwgOutputSetDlg::accept()
{
    m_config.m_bSpecifiedFolder = Flag(m_specified);
    m_config.m_strSpecifiedFolder = m_folder->text().trimmed();
    m_config.m_bSubFolder = Flag(m_subFolder);
    m_config.m_strSubFolderName = m_subName->text().trimmed();
    m_config.m_strNamingRule = m_namingRule->text().trimmed();
    m_config.m_bAppendVersion = Flag(m_unique);
    // The suffix is taken as typed, without the trimming the other texts get, so spaces around it
    // are kept.
    m_config.m_strVersionSuffix = m_suffix->text();
    m_config.m_bAppendTime = Flag(m_time);
    m_config.m_bOpenOutputFolder = Flag(m_openFolder);
    QDialog::accept();
}

// ---- PDF and OVG ---------------------------------------------------------------------------------------------

CPdfSettingDlg::CPdfSettingDlg(CPdfSettingConfig& config, QWidget* parent)
    : QDialog(parent), m_config(config), m_resolution(Named(new QSpinBox, IDC_RESOLUTION)),
      m_eachPage(Check(QStringLiteral("每一页作为一张图纸"), IDC_EACH_PAGE, config.m_bEachPageIsDrawing))
{
    NameDialog(this, IDD, QStringLiteral("PDF文件设置"));
    // The range must precede setValue: a new QSpinBox ends at 99 and would cut a stored 150 down
    // to 99.
    m_resolution->setRange(36, 600);
    m_resolution->setSuffix(QStringLiteral(" dpi"));
    m_resolution->setValue(config.m_nResolution);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("预览分辨率:"), m_resolution);
    form->addRow(m_eachPage);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow(this));
}

// A stored 1200 opens as 600, the top of the range. Clamping 1200 gives 600 again, equal to the
// untouched box, so 1200 survives; choosing 300 differs and replaces it.
void CPdfSettingDlg::accept()
{
    // A stored value outside the box's range stays unless the user changed the box.
    if (m_resolution->value() != std::clamp(m_config.m_nResolution, m_resolution->minimum(), m_resolution->maximum()))
        m_config.m_nResolution = m_resolution->value();
    m_config.m_bEachPageIsDrawing = Flag(m_eachPage);
    QDialog::accept();
}

COvgSettingDlg::COvgSettingDlg(QWidget* parent) : QDialog(parent)
{
    NameDialog(this, IDD, QStringLiteral("Orvane文件设置"));
    auto* text = Named(new QLabel(QStringLiteral(
                           "Orvane文件没有可设置的选项。\n"
                           "可读取: .osd 图纸文件。\n"
                           "不能读取: .ovg .gxk .ovt .ovi .prj .bom .ijs .out .chs .xml .cha 文件。")),
                       IDC_TEXT);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    // With false the row holds only the rejecting button, so this dialog needs no accept() of its
    // own.
    layout->addLayout(ButtonRow(this, false));
}
