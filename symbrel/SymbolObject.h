#pragma once
// The library's interface with its hosts: a symbol object selects a template by id, binds its parameter
// strings and draws the symbol on a device context or collects its geometry as records. Templates are
// shared by every object of the process, and so are the output lists read back after a collecting call.
#include "symbrel/Records.h"
#include "symbrel/SymbrelExport.h"

#include <QString>
#include <array>
#include <cstdint>

class CSymbolTemplate;

// The background colour that switches the background fill off.
inline constexpr uint32_t kNoBackground = 0x0FFFFFFF;
namespace canvas {
class DeviceContext;
}

// A template id and its parameter strings; slot 0 is never used, slots 1 to 20 carry parameters.
class SYMBREL_EXPORT SET_TEMPLATE_INFO {
public:
    static constexpr int Slots = 21;

    SET_TEMPLATE_INFO() = default;
    SET_TEMPLATE_INFO(const SET_TEMPLATE_INFO& other) = default;
    // Copies id, count and parameters 1 to 20; slot 0 keeps its value.
    void operator=(const SET_TEMPLATE_INFO& other);
    // Id and count 0, parameters 1 to 20 empty.
    void init();

    int32_t id = 0;
    int32_t count = 0;
    std::array<QString, Slots> params;
};

// The host's form and the library's form of parameters: the host writes 0x1E where the library writes
// '$', and template 801's welding code is 18 hexadecimal digits for the host, nine code bytes (0x80 where
// unset) inside, held as one character per byte (U+0080 to U+00FF).
SYMBREL_EXPORT void EncodeTemplateSeparators(SET_TEMPLATE_INFO& info);
SYMBREL_EXPORT void DecodeTemplateSeparators(SET_TEMPLATE_INFO& info);
SYMBREL_EXPORT void DecodeWeldCode(SET_TEMPLATE_INFO& info);

class SYMBREL_EXPORT COvSymbolObject {
public:
    COvSymbolObject();
    COvSymbolObject(const COvSymbolObject& other);
    COvSymbolObject& operator=(const COvSymbolObject& other);
    ~COvSymbolObject() = default;

    // Selects the template of info.id, binds the parameters (host form) and lays the symbol out.
    // 0 when the id selects no template (the previous info stays) or the layout fails.
    int SetTemplateParam1(SET_TEMPLATE_INFO info);
    // Lets the user choose a new symbol in the symbol type chooser; 0 on cancel or when the result selects
    // no template (nothing changes then).
    int SetTemplateParam2();
    // As SetTemplateParam2, the chooser opening on info (host form) and its parameter dialog at once.
    int ChangeTemplateParam(SET_TEMPLATE_INFO info);
    // The parameters in the host's form.
    SET_TEMPLATE_INFO GetTemplateParam() const;
    int GetTemplateID() const { return m_info.id; }

    // Template units of the last calculation and device units per template unit of the last placement;
    // 0 before a template is selected.
    float GetWidth() const;
    float GetHeight() const;
    float GetScale() const;

    // Draw on dc, or collect the records (MakeOutData); (x, y) is the reference corner in device units,
    // height the symbol's device height, angle 0, 90, 180 or 270 (others place at 0). The Ex forms draw
    // everything in `color`.
    int Draw(canvas::DeviceContext* dc, int x, int y, int height, int angle);
    int MakeOutData(int x, int y, int height, int angle);
    int DrawEx(canvas::DeviceContext* dc, int x, int y, int height, uint32_t color, int angle);
    int MakeOutDataEx(int x, int y, int height, uint32_t color, int angle);
    int DrawFloat(canvas::DeviceContext* dc, float x, float y, float height, int angle);
    int MakeOutDataFloat(float x, float y, float height, int angle);
    int DrawFloatEx(canvas::DeviceContext* dc, float x, float y, float height, uint32_t color, int angle);
    int MakeOutDataFloatEx(float x, float y, float height, uint32_t color, int angle);

    // The records of the latest collecting call on this object's template (by any object); n is 1-based.
    int GetLineCount() const;
    int GetCircleCount() const;
    int GetWordCount() const;
    int GetStringCount() const;
    int GetFillRgnCount() const;
    int GetLineItem(int n, SYMBOL_LINE& item) const;
    int GetCircleItem(int n, SYMBOL_CIRCLE& item) const;
    int GetWordItem(int n, SYMBOL_WORD& item) const;
    int GetStringItem(int n, SYMBOL_STRING& item) const;
    int GetFillRgnItem(int n, SYMBOL_LCH_FILLRGN& item) const;

    // kNoBackground switches the background fill off; other values keep their low 24 bits.
    void SetBKColor(uint32_t color);
    // 1 draws in the template's colours, 0 everything black.
    void SetOutColorMode(int mode);

protected:
    void InitVars();
    int SetTemplateArrayID(int id);
    int SetParamAndCalculate();
    int InShow(canvas::DeviceContext* dc, int x, int y, int height, int angle, int draw);
    int InShowEx(canvas::DeviceContext* dc, int x, int y, int height, uint32_t color, int angle, int draw);
    int InShowFloat(canvas::DeviceContext* dc, float x, float y, float height, int angle, int draw);
    int InShowFloatEx(canvas::DeviceContext* dc, float x, float y, float height, uint32_t color, int angle,
                      int draw);

private:
    struct Colours {
        bool oneColour = false;
        uint32_t colour = 0;
    };
    template <typename Number>
    int inShow(canvas::DeviceContext* dc, Number x, Number y, Number height, int angle, int draw, Colours colours);
    CSymbolTemplate* currentTemplate() const;
    int choose(const SET_TEMPLATE_INFO& info, int newSymbol);

    float m_fWidth = 0;
    float m_fHeight = 0;
    float m_fScale = 0;
    SET_TEMPLATE_INFO m_info;
    int32_t m_nTemplateIndex = 0;
    int32_t m_nColourMode = 1;
    uint32_t m_nBackground = 0xC0C0C0;
};
