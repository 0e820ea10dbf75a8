#pragma once
// Renders one symbol of the template library to a picture and dumps the records of the same placement,
// through the library's exported symbol object as a host would.
#include "symbrel/SymbolObject.h"

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace symbrender {

struct Request {
    int id = 0;
    QStringList params;               // the command line's form: '$' separates sub-values
    int height = 120;                 // pixels
    int angle = 0;
    std::optional<uint32_t> colour;   // 0x00BBGGRR: everything in one colour
    bool mono = false;                // colour mode 0
    uint32_t background = 0xFFFFFF;   // 0x0FFFFFFF: no fill behind the symbol
};

struct Rendering {
    QImage image;
    QJsonObject records;
};

// Empty with `error` set when the id selects no template or the symbol cannot be placed.
std::optional<Rendering> render(const Request& request, QString* error);

// A colour written RRGGBB (or "none" for no background) as 0x00BBGGRR.
std::optional<uint32_t> parseColour(const QString& text, bool allowNone);

}  // namespace symbrender
