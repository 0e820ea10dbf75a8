/*
 * Builds the control's modal dialogs and runs them for CPellionDialogs. Each service method
 * creates its dialog for one exec() call. GoToPage and BackgroundColour take the current values
 * through references, hand them to the constructor and write the dialog's results back only after
 * it was accepted, so Cancel leaves the caller's variables as they were. The first page dialog
 * returns nothing, since it reads and writes the profile itself. Where a dialog has a result, its
 * accept() override stores it before calling QDialog::accept().
 */
#include "pellion/PellionDialogs.h"

#include "pellion/CommandIcons.h"
#include "pellion/ControlDocuments.h"
#include "pellion/DialogParts.h"
#include "pellion/Profile.h"
#include "platform/canvas/Gdi.h"
#include "platform/system/Prompt.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pellion {

namespace {

constexpr const char* FileVersion = "6, 3, 4, 0";
constexpr const char* ProductLink = "https://www.harlune.com/";
constexpr const char* SupportLink = "https://www.harlune.com/support/";

}  // namespace

QString VersionText(const QString& fileVersion)
{
    QStringList parts = fileVersion.split(',');
    // The split leaves the blanks after the commas, as in " 3", so without trimming the result
    // would read "6. 3. 4. 0".
    for (QString& p : parts)
        p = p.trimmed();
    return fileVersion.isEmpty() ? QString() : parts.join('.');
}

QString AboutVersionLine()
{
    return QStringLiteral("Pellion控件 for Windows ") + VersionText(QString::fromLatin1(FileVersion)) +
           QStringLiteral("版");
}

// ---- about ----------------------------------------------------------------------------------------------

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent)
{
    Name(this, IDD);
    setWindowTitle(QStringLiteral("关于 Pellion 控件"));
    auto* layout = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(ControlIcon().pixmap(32, 32));
    layout->addWidget(icon);
    auto* version = new QLabel(AboutVersionLine(), this);
    Name(version, IDC_VERSION);
    layout->addWidget(version);
    layout->addWidget(new QLabel(QStringLiteral("图纸浏览与圈阅控件"), this));
    layout->addWidget(new QLabel(QStringLiteral("Harlune 版权所有"), this));
    for (const auto& [id, address] : {std::pair{int(IDC_LINK1), ProductLink}, std::pair{int(IDC_LINK2), SupportLink}}) {
        // Blue underlined addresses that open with the desktop's program.
        auto* link = new QLabel(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff\">%1</a>").arg(address), this);
        Name(link, id);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        // QLabel emits linkActivated only while its openExternalLinks property is off, which is
        // the default. Turning it on would bypass the prompts object.
        connect(link, &QLabel::linkActivated, this, [](const QString& url) { sys::prompts().openWithDesktop(url); });
        layout->addWidget(link);
    }
    layout->addLayout(Buttons(this, QStringLiteral("确  定"), QString(), IDOK_ABOUT));
}

// ---- go to page -----------------------------------------------------------------------------------------

CGoToPageDialog::CGoToPageDialog(QWidget* parent, const QString& rangeText, int maximum, int pageMode, int current)
    : QDialog(parent), m_spin(new QSpinBox(this)), m_nPage(current)
{
    Name(this, IDD);
    // A mode outside 0 to 2 adds nothing to the title. Mode 3 is such a case, though it shares the
    // lower limit 0 with mode 2 below.
    const char* suffix = pageMode == 0 ? "--封面" : pageMode == 1 ? "--过程卡" : pageMode == 2 ? "--工序卡或技术文档" : "";
    setWindowTitle(QStringLiteral("显示指定的页面") + QString::fromUtf8(suffix));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("输入要显示的页面："), this));
    // Operation cards start at page 0 (the part drawing); the other groups at 1.
    m_spin->setRange(pageMode == 2 || pageMode == 3 ? 0 : 1, maximum);
    // The value must follow the range, because a spin box clamps to the limits it has at that
    // moment. With the default range of 0 to 99, page 150 would be cut to 99.
    m_spin->setValue(current);
    Name(m_spin, IDC_PAGE);
    layout->addWidget(m_spin);
    auto* range = new QLabel(rangeText, this);
    Name(range, IDC_RANGE);
    layout->addWidget(range);
    layout->addLayout(Buttons(this, QStringLiteral("确定"), QStringLiteral("取消")));
    // With the number selected and focused, the first digit typed replaces it.
    m_spin->selectAll();
    m_spin->setFocus();
}

