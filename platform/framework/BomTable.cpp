/*
 * Sums up the tables in a product structure's drawings into subtotals with one row of texts each.
 * BeginSum clears the last result and compiles the definition into a Summation, AddDetail may then
 * be called for several nodes, and EndSum works out the rows and drops the Summation; outside that
 * span the latter two return 0. On the way a table record becomes a detail, is tested by the
 * filter, gets a class and joins that class's subtotal. The first source table found fixes the
 * detail fields for the whole sum. Faulty expressions are reported and do not stop it.
 */
#include "platform/framework/BomTable.h"

#include "platform/framework/Progress.h"
#include "platform/framework/Report.h"
#include "platform/framework/SharedGlobals.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>
#include <vector>

HL_IMPLEMENT_DYNCREATE(CBOMTable, CInforObject)

namespace {

constexpr int kMaxNodes = 1000000;  // guards the walk over a damaged structure
enum WarningCode { kOpenObject = 7, kConditionFault = 32, kFilterFault = 33, kClassFault = 34, kSumFault = 35 };

// An id of another class gives a null pointer, not an exception, so a damaged structure ends a
// list of children or skips an entry without breaking off the sum.
HlSmartPtr<CProductStructureNode> nodeAt(const CInforDbObjectID& id)
{
    try {
        return HlSmartPtr<CProductStructureNode>(id.SafeOpenObject(0));
    } catch (const HlErrorNotThatKindOfClass&) {
        return {};
    }
}

struct Column {
    QString title, source;
};

// The display entries, each split at its first "/" into title and source.
QList<Column> columnsOf(const QString& displayFields)
{
    QStringList entries;
    ExtractFields(displayFields, entries);
    QList<Column> columns;
    for (const QString& entry : std::as_const(entries)) {
        const qsizetype slash = entry.indexOf(u'/');
        // "Total/-Sum1-" gives the title "Total" and the source "-Sum1-". Later slashes stay in
        // the source, and an entry without one serves as both.
        columns.append(slash < 0 ? Column{entry, entry} : Column{entry.left(slash), entry.mid(slash + 1)});
    }
    return columns;
}

// A -SumN- source: N from 1; 0 for any other source.
int sumNumber(const QString& source)
{
    // Exactly six characters, so N is a single digit: "-Sum1-" gives 1, while "-Sum0-" and
    // "-Sum10-" give 0 and are then read as field names.
    if (source.size() != 6 || !source.startsWith(QLatin1String("-Sum")) || !source.endsWith(u'-'))
        return 0;
    const int n = source[4].digitValue();
    return n >= 1 ? n : 0;
}

// An expression's fields read from a detail through a name map made once per summation.
class DetailValues : public CBomFieldValues {
public:
    DetailValues(const CBomDetail& detail, const QList<int>& map) : m_detail(detail), m_map(map) {}
    const QString* Value(int fieldIndex) const override
    {
        // The map leads from the expression's field number to the detail's value. A name the
        // details lack stands there as -1 and gives null, as does a detail with too few values.
        const int i = m_map[fieldIndex];
        return i >= 0 && i < m_detail.m_values.size() ? &m_detail.m_values[i] : nullptr;
    }

private:
    // Both are references, so the object must not outlive the detail or the map; it is made for a
    // single evaluation.
    const CBomDetail& m_detail;
    const QList<int>& m_map;
};

}  // namespace

void CBomDetail::Fields(FieldVisitor& v)
{
    v.Value("Values", m_values, 0);
    v.Value("Source", m_idSource, 0);
}

void CSubtotal::Fields(FieldVisitor& v)
{
    v.Value("Type", m_strType, 0);
    v.Value("Values", m_values, 0);
    v.Records("Details", m_details, 0);
}

// What one summation compiles once and the faulty texts it has reported.
class CBOMTable::Summation {
public:
    explicit Summation(const CBomDefine& define)
        : m_define(define), m_columns(columnsOf(define.m_strDisplayFields)), m_filter(define.m_cFilter)
    {
        // Classes and sums are compiled in the definition's order. The warnings use the same index
        // to find the text an expression came from, so nothing may be left out here, not even a
        // faulty one.
        for (const CUserClassifyDefine& userClass : define.m_userClasses)
            m_classes.append(CBomConditionSet(userClass));
        for (const CSumExpressionDefine& sum : define.m_sumExpressions)
            m_sums.append(CBomExpression(sum.m_strExpression, 0));
        ExtractFields(define.m_strClassifyField, m_classifyFields);
    }

