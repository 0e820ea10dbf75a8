/*
 * Reads a template's identity and parameter declarations out of its statement lines and manages
 * the slots they declare. Parsing leaves each declared slot with a kind, a number and an empty
 * value; the search turns a kind and number into the slot index that binding takes. Slots count
 * from 1, which leaves 0 free to mean refused or not found.
 */
#include "symbrel/SymbolTemplate.h"

#include "symbrel/TextNumbers.h"

namespace {

// The text after a header line's first ':', or "" when it has none.
QString headerValue(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    return colon < 0 ? QString() : line.mid(colon + 1);
}

}  // namespace

void CSymbolTemplate::ParseTemplateHeader()
{
    m_nParamCount = 0;
    const QString id = headerValue(m_statementLines.at(1));
    m_nId = id.isEmpty() ? -1 : symbrel::leadingInt(id);
    m_strTypeName = headerValue(m_statementLines.at(2));
    m_strSubName = headerValue(m_statementLines.at(3));
    m_strClassName = headerValue(m_statementLines.at(4));

    const QString& line5 = m_statementLines.at(5);
    if (m_statementLines.count <= 4 || !line5.startsWith(QLatin1String("P,")))
        return;
    // Every field is comma-terminated; declarations beyond the slot table are left out.
    const QStringList fields = line5.mid(2).split(u',');
    for (const QString& field : fields) {
        if (m_nParamCount >= ParamSlots)
            break;
        if (!field.startsWith(u'G') && !field.startsWith(u'T'))
            continue;
        // The count grows before it is used as the index, so slot 0 stays unused. "P,G1,T2," fills
        // slot 1 with G and 1 and slot 2 with T and 2; the empty field after the last comma was
        // skipped above.
        TemplateParamSlot& slot = m_params[size_t(++m_nParamCount)];
        slot.kind = field.left(1);
        slot.number = symbrel::leadingInt(QStringView(field).mid(1));
        slot.value.clear();
    }
}

int CSymbolTemplate::BindTemplateParam(int n, const QString& value)
{
    if (n < 1 || n > m_nParamCount)
        return 0;
    TemplateParamSlot& slot = m_params[size_t(n)];
    if (slot.kind == QLatin1String("G") && symbrel::leadingInt(value) == 0)
        return 0;
    slot.value = value;
    return 1;
}

int CSymbolTemplate::FindTemplateParam(const QString& kind, int number) const
{
    for (int i = 1; i <= m_nParamCount; ++i)
        if (m_params[size_t(i)].kind == kind && m_params[size_t(i)].number == number)
            return i;
    return 0;
}
