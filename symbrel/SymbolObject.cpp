/*
 * Selects a shared template by id, binds a symbol's parameter strings to it, lays it out, and then
 * draws it or collects its records. An object holds only an index into the template library, its
 * parameters, colour settings and last measurements; the layout and the output lists live in the
 * template. Since other objects may have used that template in between, the drawing and collecting
 * calls funnel into inShow, which binds and lays out again before placing the symbol. The count
 * and item getters do no such work and read whatever the template's lists hold at that moment.
 */
#include "symbrel/SymbolObject.h"

#include "symbrel/SymbolTemplate.h"
#include "symbrel/SymbolTypeDlg.h"
#include "symbrel/TemplateLibrary.h"
#include "symbrel/TemplateParams.h"

#include <algorithm>

namespace {

constexpr int kFractionTemplate = 701;
constexpr int kWholeBoxTemplate = 912;

// The output list's record n into item; 0 when n is not one of its records.
template <typename List, typename Record>
int copyItem(CSymbolTemplate* t, List CSymbolTemplate::*list, int n, Record& item)
{
    // Records are numbered from 1: with a count of 3, n may be 1, 2 or 3. On a refusal item is
    // left untouched, so callers must check the result.
    if (!t || n <= 0 || n > (t->*list).count)
        return 0;
    item = (t->*list).at(n);
    return 1;
}

}  // namespace

COvSymbolObject::COvSymbolObject()
{
    InitVars();
}

// Copies the template's index, not the template, so both objects share one layout and one set of
// output lists.
COvSymbolObject::COvSymbolObject(const COvSymbolObject& other)
    : m_fWidth(other.m_fWidth), m_fHeight(other.m_fHeight), m_fScale(other.m_fScale), m_info(other.m_info),
      m_nTemplateIndex(other.m_nTemplateIndex), m_nColourMode(other.m_nColourMode),
      m_nBackground(other.m_nBackground)
{
}

COvSymbolObject& COvSymbolObject::operator=(const COvSymbolObject& other)
{
    m_fWidth = other.m_fWidth, m_fHeight = other.m_fHeight, m_fScale = other.m_fScale;
    m_info = other.m_info;
    m_nTemplateIndex = other.m_nTemplateIndex;
    m_nColourMode = other.m_nColourMode;
    m_nBackground = other.m_nBackground;
    return *this;
}

// m_fScale is not reset here; its member initialiser supplies the 0.
void COvSymbolObject::InitVars()
{
    m_info.init();
    m_nTemplateIndex = 0;
    m_nColourMode = 1;
    m_nBackground = 0xC0C0C0;
    m_fWidth = m_fHeight = 0;
}

CSymbolTemplate* COvSymbolObject::currentTemplate() const
{
    return m_nTemplateIndex < 1 ? nullptr : &symbrel::templateLibrary().GetTemplateAt(m_nTemplateIndex);
}

// Library indexes start at 1, which leaves 0 to mean that nothing is selected. A failed search
// keeps the previous selection.
int COvSymbolObject::SetTemplateArrayID(int id)
{
    if (id < 100 || !AttachSymbrelModule())
        return 0;
    symbrel::TemplateLibrary& library = symbrel::templateLibrary();
    for (int i = 1; i <= library.templateCount(); ++i) {
        if (library.GetTemplateAt(i).m_nId == id) {
            m_nTemplateIndex = i;
            return 1;
        }
    }
    return 0;
}

int COvSymbolObject::SetTemplateParam1(SET_TEMPLATE_INFO info)
{
    // Selecting comes before storing, so an unknown id leaves both the index and m_info as they
    // were. A layout that fails later does not undo either.
    if (!SetTemplateArrayID(info.id))
        return 0;
    DecodeWeldCode(info);
    m_info = info;
    return SetParamAndCalculate();
}

int COvSymbolObject::SetTemplateParam2()
{
    return choose(SET_TEMPLATE_INFO(), 1);
}

int COvSymbolObject::ChangeTemplateParam(SET_TEMPLATE_INFO info)
{
    // The chooser works on the library's form, so the host's welding code is converted before it
    // opens.
    DecodeWeldCode(info);
    return choose(info, 0);
}

// The chooser's result is in the library's form already.
int COvSymbolObject::choose(const SET_TEMPLATE_INFO& info, int newSymbol)
{
    AttachSymbrelModule();
    symbrel::CSymbolTypeDlg dlg(info, newSymbol);
    // The dialog is tested first: a cancelled choice never reaches SetTemplateArrayID, which would
    // change the selection.
    if (dlg.exec() != QDialog::Accepted || !SetTemplateArrayID(dlg.info().id))
        return 0;
    m_info = dlg.info();
    return SetParamAndCalculate();
}

