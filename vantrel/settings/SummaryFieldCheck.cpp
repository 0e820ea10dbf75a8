/*
 * Compares the field names used by each summary-table definition with those the extraction tables
 * yield, and words the differences as one message. CheckSummaryFields gathers the yielded names
 * once, then gives each definition a fresh DefinitionCheck, which is fed the display entries, the
 * classes and the filter and collects the missing names. A definition with nothing missing adds
 * nothing to the text.
 */
#include "vantrel/settings/SummaryFieldCheck.h"

#include "platform/framework/FieldExpression.h"
#include "platform/framework/SharedGlobals.h"

namespace {

// The fields the extraction configuration yields; system fields are never counted as yielded.
QStringList availableFields(const CInforDiggerConfig& digger)
{
    QStringList names;
    for (const CInforTableConfig& table : digger.m_tables)
        for (const CInforField& field : table.m_fields)
            if (!IsSysField(field.m_strName))
                names.append(field.m_strName);
    return names;
}

class DefinitionCheck {
public:
    explicit DefinitionCheck(const QStringList& available) : m_available(available) {}

    // A display entry, cut to its source.
    void DisplayEntry(const QString& entry)
    {
        // Only the first slash separates: "a/b/c" has the source "b/c". An entry without a slash
        // gets an empty source, which accepted() lets pass.
        const qsizetype slash = entry.indexOf(u'/');
        const QString source = slash < 0 ? QString() : entry.mid(slash + 1);
        if (accepted(source))
            return;
        // A source such as "x, y" is looked up as the two names x and y.
        if (!source.contains(u',')) {
            need(source);
            return;
        }
        for (const QString& part : source.split(u',')) {
            const QString name = part.trimmed();
            if (!name.isEmpty())
                need(name);
        }
    }

    // A class or the filter: its expression's references and its conditions' fields.
    void ConditionSet(const CUserClassifyDefine& set)
    {
        // Expression references and condition fields go through one list, so both meet the same
        // test.
        QStringList references;
        ExtractFields(set.m_strExpression, references);
        for (const CConditionalStatement& condition : set.m_conditions)
            references.append(CBomCondition::FieldOf(condition.m_strField));
        for (const QString& reference : std::as_const(references))
            if (!accepted(reference))
                need(reference);
    }

    const QStringList& Missing() const { return m_missing; }

private:
    static bool accepted(const QString& reference)
    {
        // These references need no extraction field behind them: nothing named, a system field, or
        // a name starting with -Sum or -Type.
        return reference.isEmpty() || IsSysField(reference) || reference.startsWith(QLatin1String("-Sum")) ||
               reference.startsWith(QLatin1String("-Type"));
    }
    // A missing name stands once, at the place of its last finding.
    void need(const QString& name)
    {
        if (m_available.contains(name))
            return;
        // Removing before appending keeps the names unique: findings A, B, A end as B, A.
        m_missing.removeAll(name);
        m_missing.append(name);
    }

    // Held by reference, so the list must outlive the check; CheckSummaryFields keeps it in a
    // local declared outside its loop.
    const QStringList& m_available;
    QStringList m_missing;
};

}  // namespace

bool CheckSummaryFields(const CInforDiggerConfig& digger, const CBOMConfig& bom, QString& problem)
{
    QString text = QStringLiteral("汇总表配置中");
    bool anyMissing = false;
    const QStringList available = availableFields(digger);
    for (const CBomDefine& define : bom.m_bomDefines) {
        // A new check per definition keeps one definition's missing names out of the next one's
        // line.
        DefinitionCheck check(available);
        QStringList entries;
        ExtractFields(define.m_strDisplayFields, entries);
        for (const QString& entry : std::as_const(entries))
            check.DisplayEntry(entry);
        for (const CUserClassifyDefine& userClass : define.m_userClasses)
            check.ConditionSet(userClass);
        check.ConditionSet(define.m_cFilter);
        if (check.Missing().isEmpty())
            continue;
        anyMissing = true;
        // A definition T that misses a and b adds " T:a b  ", the second closing blank coming
        // after the loop.
        text += u' ' + define.m_strName + u':';
        for (const QString& name : check.Missing())
            text += name + u' ';
        text += u' ';
    }
    if (anyMissing)
        problem = text;
    return !anyMissing;
}
