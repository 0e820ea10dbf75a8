#pragma once
// The formula interpreter of template statements: numeric variables (name=expression), text variables
// (#name=text), expressions with 22 built-in functions, and the two queries that list what a formula
// refers to ('*' problems, '/' undefined names). One table per process, cleared at every template run.
#include "symbrel/SymbrelExport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace symbrel {

class SYMBREL_EXPORT FormulaInterpreter {
public:
    static constexpr double Failure = 1e98;  // a message has been written
    static constexpr double NoValue = 1e99;  // no operand read; at statement level a query or a failure
    static constexpr int TableBytes = 65536;
    static constexpr int UndefinedListBytes = 1024;
    static constexpr int MessageBytes = 1024;
    static constexpr int NameBytes = 61;  // the longest variable name a lookup key holds
    static constexpr int MaxNesting = 100;

    void clear();
    // The statement level: 1e99 with the message after a failure or a query, else the value.
    double evaluateStatement(const QString& text, QString& message);
    double evaluateFormula(const QString& text);
    // Byte offset of "'" name "=" in the table, or -1.
    qsizetype findVariable(const QString& name) const;
    QString listSymbols(const QString& query);

    QString table() const;
    QString message() const { return m_message; }

private:
    class Evaluator;
    class Scanner;
    friend class Evaluator;
    friend class Scanner;

    double assign(const QString& text, qsizetype equals);
    bool storeEntry(const QByteArray& name, const QByteArray& entry);
    void setMessage(const QString& message);

    QByteArray m_table;  // GBK: entries "'" name "=" value, one after the other
    QString m_message;
    QString m_undefined;
    int m_failures = 0;  // messages written so far: tells a statement whether it failed
};

// The process-wide interpreter that template runs use.
SYMBREL_EXPORT FormulaInterpreter& formulaInterpreter();

}  // namespace symbrel

SYMBREL_EXPORT void ClearFormulaVariables();
SYMBREL_EXPORT double EvaluateStatement(const QString& text, QString& message);
SYMBREL_EXPORT double EvaluateFormula(const QString& text);
SYMBREL_EXPORT qsizetype FindFormulaVariable(const QString& name);
SYMBREL_EXPORT QString ListFormulaSymbols(const QString& query);