// Checks the typed text itself instead of the spin box's value, so an empty or half-typed entry is
// refused and not replaced by the last valid number. Returning without QDialog::accept() keeps the
// dialog open, and m_nPage changes only once the number has passed.
void CGoToPageDialog::accept()
{
    // Only numbers of the spin range pass.
    bool ok = false;
    const int n = m_spin->text().toInt(&ok);
    if (!ok || n < m_spin->minimum() || n > m_spin->maximum()) {
        sys::prompts().messageBox(QStringLiteral("请输入 %1 到 %2 之间的整数。").arg(m_spin->minimum()).arg(m_spin->maximum()),
                                  QString(), sys::MB_OK | sys::MB_ICONWARNING);
        return;
    }
    m_nPage = n;
    QDialog::accept();
}

// ---- default first page ---------------------------------------------------------------------------------

CFirstPageDialog::CFirstPageDialog(QWidget* parent) : QDialog(parent), m_choices(new QButtonGroup(this))
{
    Name(this, IDD);
    setWindowTitle(QStringLiteral("设置默认的首显页"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("页面"), this);
    auto* boxLayout = new QVBoxLayout(box);
    // The order is fixed by the stored setting: entry i gets button id i + 1, and that id is what
    // goes into the profile. The third text, i = 2, has control id 1038 and is saved as 3.
    // Reordering the texts would change the meaning of saved choices.
    const char* texts[] = {"封面", "过程卡首页", "工序卡首页", "零件图(工序卡第0页)"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(texts[i]), box);
        Name(radio, IDC_COVER + i);
        m_choices->addButton(radio, i + 1);
        boxLayout->addWidget(radio);
    }
    layout->addWidget(box);
    layout->addLayout(Buttons(this, QStringLiteral("确定"), QStringLiteral("取消")));
    // A stored number outside 1 to 4 falls back to 1. Without that, button() would return null for
    // a value such as 7 and the setChecked() call would crash.
    int choice = CPellionProfile::GetInt(QStringLiteral("默认显示"), QStringLiteral("工艺卡"), 1);
    if (choice < 1 || choice > 4)
        choice = 1;
    m_choices->button(choice)->setChecked(true);
}

int CFirstPageDialog::Choice() const
{
    return m_choices->checkedId();
}

void CFirstPageDialog::accept()
{
    // The profile is written only here, so Cancel keeps the earlier setting.
    CPellionProfile::WriteInt(QStringLiteral("默认显示"), QStringLiteral("工艺卡"), Choice());
    QDialog::accept();
}

// ---- background colour ----------------------------------------------------------------------------------

CColorSwatch::CColorSwatch(QWidget* parent) : QPushButton(parent)
{
    // Push buttons in a dialog are auto-default, so Enter could press the swatch without this.
    setAutoDefault(false);
    setMinimumSize(40, 24);
}

void CColorSwatch::SetColor(quint32 colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

// Replaces the whole push button painting, so neither a bevel nor a text appears. The fill also
// covers the last column and row, so the frame has to be drawn after it.
void CColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(1, 1, width() - 1, height() - 1), canvas::toQColor(m_colour));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // A one pixel pen draws the right and bottom edges just past the rectangle's size, hence the
    // -1. For a 40 pixel wide button the right edge lands on column 39, the last one visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