SET_TEMPLATE_INFO COvSymbolObject::GetTemplateParam() const
{
    // Conversion works on a copy because m_info must stay in the library's form for the next
    // binding.
    SET_TEMPLATE_INFO info(m_info);
    if (info.id == symbrel::WeldingTemplateId)
        info.params[1] = symbrel::weldCodeDigits(info.params[1]);
    EncodeTemplateSeparators(info);
    return info;
}

int COvSymbolObject::SetParamAndCalculate()
{
    CSymbolTemplate* t = currentTemplate();
    if (!t)
        return 0;
    symbrel::templateLibrary().setCurrentTemplate(t);
    // Keeps the loop inside the array whatever count the host passed: 25 binds slots 1 to 20, a
    // negative count binds none.
    const int count = std::clamp(int(m_info.count), 0, SET_TEMPLATE_INFO::Slots - 1);
    for (int n = 1; n <= count; ++n)
        t->BindTemplateParam(n, m_info.params[size_t(n)]);  // a refused binding keeps the slot's value

    const auto& p = m_info.params;
    t->m_bEmptyWelding = m_info.id == symbrel::WeldingTemplateId && p[1] == QString(8, QChar(0x80))
                         && std::all_of(p.begin() + 2, p.begin() + 13, [](const QString& s) { return s.isEmpty(); });
    // A failed layout returns before the sizes are written, so width and height keep their earlier
    // values.
    if (!t->RunTemplate())
        return 0;

    // The usual width is the horizontal extent plus a tenth of the vertical one: extents 10 by 4
    // give 10.4 by 4. Template 912 goes without that margin and stays 10 wide. Template 701
    // measures from zero and stretches by its height factor: factor 1.5, maxima 10 and 4, give 1.5
    // * 10 + 0.4 = 15.4.
    const float spanX = t->m_fMaxX - t->m_fMinX, spanY = t->m_fMaxY - t->m_fMinY;
    if (m_info.id == kFractionTemplate) {
        m_fWidth = t->m_fHeightFactor * t->m_fMaxX + 0.1f * t->m_fMaxY;
        m_fHeight = t->m_fMaxY;
    } else if (m_info.id == kWholeBoxTemplate) {
        m_fWidth = spanX;
        m_fHeight = spanY;
    } else {
        m_fWidth = spanX + 0.1f * spanY;
        m_fHeight = spanY;
    }
    return 1;
}

float COvSymbolObject::GetWidth() const
{
    return m_nTemplateIndex < 1 ? 0 : m_fWidth;
}

float COvSymbolObject::GetHeight() const
{
    return m_nTemplateIndex < 1 ? 0 : m_fHeight;
}

float COvSymbolObject::GetScale() const
{
    return m_nTemplateIndex < 1 ? 0 : m_fScale;
}

template <typename Number>
int COvSymbolObject::inShow(canvas::DeviceContext* dc, Number x, Number y, Number height, int angle, int draw,
                            Colours colours)
{
    // Written as a negation so that a NaN height is refused too. A missing device context matters
    // only when drawing; collecting passes null.
    if (!(height > 0) || (draw && !dc) || !SetParamAndCalculate())
        return 0;
    // SetParamAndCalculate has succeeded, so a template is selected and the pointer is not null.
    CSymbolTemplate& t = *currentTemplate();
    // The colour settings are written on every call, as the shared template may still carry
    // another object's. A one-colour call forces mode 1, overriding this object's all-black mode
    // 0: after SetOutColorMode(0), DrawEx still sets the switch to 'n'.
    t.m_nColourMode = colours.oneColour ? 1 : m_nColourMode;
    t.m_cColourSwitch = t.m_nColourMode ? 'n' : 'y';
    t.m_bOneColour = colours.oneColour ? 1 : 0;
    if (colours.oneColour)
        t.m_nOneColour = colours.colour;
    t.m_nBackground1 = t.m_nBackground2 = m_nBackground;
    if (!t.Show(dc, x, y, height, angle, draw))
        return 0;
    // Stored only after a successful placement, so a failed one leaves the previous scale.
    m_fScale = t.m_fScale;
    return 1;
}

int COvSymbolObject::InShow(canvas::DeviceContext* dc, int x, int y, int height, int angle, int draw)
{
    // The empty braces give default Colours, meaning no single colour; the Ex variants pass true
    // with theirs.
    return inShow(dc, x, y, height, angle, draw, {});
}

