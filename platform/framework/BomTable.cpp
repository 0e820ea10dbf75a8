#include "platform/framework/BomTable.h"

#include "platform/framework/SharedGlobals.h"

#include <QLocale>
#include <QRegularExpression>

HL_IMPLEMENT_DYNCREATE(CBOMTable, CInforObject)

namespace {

constexpr int kMaxNodes = 1000000;  // guards the walk over a damaged structure

HlSmartPtr<CProductStructureNode> nodeAt(const CInforDbObjectID& id)
{
    try {
        return HlSmartPtr<CProductStructureNode>(id.SafeOpenObject(0));
    } catch (const HlErrorNotThatKindOfClass&) {
        return {};
    }
}

}  // namespace

void CBOMTable::Fields(FieldVisitor& v) { v.Value("Name", m_strName, 0); }

const CSubtotal* CBOMTable::GetSubtotalAt(int index) const
{
    return index >= 0 && index < m_subtotals.size() ? &m_subtotals[index] : nullptr;
}

int CBOMTable::BeginSum(const CBomDefine* define, CDiggerContex* /*context*/)
{
    m_subtotals.clear();
    m_sources.clear();
    m_columns.clear();
    m_detailFields.clear();
    m_define.reset();
    if (!define)
        return 0;
    m_define = *define;
    static const QRegularExpression entry(QStringLiteral("\\[([^\\[\\]/]*)/([^\\[\\]]*)\\]"));
    for (const QRegularExpressionMatch& m : entry.globalMatch(define->m_strDisplayFields)) {
        const Column column{m.captured(1).trimmed(), m.captured(2).trimmed()};
        m_sources.append(column);
        CInforField field;
        field.m_strName = column.title.isEmpty() ? column.source : column.title;
        field.m_strDisplayName = field.m_strName;
        m_columns.append(field);
    }
    return 1;
}

FieldLookup CBOMTable::lookupOf(const CBomDetail& detail) const
{
    return [this, &detail](const QString& name) {
        for (int i = 0; i < m_detailFields.size(); ++i)
            if (m_detailFields[i].m_strName == name)
                return detail.m_values.value(i);
        return QString();
    };
}

QString CBOMTable::classOf(const FieldLookup& lookup) const
{
    if (m_define->m_nClassifyMode == 0)
        return SubstituteFields(m_define->m_strClassifyField, lookup);
    for (const CUserClassifyDefine& userClass : m_define->m_userClasses)
        if (TestConditions(userClass.m_conditions, userClass.m_strExpression, lookup))
            return userClass.m_strName;
    return {};
}

void CBOMTable::addNodeDetails(const CProductStructureNode& node)
{
    const HlSmartPtr<CDrawingWindow> window = node.GetDesignArchive();
    const CInforTable* table = window ? window->GetInforTableFromName(m_define->m_strSource) : nullptr;
    if (!table)
        return;
    if (m_detailFields.isEmpty()) {
        m_detailFields = table->m_fields;
        for (int i = 0; i < CSharedGlobals::GetSysFieldsCount(); ++i) {
            CInforField field;
            field.m_strName = CSharedGlobals::GetSysFieldAt(i)->name;
            field.m_nOptions = CInforField::kSystem;
            m_detailFields.append(field);
        }
    }
    for (const CInforTableRecord& record : table->m_records) {
        CBomDetail detail;
        detail.m_idSource = node.ObjectId();
        for (const CInforField& field : std::as_const(m_detailFields)) {
            QString value;
            if (!(field.m_nOptions & CInforField::kSystem) || window->GetSysProperty(field.m_strName, value) != 0)
                value = record.m_values.value(table->FieldIndex(field.m_strName));
            detail.m_values.append(value);
        }
        const FieldLookup lookup = lookupOf(detail);
        if (!TestConditions(m_define->m_cFilter.m_conditions, m_define->m_cFilter.m_strExpression, lookup))
            continue;
        const QString type = classOf(lookup);
        if (m_define->m_nClassifyMode != 0 && type.isEmpty())
            continue;
        auto it = std::find_if(m_subtotals.begin(), m_subtotals.end(),
                               [&](const CSubtotal& s) { return s.m_strType == type; });
        if (it == m_subtotals.end())
            it = m_subtotals.insert(m_subtotals.end(), CSubtotal{type, {}, {}});
        it->m_details.append(detail);
    }
}

int CBOMTable::AddDetail(const CProductStructureNode* node, int withDescendants, CDiggerContex* /*context*/)
{
    if (!m_define || !node)
        return 0;
    addNodeDetails(*node);
    if (!withDescendants)
        return 1;
    // Depth first, children in sibling order.
    QList<CInforDbObjectID> pending;
    for (auto child = nodeAt(node->m_idFirstChild); child && pending.size() < kMaxNodes; child = nodeAt(child->m_idNext))
        pending.append(child->ObjectId());
    for (int visited = 0; !pending.isEmpty() && visited < kMaxNodes; ++visited) {
        const HlSmartPtr<CProductStructureNode> current = nodeAt(pending.takeFirst());
        if (!current)
            continue;
        addNodeDetails(*current);
        QList<CInforDbObjectID> children;
        for (auto child = nodeAt(current->m_idFirstChild); child && children.size() < kMaxNodes;
             child = nodeAt(child->m_idNext))
            children.append(child->ObjectId());
        pending = children + pending;
    }
    return 1;
}

QString CBOMTable::columnValue(const Column& column, const CSubtotal& subtotal) const
{
    if (column.source == QLatin1String("-Type-"))
        return subtotal.m_strType;
    static const QRegularExpression sum(QStringLiteral("^-Sum([1-5])-$"));
    if (const QRegularExpressionMatch m = sum.match(column.source); m.hasMatch()) {
        const int n = m.captured(1).toInt() - 1;
        if (n >= m_define->m_sumExpressions.size())
            return {};
        double total = 0;
        for (const CBomDetail& detail : subtotal.m_details) {
            bool ok = false;
            total += EvaluateSumExpression(m_define->m_sumExpressions[n].m_strExpression, lookupOf(detail), &ok);
            if (!ok)
                return {};  // an expression that cannot be read sums to nothing
        }
        return QLocale::c().toString(total, 'g', 12);
    }
    return subtotal.m_details.isEmpty() ? QString() : lookupOf(subtotal.m_details.first())(column.source);
}

int CBOMTable::EndSum(CDiggerContex* /*context*/)
{
    if (!m_define)
        return 0;
    for (CSubtotal& subtotal : m_subtotals) {
        subtotal.m_values.clear();
        for (const Column& column : std::as_const(m_sources))
            subtotal.m_values.append(columnValue(column, subtotal));
    }
    return 1;
}
