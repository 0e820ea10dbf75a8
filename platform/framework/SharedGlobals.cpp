/*
 * Holds framework state shared by the whole process: error codes mapped to string ids and English
 * text, two picture slots and the units system, plus a last error code per thread. Code lookups
 * share a lock that registration takes exclusively, the pictures have their own mutex, and the
 * units value is atomic. User text for an error goes from code to string id and then through
 * CResourceString. The other functions work on constant tables or on their arguments: scales,
 * sheet sizes, system fields and bracketed names.
 */
#include "platform/framework/SharedGlobals.h"

#include "platform/framework/ResourceString.h"

#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace {

struct CodeRow {
    int stringId;
    QString english;
};

struct CodeTable {
    std::shared_mutex lock;
    QMap<int, CodeRow> rows;
};

CodeTable& codeTable()
{
    // Built on the first call, so codes can be registered even from static initialisers in other
    // source files.
    static CodeTable table;
    return table;
}

std::atomic<int> g_units{1};
thread_local int t_lastErrorCode = 0;

struct WaterMarks {
    std::mutex lock;
    std::array<std::unique_ptr<QImage>, 2> pictures;
};

WaterMarks& waterMarks()
{
    static WaterMarks marks;
    return marks;
}

// The one table of system fields. Names hold no "/", ",", "[" or "]" and never begin with "-Sum" or "-Type"
// (summary references); label ids lie in a range of their own.
const std::array<tagSysField, 9>& sysFields()
{
    static const std::array<tagSysField, 9> fields{{
        {QStringLiteral("-FileName-"), 45001, QStringLiteral("文件名")},
        {QStringLiteral("-FormSize-"), 45002, QStringLiteral("图纸幅面")},
        {QStringLiteral("-NormalFormSize-"), 45003, QStringLiteral("标准幅面")},
        {QStringLiteral("-Scale-"), 45004, QStringLiteral("绘图比例")},
        {QStringLiteral("-FilePath-"), 45005, QStringLiteral("文件路径")},
        {QStringLiteral("-Label-"), 45006, QStringLiteral("图纸标签")},
        {QStringLiteral("-OutputScale-"), 45007, QStringLiteral("输出比例")},
        {QStringLiteral("-Width-"), 45008, QStringLiteral("图纸宽度")},
        {QStringLiteral("-Height-"), 45009, QStringLiteral("图纸高度")},
    }};
    return fields;
}

}  // namespace

void CSharedGlobals::SetResourceInstance(CResourceString::Lookup lookup)
{
    CResourceString::SetResourceLookup(std::move(lookup));
}

void CSharedGlobals::AddErrorWarningCodeToStringMap(int code, int stringId, const QString& englishText)
{
    CodeTable& table = codeTable();
    std::unique_lock guard(table.lock);
    table.rows.insert(code, CodeRow{stringId, englishText});
}

int CSharedGlobals::ResourceIDFromErrorWarningCode(int code)
{
    CodeTable& table = codeTable();
    std::shared_lock guard(table.lock);
    auto it = table.rows.constFind(code);
    return it == table.rows.constEnd() ? -1 : it->stringId;
}

QString CSharedGlobals::EnglishTextFromErrorWarningCode(int code)
{
    CodeTable& table = codeTable();
    std::shared_lock guard(table.lock);
    // For an unknown code value() returns a default row, so the text is empty and the map is not
    // changed.
    return table.rows.value(code).english;
}

QString CSharedGlobals::ErrorWarningText(int code, const QString& defaultText)
{
    // A code without a row arrives here as id -1, together with the caller's default text. The
    // English text in the table is not consulted.
    return CResourceString(ResourceIDFromErrorWarningCode(code), defaultText).Text();
}

QString CSharedGlobals::PathAndCodeText(const QString& path, int code, const QString& defaultText)
{
    return path + QStringLiteral(":   ") + ErrorWarningText(code, defaultText);
}

int CSharedGlobals::ErrorWarningCodeCount()
{
    CodeTable& table = codeTable();
    std::shared_lock guard(table.lock);
    return int(table.rows.size());
}

void CSharedGlobals::SetLastErrorCode(int code) { t_lastErrorCode = code; }
int CSharedGlobals::GetLastErrorCode() { return t_lastErrorCode; }

