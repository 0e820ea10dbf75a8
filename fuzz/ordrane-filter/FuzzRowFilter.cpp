// Record-set filter and sort texts come from host programs: parse them (half the input as a filter, the
// rest as a sort order) and apply them to a few rows of every column kind. Syntax errors are DbError.
#include "ordrane/ado/RowFilter.h"

#include <QDateTime>
#include <cstddef>
#include <cstdint>

namespace {

const std::vector<ado::Column>& columns()
{
    static const std::vector<ado::Column> cols = [] {
        std::vector<ado::Column> c(5);
        c[0] = {QStringLiteral("F_RECORDID"), ado::adVarChar, 40};
        c[1] = {QStringLiteral("FCOUNT"), ado::adInteger};
        c[2] = {QStringLiteral("FPRICE"), ado::adNumeric};
        c[3] = {QStringLiteral("FDONE"), ado::adBoolean};
        c[4] = {QStringLiteral("FWHEN"), ado::adDBTimeStamp};
        return c;
    }();
    return cols;
}

int lookup(const QString& name)
{
    for (size_t i = 0; i < columns().size(); ++i)
        if (columns()[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString filterText = text.left(text.size() / 2 + 1);
    const std::vector<std::vector<QVariant>> rows = {
        {QStringLiteral("R1"), 3, 12.5, true, QDateTime(QDate(2024, 1, 2), QTime(3, 4))},
        {QStringLiteral("R'];"), 70000, 0.0, false, QVariant()},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    try {
        const ado::RowFilter filter = ado::RowFilter::parse(filterText, lookup);
        for (const auto& row : rows)
            filter.matches([&](int c) { return row.at(size_t(c)); },
                           [](int c) -> const ado::Column& { return columns().at(size_t(c)); });
    } catch (const ado::DbError&) {
    }
    try {
        ado::parseSort(text.mid(filterText.size()), lookup);
    } catch (const ado::DbError&) {
    }
    ado::literalValue(text);
    return 0;
}
