#pragma once
// The control's automation surface as data: every property and method under its dispatch id, name and
// types, and the type library's order of functions and properties.
#include "pellion/PellionExport.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace pellion {

inline constexpr long S_OK = 0;
inline constexpr long DISP_E_MEMBERNOTFOUND = long(0x80020003);
inline constexpr long DISP_E_TYPEMISMATCH = long(0x80020005);
inline constexpr long DISP_E_OVERFLOW = long(0x8002000A);
inline constexpr long DISP_E_BADPARAMCOUNT = long(0x8002000E);

struct DispatchMember {
    int dispid;
    const char* name;
    bool property;
    const char* type;      // property type, or the method's result type
    QStringList params;    // "type name" each, in order; '*' marks an out parameter
};

// Every member in dispatch id order (the stock members last).
PELLION_EXPORT const std::vector<DispatchMember>& DispatchMembers();
PELLION_EXPORT const DispatchMember* FindMember(int dispid);
PELLION_EXPORT const DispatchMember* FindMember(const QString& name);

// The type library's tables: functions, then properties, each in its stored order.
struct TypeDescription {
    std::vector<const DispatchMember*> functions;
    std::vector<const DispatchMember*> variables;
};
PELLION_EXPORT TypeDescription DescribeType();

// Identifiers and help texts of the type library.
struct TypeLibraryInfo {
    static constexpr const char* Name = "PELLIONLib";
    static constexpr const char* HelpString = "Pellion ActiveX Control module";
    static constexpr const char* HelpFile = "Pellion.hlp";
    static constexpr const char* Coclass = "Pellion";
    static constexpr const char* DispatchName = "_DPellion";
    static constexpr const char* EventsName = "_DPellionEvents";
};

}  // namespace pellion