void CSharedGlobals::SetCurrentUnitsSystem(int units) { g_units = units; }
int CSharedGlobals::GetCurrentUnitsSystem() { return g_units; }

void CSharedGlobals::SetWaterMarkBitmap(int slot, std::unique_ptr<QImage> picture)
{
    if (slot < 0 || slot > 1)
        return;
    WaterMarks& marks = waterMarks();
    std::lock_guard guard(marks.lock);
    // The slot takes ownership and its previous picture is destroyed, so a pointer obtained
    // earlier from GetWaterMarkBitmap is valid only until this assignment. A null picture empties
    // the slot.
    marks.pictures[size_t(slot)] = std::move(picture);
}

const QImage* CSharedGlobals::GetWaterMarkBitmap(int slot)
{
    if (slot < 0 || slot > 1)
        return nullptr;
    WaterMarks& marks = waterMarks();
    std::lock_guard guard(marks.lock);
    return marks.pictures[size_t(slot)].get();
}

int CSharedGlobals::GetSysFieldsCount() { return int(sysFields().size()); }

const tagSysField* CSharedGlobals::GetSysFieldAt(int index)
{
    if (index < 0 || index >= GetSysFieldsCount())
        return nullptr;
    // The pointer refers to an element of a static constant array, so callers may keep it and must
    // not delete it.
    return &sysFields()[size_t(index)];
}

bool CSharedGlobals::ParseProportion(const QString& text, double* paperUnits, double* drawingUnits)
{
    // Exactly one colon is required: "12" gives one part and "1:2:3" gives three, and both are
    // refused.
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    bool ok1 = false, ok2 = false;
    // The C locale makes the point the decimal sign whatever the user's settings, so "1 : 1.5"
    // gives 1 and 1.5; the spaces around each part are trimmed.
    const double a = QLocale::c().toDouble(parts[0].trimmed(), &ok1);
    const double b = QLocale::c().toDouble(parts[1].trimmed(), &ok2);
    // Zero and negative parts are refused, so callers can divide by either value. The outputs are
    // written only after both parts pass.
    if (!ok1 || !ok2 || a <= 0 || b <= 0)
        return false;
    *paperUnits = a;
    *drawingUnits = b;
    return true;
}

QString CSharedGlobals::ConvertScale2String(double paperUnits, double drawingUnits)
{
    const QLocale c = QLocale::c();
    // Ten significant digits without trailing zeros: 1 and 2.5 become "1:2.5", which
    // ParseProportion reads back to the same values.
    return c.toString(paperUnits, 'g', 10) + QLatin1Char(':') + c.toString(drawingUnits, 'g', 10);
}

bool CSharedGlobals::QueryFormSize(const QString& formName, double* width, double* height)
{
    static const QMap<QString, std::pair<double, double>> forms{
        {QStringLiteral("A0"), {841, 1189}}, {QStringLiteral("A1"), {594, 841}},
        {QStringLiteral("A2"), {420, 594}},  {QStringLiteral("A3"), {297, 420}},
        {QStringLiteral("A4"), {210, 297}},
    };
    // Trimming and upper-casing make " a3 " match "A3", giving 297 by 420.
    auto it = forms.constFind(formName.trimmed().toUpper());
    if (it == forms.constEnd())
        return false;
    *width = it->first;
    *height = it->second;
    return true;
}

bool IsSysField(const QString& name)
{
    for (const tagSysField& field : sysFields())
        if (field.name == name)
            return true;
    return false;
}

void ExtractFields(const QString& text, QStringList& names)
{
    for (qsizetype open = text.indexOf(u'['); open >= 0;) {
        const qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0)
            return;
        // A "[" inside an open pair is plain text: in "x[a[b]c" the pair lies at 1 and 5, so
        // mid(2, 3) gives "a[b", and the search resumes at 6.
        names.append(text.mid(open + 1, close - open - 1));
        open = text.indexOf(u'[', close + 1);
    }
}

// Fifteen digits hide binary rounding noise: the sum 0.1 + 0.2 is shown as "0.3".
QString SysValueText(double value) { return QString::number(value, 'g', 15); }
