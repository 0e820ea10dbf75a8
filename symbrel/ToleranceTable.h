#pragma once
// The geometric tolerance tables ov00f.lib .. ov012.lib in the lib/ folder: "n," then n + 1 size-range
// bounds each followed by a comma, then n rows of 12 cells of 7 bytes, the cell of grade g (1..12) holding
// the tolerance in micrometres as a decimal number.
#include "symbrel/SymbrelExport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace symbrel {

class SYMBREL_EXPORT ToleranceTable {
public:
    static constexpr int MaxRanges = 16;  // the bounds array holds 17 entries
    static constexpr int Grades = 12;
    static constexpr int CellBytes = 7;
    static constexpr int RowBytes = Grades * CellBytes;

    // Nothing when the table cannot be read, holds no range or more than 16, or is cut short.
    static std::optional<ToleranceTable> parse(const QByteArray& bytes);
    static std::optional<ToleranceTable> read(const QString& path);

    int rangeCount() const { return int(m_bounds.size()) - 1; }
    // A size index at or beyond the last range reads the last; a negative one the first.
    int clampRange(int range) const;
    // "lower--upper" of a range.
    QString rangeText(int range) const;
    // The tolerance in millimetres; the grade is clamped to 1..12 and the range as above.
    double value(int grade, int range) const;

private:
    QList<int> m_bounds;
    QByteArray m_rows;
};

// The table file of a characteristic letter ('A'..'R'); empty for those without one.
SYMBREL_EXPORT QString toleranceTableFile(QChar letter);

// The tolerance text: six decimals without trailing zeros or point, '@' in front for coaxiality.
SYMBREL_EXPORT QString formatTolerance(double value, bool coaxial);

// The table file from its readable source: "ranges b0,b1,..." and one line of 12 grade values (micrometres)
// per range; '#' starts a comment line.
SYMBREL_EXPORT std::optional<QByteArray> packToleranceTable(QByteArrayView source, QString* error);

}  // namespace symbrel

namespace symbrel {

// Names of the 18 characteristics by number (index 0 and 15..17 empty; 20 entries).
SYMBREL_EXPORT const QStringList& toleranceNames();

}  // namespace symbrel
