#pragma once
// Process-wide state of the framework: the error/warning code table (filled once at start-up, then only
// read, from any thread), the last error code of the calling thread, the units system, the watermark
// pictures and the scale and form-size helpers.
#include "platform/framework/ResourceString.h"

#include <QImage>
#include <QString>
#include <memory>

struct tagSysField {
    QString name;     // as written between square brackets, e.g. "-NormalFormSize-"
    int labelId = 0;  // string id of the label shown to the user
    QString label;    // built-in label text
};

class CSharedGlobals {
public:
    // The resource library every CResourceString reads (see CResourceString::SetResourceLookup).
    static void SetResourceInstance(CResourceString::Lookup lookup);

    // The code table. A code registered twice keeps its last row.
    static void AddErrorWarningCodeToStringMap(int code, int stringId, const QString& englishText);
    // The string id registered for the code; -1 for a code without a row.
    static int ResourceIDFromErrorWarningCode(int code);
    // The English text registered for the code; empty for a code without a row.
    static QString EnglishTextFromErrorWarningCode(int code);
    // The code's user text: CResourceString(string id of the code, defaultText).
    static QString ErrorWarningText(int code, const QString& defaultText);
    // "<path>:   <the code's user text>": the form of every per-file problem record.
    static QString PathAndCodeText(const QString& path, int code, const QString& defaultText);
    static int ErrorWarningCodeCount();

    // The last error code is kept per thread: the code travels from the failing call to its reporter on
    // the same thread, and workers never see each other's codes.
    static void SetLastErrorCode(int code);
    static int GetLastErrorCode();

    // 1 millimetres (the default), any other value inches.
    static void SetCurrentUnitsSystem(int units);
    static int GetCurrentUnitsSystem();

    // Watermark pictures: slot 0 upright, slot 1 turned; the shared state owns what it is given.
    static void SetWaterMarkBitmap(int slot, std::unique_ptr<QImage> picture);
    static const QImage* GetWaterMarkBitmap(int slot);

    // System fields: properties every drawing window has, named like extracted fields.
    static int GetSysFieldsCount();
    static const tagSysField* GetSysFieldAt(int index);

    // "1:2" -> 1 and 2; also "2:1", "1:1.5". False (values untouched) for anything else.
    static bool ParseProportion(const QString& text, double* paperUnits, double* drawingUnits);
    static QString ConvertScale2String(double paperUnits, double drawingUnits);
    // Width and height (mm, portrait) of a standard form name such as "A3"; false for an unknown name.
    static bool QueryFormSize(const QString& formName, double* width, double* height);
};

// True for the name of a system field (compared exactly).
bool IsSysField(const QString& name);
// Appends the text between each "[" and the next "]", in order; scanning goes on after that "]" and an
// unclosed "[" gives nothing ("[材料]*[数量]" -> 材料, 数量; "[]" -> an empty name).
void ExtractFields(const QString& text, QStringList& names);
// A number as system fields and output names show it: locale-free, 15 significant digits.
QString SysValueText(double value);
