#pragma once
// Reading an entity the kit keeps as read (UnknownEntity): values by group code, and a cursor that walks
// the groups in file order, as records whose meaning depends on order (a hatch's paths) need.
#include "platform/drawkit/Entities.h"

#include <QPointF>
#include <cmath>
#include <vector>

namespace drawkit {

// A value as a finite number; `fallback` for text that is none.
double pairReal(const QString& value, double fallback = 0);
// A value as a whole number within [lo, hi]; `fallback` for text that is none or lies outside.
int pairInt(const QString& value, int fallback, int lo, int hi);

struct PairReader {
    const UnknownEntity::Record& record;
    bool has(int code) const;
    double real(int code, double fallback = 0, int nth = 0) const;
    int integer(int code, int fallback = 0) const;
    QString text(int code, const QString& fallback = {}) const;
    QPointF point(int xCode) const { return {real(xCode), real(xCode + 10)}; }
    std::vector<double> reals(int code) const;
    // Points of the x code followed at once by its y code.
    std::vector<QPointF> points(int xCode) const;
};

// Walks a record's groups in order. `take` reads the group under the cursor when it has the code asked
// for and steps over it; otherwise it answers the fallback and stays.
class PairCursor {
public:
    explicit PairCursor(const UnknownEntity::Record& record, size_t at = 0) : m_record(record), m_at(at) {}
    bool atEnd() const { return m_at >= m_record.size(); }
    int code() const { return atEnd() ? -1 : m_record[m_at].code; }
    size_t left() const { return atEnd() ? 0 : m_record.size() - m_at; }
    // Steps on to the next group of the code (or the end); false when there is none.
    bool seek(int code);
    double real(int code, double fallback = 0);
    // A count or flag: within [lo, hi], else `fallback`.
    int integer(int code, int fallback, int lo, int hi);
    QPointF point(int xCode);

private:
    const UnknownEntity::Record& m_record;
    size_t m_at;
};

}  // namespace drawkit