    // Whether the definition names the field anywhere (display sources, classification, expressions,
    // conditions).
    bool Names(const QString& field) const
    {
        // addNodeDetails asks this to carry just those system fields the definition uses, so that
        // the others are not fetched for each drawing.
        auto in = [&](const QStringList& names) { return names.contains(field); };
        if (in(m_classifyFields) || in(m_filter.Fields()))
            return true;
        if (std::any_of(m_classes.cbegin(), m_classes.cend(), [&](const CBomConditionSet& c) { return in(c.Fields()); }) ||
            std::any_of(m_sums.cbegin(), m_sums.cend(), [&](const CBomExpression& e) { return in(e.Fields()); }))
            return true;
        return std::any_of(m_columns.cbegin(), m_columns.cend(), [&](const Column& c) {
            const QStringList parts = c.source.split(u',');
            return std::any_of(parts.cbegin(), parts.cend(), [&](const QString& p) { return p.trimmed() == field; });
        });
    }

    void Warn(int code, const QString& text, CDiggerContex* context)
    {
        // The same code and text is reported once per summation, however many records fail on it.
        // Without a report the pair is not noted either.
        if (!context || !context->m_pReport || m_warned.contains({code, text}))
            return;
        m_warned.insert({code, text});
        context->m_pReport->addRecord(
            code, CSharedGlobals::ErrorWarningText(code, CSharedGlobals::EnglishTextFromErrorWarningCode(code)),
            m_define.m_strName, text);
    }

    // Texts that fail for every record, reported before the first record.
    void WarnFaultyTexts(CDiggerContex* context)
    {
        // Class expressions count in mode 1 alone, so faults in them stay unreported in mode 0.
        // Sums are checked even where no column shows them.
        warnSet(m_filter, m_define.m_cFilter.m_strExpression, kFilterFault, context);
        if (m_define.m_nClassifyMode == 1)
            for (int i = 0; i < m_classes.size(); ++i)
                warnSet(m_classes[i], m_define.m_userClasses[i].m_strExpression, kClassFault, context);
        for (int i = 0; i < m_sums.size(); ++i)
            if (m_sums[i].GetError() != CBomExpression::kNoError)
                Warn(kSumFault, m_define.m_sumExpressions[i].m_strExpression, context);
    }

    // Binds every expression's fields to the detail fields once they are known.
    void Bind(const QList<CInforField>& detailFields, const QList<CInforField>& prototype, CDiggerContex* context)
    {
        // Where two fields share a name the later index wins, as insert replaces. Call this once
        // per summation: the class and sum maps are appended, and a second call would leave the
        // old ones in front.
        for (int i = 0; i < detailFields.size(); ++i)
            m_fieldIndex.insert(detailFields[i].m_strName, i);
        m_filterMap = mapOf(m_filter.Fields());
        for (const CBomConditionSet& set : std::as_const(m_classes))
            m_classMaps.append(mapOf(set.Fields()));
        for (const CBomExpression& sum : std::as_const(m_sums))
            m_sumMaps.append(mapOf(sum.Fields()));
        m_classifyMap = mapOf(m_classifyFields);
        // Fields are looked up among the table's own columns, with system fields exempt. The whole
        // classification text is reported, so several unknown fields in it make one warning.
        if (m_define.m_nClassifyMode == 0)
            for (const QString& name : std::as_const(m_classifyFields))
                if (!IsSysField(name) && std::none_of(prototype.cbegin(), prototype.cend(),
                                                      [&](const CInforField& f) { return f.m_strName == name; }))
                    Warn(kConditionFault, m_define.m_strClassifyField, context);
    }

    bool Passes(const CBomDetail& detail, CDiggerContex* context)
    {
        // The test has three outcomes, and no value means that it could not be evaluated for this
        // record. Such a record is left out like one that fails. It is reported here only if the
        // expression itself is sound, as WarnFaultyTexts has already named the others.
        const std::optional<bool> pass = m_filter.Test(DetailValues(detail, m_filterMap));
        if (!pass && m_filter.Expression().GetError() == CBomExpression::kNoError)
            Warn(kFilterFault, m_define.m_cFilter.m_strExpression, context);
        return pass.value_or(false);
    }

