#pragma once
// The library's string table and the message boxes it shows.
#include <QString>

namespace bundrel {

enum StringId : int {
    IDS_TABLE_FILE_MISSING = 1,
    IDS_PACKING_FILE = 4,
    IDS_UNPACKING_FILE = 5,
    IDS_OPEN_FAILED = 2001,
    IDS_READ_FAILED = 2002,
    IDS_ALREADY_EXISTS = 2005,
};

// The text of a string id, empty when the table has none.
QString bundrelString(int id);
// The text of a string id with "%1" replaced by `arg`.
QString bundrelString(int id, const QString& arg);

// A message box with the library's caption; returns the button pressed.
int bundrelMessage(const QString& text, unsigned style);

}  // namespace bundrel
