#pragma once
// The program's error and warning codes: 48 rows (codes 0 to 47, no gaps) of string id and English text.
// Codes 0 to 17 are errors, 18 and above warnings; information records use negative codes and have no row.
#include <QString>
#include <span>

struct ErrorWarningCode {
    int code;
    int stringId;
    const char16_t* englishText;
};

// The table in ascending code order.
std::span<const ErrorWarningCode> ErrorWarningCodeTable();

// Hands every row to CSharedGlobals::AddErrorWarningCodeToStringMap in table order. Called once at start-up,
// before the main frame and its workers exist.
void RegisterErrorWarningCodes();