    // The subtotal's type, and for mode 1 the class's index as its place; empty when no class takes it.
    std::optional<std::pair<QString, int>> ClassOf(const CBomDetail& detail, CDiggerContex* context)
    {
        // The type is the text of the classification values: "Steel" and "M8" give "Steel,M8", a
        // missing value counts as empty. With no classification fields the type is empty and all
        // records share one subtotal. The -1 tells SubtotalIndex to search by text.
        if (m_define.m_nClassifyMode == 0) {
            const DetailValues values(detail, m_classifyMap);
            if (m_classifyFields.size() == 1)
                return std::pair{values.Value(0) ? *values.Value(0) : QString(), -1};
            QStringList texts;
            for (int i = 0; i < m_classifyFields.size(); ++i)
                texts.append(values.Value(i) ? *values.Value(i) : QString());
            return std::pair{texts.join(u','), -1};
        }
        // The first class that takes the record gets it, so the order of the classes matters and
        // no record is counted twice. A class whose test fails to evaluate is passed over and the
        // next one is tried.
        for (int i = 0; i < m_classes.size(); ++i) {
            const std::optional<bool> takes = m_classes[i].Test(DetailValues(detail, m_classMaps[i]));
            if (!takes && m_classes[i].Expression().GetError() == CBomExpression::kNoError)
                Warn(kClassFault, m_define.m_userClasses[i].m_strExpression, context);
            if (takes.value_or(false))
                return std::pair{m_define.m_userClasses[i].m_strName, i};
        }
        return std::nullopt;
    }

    // The subtotal of the type, made when missing: mode 0 appends (order of first records), mode 1 keeps the
    // classes' order.
    qsizetype SubtotalIndex(const std::pair<QString, int>& type, QList<CSubtotal>& subtotals)
    {
        if (type.second < 0) {
            // The size before appending is the index the new subtotal will have: "Steel" gets 0,
            // "Brass" 1, and a second "Steel" finds 0 again. Nothing is removed or inserted
            // between in this mode, so stored indexes stay right.
            const auto [it, added] = m_subtotalOf.try_emplace(type.first, subtotals.size());
            if (added)
                subtotals.append(CSubtotal{type.first, {}, {}});
            return it->second;
        }
        // m_subtotalClass runs parallel to the subtotals in ascending order. If it holds 0 and 2,
        // class 1 stops at place 1 and goes in there, giving 0, 1, 2. Both lists must be changed
        // together.
        qsizetype place = 0;
        for (; place < subtotals.size(); ++place) {
            const int classIndex = m_subtotalClass[place];
            if (classIndex == type.second)
                return place;
            if (classIndex > type.second)
                break;
        }
        subtotals.insert(place, CSubtotal{type.first, {}, {}});
        m_subtotalClass.insert(place, type.second);
        return place;
    }

    QString ColumnValue(const Column& column, const CSubtotal& subtotal, CDiggerContex* context)
    {
        if (column.source == QLatin1String("-Type-"))
            return subtotal.m_strType;
        // A number beyond the defined sums gives an empty cell and is not looked up as a field.
        if (const int n = sumNumber(column.source))
            return n <= m_sums.size() ? sumOf(n - 1, subtotal, context) : QString();
        if (subtotal.m_details.isEmpty())
            return {};
        QStringList parts;
        // Field columns show the subtotal's first detail, whatever the later ones hold. A source
        // such as "Name, Code" joins both values with a comma; an unknown name is looked up at -1
        // and gives an empty text.
        for (const QString& name : column.source.split(u','))
            parts.append(subtotal.m_details.first().m_values.value(m_fieldIndex.value(name.trimmed(), -1)));
        return parts.join(u',');
    }

    // A copy, so the caller's definition may change or go away between BeginSum and EndSum.
    const CBomDefine m_define;
    const QList<Column> m_columns;
    // Set by addNodeDetails once the first source table has been found; until then the maps are
    // empty and no record may be tested.
    bool m_bound = false;

private:
    void warnSet(const CBomConditionSet& set, const QString& expression, int code, CDiggerContex* context)
    {
        // Each invalid condition is reported by its field and value. An expression that names an
        // unknown condition counts as a condition fault too, and other errors go under the
        // caller's code.
        for (int i = 0; i < set.Conditions().size(); ++i)
            if (!set.Conditions()[i].IsValid())
                Warn(kConditionFault, conditionText(i, set), context);
        if (set.Expression().GetError() == CBomExpression::kUnknownCondition)
            Warn(kConditionFault, expression, context);
        else if (set.Expression().GetError() != CBomExpression::kNoError)
            Warn(code, expression, context);
    }
    static QString conditionText(int index, const CBomConditionSet& set)
    {
        return set.Conditions()[index].Field() + u' ' + set.Conditions()[index].Value();
    }

    QList<int> mapOf(const QStringList& names) const
    {
        // One entry for each name, in the same order, with -1 for an unknown one. Leaving it out
        // would shift the fields after it.
        QList<int> map;
        for (const QString& name : names)
            map.append(m_fieldIndex.value(name, -1));
        return map;
    }

