#pragma once
// The welding glyph library ov013s.lib: 40 stroke glyphs of the welding symbol. The file starts with the
// 40 glyph offsets in hexadecimal, each followed by a comma, then a line end; glyph k's records start 153
// bytes after its offset: a line "number,count", then count records "l,x1,y1,x2,y2", "c,cx,cy,r" or
// "a,cx,cy,r,x1,y1,x2,y2" (an arc counter-clockwise from its first point to its second). Whole numbers,
// y upwards, ten to a template unit at size factor 1. A glyph whose offset + 129 reaches the file's
// length is missing.
#include "symbrel/SymbrelExport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace symbrel {

constexpr int WeldGlyphCount = 40;

struct WeldStroke {
    char kind = 0;     // 'l', 'c' or 'a'
    int32_t v[7] = {};  // the record's numbers in file order
};

class SYMBREL_EXPORT WeldGlyphLibrary {
public:
    // Reads the file and its 40 offsets; false when it cannot be read.
    bool open(const QString& path);
    // Glyph k's offset; -1 for a number outside 1..40 or an offset the header does not give.
    int64_t offset(int k) const;
    // The records at an offset; nothing when the glyph is missing. A count line that does not read gives
    // no record; reading stops at the end of the file.
    std::optional<QList<WeldStroke>> strokesAt(int64_t offset) const;

private:
    QByteArray m_bytes;
    std::array<int64_t, WeldGlyphCount + 1> m_offsets{};  // slot 0 unused
};

// Glyph 35 is lettered ("MR"): mirrored onto the other side of the line it would read upside down, so it
// stands upright there, shifted by uprightShift (in glyph units: its lowest plus its highest line y) to
// cover the place the mirror would.
constexpr int LetteredWeldGlyph = 35;
int uprightShift(const QList<WeldStroke>& strokes);

// Where the layout opens the library: "lib/ov013s.lib" under the glyph base directory.
SYMBREL_EXPORT QString weldGlyphLibraryPath();

// Builds the library file from its readable source: "glyph N name" lines, each followed by its records
// in the file's record form; '#' starts a comment line. Every glyph 1..40 appears once.
SYMBREL_EXPORT std::optional<QByteArray> packWeldGlyphs(QByteArrayView source, QString* error);

// Test seams: another library file (empty: the module's), and an observer of every glyph read.
struct WeldGlyphCall {
    int64_t offset = 0;
    float x = 0, y = 0;
    int orientation = 0;
};
SYMBREL_EXPORT void setWeldGlyphLibraryPath(const QString& path);
SYMBREL_EXPORT void setWeldGlyphObserver(std::function<void(const WeldGlyphCall&)> observer);
void notifyWeldGlyphRead(const WeldGlyphCall& call);

}  // namespace symbrel