CBackColorDialog::CBackColorDialog(QWidget* parent, short type, const QString& colourText)
    : QDialog(parent), m_user(new QRadioButton(QStringLiteral("(&U)用户自定义的背景色"), this)),
      m_set(new QPushButton(QStringLiteral("设置"), this)), m_text(new QLineEdit(colourText, this)),
      m_swatch(new CColorSwatch(this)), m_nType(type), m_strColour(colourText)
{
    Name(this, IDD);
    setWindowTitle(QStringLiteral("设置背景色"));
    auto* system = new QRadioButton(QStringLiteral("(&S)系统默认背景色"), this);
    Name(system, IDC_SYSTEM);
    Name(m_user, IDC_USER);
    Name(m_set, IDC_SET);
    Name(m_text, IDC_TEXT);
    Name(m_swatch, IDC_SWATCH);
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("使用的背景色类型"), this);
    auto* boxLayout = new QVBoxLayout(box);
    // Adding the radio buttons to this layout makes them children of the box. As siblings they
    // exclude each other, so m_user alone tells which type is chosen.
    boxLayout->addWidget(system);
    boxLayout->addWidget(m_user);
    layout->addWidget(box);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("用户自定义的背景色："), this));
    row->addWidget(m_text);
    row->addWidget(m_swatch);
    row->addWidget(m_set);
    layout->addLayout(row);
    layout->addLayout(Buttons(this, QStringLiteral("确 定"), QStringLiteral("取 消")));
    (type != 0 ? m_user : system)->setChecked(true);
    m_swatch->SetColor(colourText.isEmpty() ? 0 : CControlDocuments::ParseColourText(colourText));
    // Set by hand because the radio button was checked before the connection below existed, so its
    // toggled signal did not reach m_set.
    m_set->setEnabled(m_user->isChecked());
    connect(m_user, &QRadioButton::toggled, m_set, &QPushButton::setEnabled);
    connect(m_set, &QPushButton::clicked, this, [this] { ChooseColour(); });
}

// Starts the picker at the colour in the text field, or at 0 when the field is empty. If nothing
// is chosen, both text and swatch stay as they are.
void CBackColorDialog::ChooseColour()
{
    const quint32 current = m_text->text().isEmpty() ? 0 : CControlDocuments::ParseColourText(m_text->text());
    const std::optional<quint32> chosen = sys::prompts().chooseColour(current, QString());
    if (!chosen)
        return;
    m_text->setText(CControlDocuments::ColourText(*chosen));
    // The swatch gets only the low 24 bits: 0x01FF8000 would become 0xFF8000.
    m_swatch->SetColor(*chosen & 0xFFFFFF);
}

// Until this runs, the members hold the values given to the constructor. The text is kept as
// typed, without parsing, and also when the system colour is selected.
void CBackColorDialog::accept()
{
    m_nType = m_user->isChecked() ? 1 : 0;
    m_strColour = m_text->text();
    QDialog::accept();
}

// ---- image properties -----------------------------------------------------------------------------------

CImagePropertiesDialog::CImagePropertiesDialog(const CImageProperties& p, QWidget* parent) : QDialog(parent)
{
    Name(this, IDD);
    setWindowTitle(QStringLiteral("图像属性"));
    auto* form = new QFormLayout;
    // The rows refer to the strings of p, so the table may not outlive it. The ids are written out
    // because they are not consecutive: 1028 is followed by 1030.
    const struct {
        const char* label;
        int id;
        const QString& text;
    } rows[] = {{"路径：", 1024, p.path},  {"格式：", 1025, p.format}, {"宽度：", 1026, p.width},
                {"高度：", 1027, p.height}, {"颜色：", 1028, p.depth},  {"文件大小：", 1030, p.size}};
    for (const auto& r : rows) {
        auto* edit = new QLineEdit(r.text, this);
        edit->setReadOnly(true);
        Name(edit, r.id);
        form->addRow(QString::fromUtf8(r.label), edit);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(Buttons(this, QStringLiteral("确  定"), QStringLiteral("取  消")));
}

// ---- the service ----------------------------------------------------------------------------------------

void CPellionDialogs::About(QWidget* parent)
{
    // The temporary dialog lives until exec() returns, so it needs no delete.
    CAboutDialog(parent).exec();
}

// The number is both the page shown at the start and the result. It is written only when the
// method returns true.
bool CPellionDialogs::GoToPage(QWidget* parent, const QString& rangeText, int maximum, int pageMode, int& number)
{
    CGoToPageDialog dialog(parent, rangeText, maximum, pageMode, number);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    number = dialog.PageNumber();
    return true;
}

void CPellionDialogs::DefaultFirstPage(QWidget* parent)
{
    CFirstPageDialog(parent).exec();
}

// Type and text are updated together or not at all, so the caller never sees a new type with an
// old text.
bool CPellionDialogs::BackgroundColour(QWidget* parent, short& type, QString& colourText)
{
    CBackColorDialog dialog(parent, type, colourText);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    type = dialog.Type();
    colourText = dialog.ColourText();
    return true;
}

void CPellionDialogs::ImageProperties(QWidget*, const CImageProperties& properties)
{
    // Shown without a parent window.
    CImagePropertiesDialog(properties).exec();
}

}  // namespace pellion