    QString sumOf(int index, const CSubtotal& subtotal, CDiggerContex* context)
    {
        double total = 0;
        for (const CBomDetail& detail : subtotal.m_details) {
            const std::optional<double> value = m_sums[index].EvaluateNumber(DetailValues(detail, m_sumMaps[index]));
            // Testing the new total before it is stored catches infinite and undefined values as
            // well as overflow: 1e308 + 1e308 is no longer finite.
            if (!value || !std::isfinite(total + *value)) {
                if (m_sums[index].GetError() == CBomExpression::kNoError)
                    Warn(kSumFault, m_define.m_sumExpressions[index].m_strExpression, context);
                return {};  // never a partial total
            }
            total += *value;
        }
        return SysValueText(total);
    }

    CBomConditionSet m_filter;
    QList<CBomConditionSet> m_classes;
    QList<CBomExpression> m_sums;
    QStringList m_classifyFields;
    QHash<QString, int> m_fieldIndex;
    QList<int> m_filterMap, m_classifyMap;
    QList<QList<int>> m_classMaps, m_sumMaps;
    QSet<std::pair<int, QString>> m_warned;
    std::unordered_map<QString, qsizetype> m_subtotalOf;  // mode 0
    QList<int> m_subtotalClass;                            // mode 1: class index per subtotal
};

CBOMTable::CBOMTable() = default;
// Defined here, below Summation, because destroying m_sum needs the complete type.
CBOMTable::~CBOMTable() = default;

// A copy takes the table's content, never a running summation.
CBOMTable::CBOMTable(const CBOMTable& other)
    : CInforObject(other), m_strName(other.m_strName), m_strDefineName(other.m_strDefineName),
      m_columns(other.m_columns), m_prototype(other.m_prototype), m_detailFields(other.m_detailFields),
      m_subtotals(other.m_subtotals)
{
}

CBOMTable& CBOMTable::operator=(const CBOMTable& other)
{
    if (this != &other) {
        CInforObject::operator=(other);
        m_strName = other.m_strName;
        m_strDefineName = other.m_strDefineName;
        m_columns = other.m_columns;
        m_prototype = other.m_prototype;
        m_detailFields = other.m_detailFields;
        m_subtotals = other.m_subtotals;
        // The running sum's indexes refer to the subtotals just replaced, so it cannot go on. The
        // check for self-assignment above keeps a table assigned to itself from losing its sum.
        m_sum.reset();
    }
    return *this;
}

void CBOMTable::Fields(FieldVisitor& v)
{
    v.Value("Name", m_strName, 0);
    v.Value("DefineName", m_strDefineName, 0);
    v.Records("Fields", m_columns, 0);
    v.Records("Prototype", m_prototype, 0);
    v.Records("DetailFields", m_detailFields, 0);
    v.Records("Subtotals", m_subtotals, 0);
}

QList<CInforField> CBOMTable::FieldsOf(const CBomDefine& define)
{
    QList<CInforField> fields;
    // The same split and order as the Summation's columns, so value i of a subtotal belongs to
    // field i. Title and name are one text here.
    for (const Column& column : columnsOf(define.m_strDisplayFields)) {
        CInforField field;
        field.m_strName = field.m_strDisplayName = column.title;
        fields.append(field);
    }
    return fields;
}

const CSubtotal* CBOMTable::GetSubtotalAt(int index) const
{
    // The pointer leads into the list itself, so do not keep it across another BeginSum, AddDetail
    // or assignment.
    return index >= 0 && index < m_subtotals.size() ? &m_subtotals[index] : nullptr;
}

int CBOMTable::BeginSum(const CBomDefine* define, CDiggerContex* context)
{
    // The old result goes before the definition is looked at, so a null definition leaves an empty
    // table and no running sum.
    m_subtotals.clear();
    m_columns.clear();
    m_prototype.clear();
    m_detailFields.clear();
    m_sum.reset();
    if (!define)
        return 0;
    m_sum = std::make_unique<Summation>(*define);
    m_strDefineName = define->m_strName;
    m_columns = FieldsOf(*define);
    m_sum->WarnFaultyTexts(context);
    return 1;
}