int COvSymbolObject::InShowEx(canvas::DeviceContext* dc, int x, int y, int height, uint32_t color, int angle,
                              int draw)
{
    return inShow(dc, x, y, height, angle, draw, {true, color});
}

int COvSymbolObject::InShowFloat(canvas::DeviceContext* dc, float x, float y, float height, int angle, int draw)
{
    return inShow(dc, x, y, height, angle, draw, {});
}

int COvSymbolObject::InShowFloatEx(canvas::DeviceContext* dc, float x, float y, float height, uint32_t color,
                                   int angle, int draw)
{
    return inShow(dc, x, y, height, angle, draw, {true, color});
}

int COvSymbolObject::Draw(canvas::DeviceContext* dc, int x, int y, int height, int angle)
{
    return InShow(dc, x, y, height, angle, 1);
}

int COvSymbolObject::MakeOutData(int x, int y, int height, int angle)
{
    // Draw 0 with no device context selects collecting.
    return InShow(nullptr, x, y, height, angle, 0);
}

int COvSymbolObject::DrawEx(canvas::DeviceContext* dc, int x, int y, int height, uint32_t color, int angle)
{
    return InShowEx(dc, x, y, height, color, angle, 1);
}

int COvSymbolObject::MakeOutDataEx(int x, int y, int height, uint32_t color, int angle)
{
    return InShowEx(nullptr, x, y, height, color, angle, 0);
}

int COvSymbolObject::DrawFloat(canvas::DeviceContext* dc, float x, float y, float height, int angle)
{
    return InShowFloat(dc, x, y, height, angle, 1);
}

int COvSymbolObject::MakeOutDataFloat(float x, float y, float height, int angle)
{
    return InShowFloat(nullptr, x, y, height, angle, 0);
}

int COvSymbolObject::DrawFloatEx(canvas::DeviceContext* dc, float x, float y, float height, uint32_t color,
                                 int angle)
{
    return InShowFloatEx(dc, x, y, height, color, angle, 1);
}

int COvSymbolObject::MakeOutDataFloatEx(float x, float y, float height, uint32_t color, int angle)
{
    return InShowFloatEx(nullptr, x, y, height, color, angle, 0);
}

int COvSymbolObject::GetLineCount() const
{
    // Without a selected template the count is 0, so a loop from 1 to the count simply does not
    // run.
    const CSymbolTemplate* t = currentTemplate();
    return t ? t->m_outLines.count : 0;
}

int COvSymbolObject::GetCircleCount() const
{
    const CSymbolTemplate* t = currentTemplate();
    return t ? t->m_outCircles.count : 0;
}

int COvSymbolObject::GetWordCount() const
{
    const CSymbolTemplate* t = currentTemplate();
    return t ? t->m_outWords.count : 0;
}

int COvSymbolObject::GetStringCount() const
{
    const CSymbolTemplate* t = currentTemplate();
    return t ? t->m_outStrings.count : 0;
}

int COvSymbolObject::GetFillRgnCount() const
{
    const CSymbolTemplate* t = currentTemplate();
    return t ? t->m_outFillRegions.count : 0;
}

int COvSymbolObject::GetLineItem(int n, SYMBOL_LINE& item) const
{
    return copyItem(currentTemplate(), &CSymbolTemplate::m_outLines, n, item);
}

int COvSymbolObject::GetCircleItem(int n, SYMBOL_CIRCLE& item) const
{
    return copyItem(currentTemplate(), &CSymbolTemplate::m_outCircles, n, item);
}

int COvSymbolObject::GetWordItem(int n, SYMBOL_WORD& item) const
{
    return copyItem(currentTemplate(), &CSymbolTemplate::m_outWords, n, item);
}

int COvSymbolObject::GetStringItem(int n, SYMBOL_STRING& item) const
{
    return copyItem(currentTemplate(), &CSymbolTemplate::m_outStrings, n, item);
}

int COvSymbolObject::GetFillRgnItem(int n, SYMBOL_LCH_FILLRGN& item) const
{
    return copyItem(currentTemplate(), &CSymbolTemplate::m_outFillRegions, n, item);
}

void COvSymbolObject::SetBKColor(uint32_t color)
{
    // The marker has bits above the low 24, so it is tested before masking; masked, it would
    // become the ordinary colour 0xFFFFFF. Another value such as 0xFF102030 is stored as 0x102030.
    m_nBackground = color == kNoBackground ? color : (color & 0xFFFFFF);
}

void COvSymbolObject::SetOutColorMode(int mode)
{
    // Any nonzero mode counts as 1. The setting reaches the template at the next drawing or
    // collecting call.
    m_nColourMode = mode != 0 ? 1 : 0;
}