void CBOMTable::addNodeDetails(const CProductStructureNode& node, CDiggerContex* context, bool* ok)
{
    // A node without a drawing is no failure, and neither is a drawing without the source table.
    // Only a drawing that cannot be opened clears ok.
    if (node.m_idDesignArchive.IsNull())
        return;
    const HlSmartPtr<CDrawingWindow> window = node.GetDesignArchive();
    if (!window) {
        if (context && context->m_pReport)
            context->m_pReport->addRecord(kOpenObject,
                                          CSharedGlobals::ErrorWarningText(kOpenObject, QStringLiteral("Error open object")),
                                          m_strDefineName, node.GetFullPath());
        *ok = false;
        return;
    }
    const CInforTable* table = window->GetInforTableFromName(m_sum->m_define.m_strSource);
    if (!table)
        return;
    // Later drawings are read by the field names fixed here: a column they lack gives empty texts,
    // and one that only they have is not read.
    if (!m_sum->m_bound) {
        m_prototype = table->m_fields;
        m_detailFields = table->m_fields;
        for (int i = 0; i < CSharedGlobals::GetSysFieldsCount(); ++i) {
            CInforField field;
            field.m_strName = CSharedGlobals::GetSysFieldAt(i)->name;
            field.m_nOptions = CInforField::kSystem;
            // A column of the table goes before the system field of the same name, which is then
            // not added a second time.
            if (table->FieldIndex(field.m_strName) < 0 && m_sum->Names(field.m_strName))
                m_detailFields.append(field);
        }
        m_sum->Bind(m_detailFields, m_prototype, context);
        m_sum->m_bound = true;
    }
    // Per drawing: where each detail field comes from (a column, else the window's system property).
    QList<int> columns;
    QStringList constants;
    for (const CInforField& field : std::as_const(m_detailFields)) {
        // Both lists run parallel to m_detailFields. Two columns and one system field give 0, 1,
        // -1 for the first table, and the property is fetched once here, not for each record.
        columns.append(table->FieldIndex(field.m_strName));
        QString value;
        if (columns.last() < 0 && IsSysField(field.m_strName))
            window->GetSysProperty(field.m_strName, value, context);
        constants.append(value);
    }
    for (const CInforTableRecord& record : table->m_records) {
        CBomDetail detail;
        detail.m_idSource = node.ObjectId();
        // Every value starts as the drawing's constant, and the record's columns then overwrite
        // theirs. A record with too few values gives empty texts.
        detail.m_values = constants;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i] >= 0)
                detail.m_values[i] = record.m_values.value(columns[i]);
        if (!m_sum->Passes(detail, context))
            continue;
        const auto type = m_sum->ClassOf(detail, context);
        if (!type)
            continue;  // no class takes it
        // The index is used at once, because in mode 1 the next new class may be inserted before
        // it and shift it.
        m_subtotals[m_sum->SubtotalIndex(*type, m_subtotals)].m_details.append(std::move(detail));
    }
}

int CBOMTable::AddDetail(const CProductStructureNode* node, int flag, CDiggerContex* context)
{
    if (!m_sum || !node)
        return 0;
    bool ok = true;
    addNodeDetails(*node, context, &ok);
    // Any flag other than 1 sums this node alone. The result is 0 if a drawing could not be
    // opened, though the records of the others are in the table all the same.
    if (flag != 1)
        return ok ? 1 : 0;
    // Depth first, first child before next sibling: children go on the stack last one first.
    std::vector<CInforDbObjectID> pending;
    auto pushChildren = [&pending](const CProductStructureNode& parent) {
        const size_t firstChild = pending.size();
        // The count ends the loop if damaged sibling links run in a ring.
        for (auto child = nodeAt(parent.m_idFirstChild); child && pending.size() - firstChild < size_t(kMaxNodes);
             child = nodeAt(child->m_idNext))
            pending.push_back(child->ObjectId());
        // Children A, B, C end up as C, B, A, so A is popped first, and its own children then go
        // on top of B.
        std::reverse(pending.begin() + std::ptrdiff_t(firstChild), pending.end());
    };
    pushChildren(*node);
    // The limit ends the walk where a node is reached again through its own descendants, which
    // would otherwise refill the stack without end.
    for (int visited = 0; !pending.empty() && visited < kMaxNodes; ++visited) {
        const HlSmartPtr<CProductStructureNode> current = nodeAt(pending.back());
        pending.pop_back();
        if (!current)
            continue;
        addNodeDetails(*current, context, &ok);
        pushChildren(*current);
    }
    return ok ? 1 : 0;
}

int CBOMTable::EndSum(CDiggerContex* context)
{
    if (!m_sum)
        return 0;
    // Rows are worked out only now, since the sums need all details of a subtotal. The details
    // stay in the table; just the compiled state is dropped afterwards.
    for (CSubtotal& subtotal : m_subtotals) {
        subtotal.m_values.clear();
        for (const Column& column : m_sum->m_columns)
            subtotal.m_values.append(m_sum->ColumnValue(column, subtotal, context));
    }
    m_sum.reset();
    return 1;
}
