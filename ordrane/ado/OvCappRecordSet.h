#pragma once
// Ordrane's way to read and write rows: one client-side record set on one connection, opened on a statement
// or lazily on the rows of one document (F_DOCID) of one table. Every operation answers a status (0 or a
// negative code of the family's error table) and leaves a last error text. Text, integer and real reads and
// writes follow the family's conversions; long fields stream to and from text or disk files.
#include "ordrane/OrdraneExport.h"
#include "ordrane/ado/ADOConnection.h"
#include "ordrane/ado/Field.h"

#include <QMap>
#include <QString>
#include <QVariantList>

class ORDRANE_EXPORT COvCappRecordSet {
public:
    COvCappRecordSet() = default;
    explicit COvCappRecordSet(const CADOConnection& connection) : m_connection(connection) {}
    // Copies share the rows (the same record set object) and take every other member.
    COvCappRecordSet(const COvCappRecordSet& other);
    COvCappRecordSet& operator=(const COvCappRecordSet& other);
    int Copy(const COvCappRecordSet& other);  // non-zero
    virtual ~COvCappRecordSet();

    int Open(const char* statement, int disconnect);  // the host's own statement text
    int Open();                                       // the document's rows of the table, disconnected
    int IsOpen() const;
    int Close();
    int Update();
    int Save();

    int MoveFirst();
    int MoveLast();
    int MoveNext();
    int MovePrevious();
    int isBOF();
    int isEOF();
    int MoveRow(const char* recordId);
    int MoveRow(QMap<QString, QString>& columnValues);

    int InsertRow();
    int InsertRow(const char* recordId);
    int InsertRow(QMap<QString, QString>& columnValues);
    int DeleteRow();
    int DeleteRow(const char* recordId);

    int SetFeild(const char* name, QString& value, int chunked);
    int SetFeild(const char* name, int value);
    int SetFeild(const char* name, float value);
    int SetFeild(long position, QString& value, int chunked);
    int SetFeild(long position, int value);
    int GetFeild(const char* name, QString& value, int chunked);
    int GetFeild(const char* name, int& value);
    int GetFeild(const char* name, float& value);
    int GetFeild(long position, QString& value, int chunked);
    int GetFeild(long position, int& value);
    int DeleteField(const char* name);
    int DeleteField(long position);

    long GetRecordCount();
    int SetFilter(const char* filter);
    QString GetFilter();
    int SetSort(const char* sort);
    QString GetSort();
    int ShowRecordSet();

    int AppendChunk(ado::FieldPtr field, QString& data, int fromFile);  // 1 done; 0 or -801
    int GetChunk(ado::FieldPtr field, QString& data, int toFile);       // 1 done; 0, -801, -803
    QString GetLastError() const { return m_lastError; }

    // Inside the library.
    // A statement with "?" placeholders and the values bound to them, so no compared value is pasted in.
    int Open(const QString& statement, const QVariantList& values, int disconnect);
    void SetTableName(const QString& table) { m_tableName = table; }
    void SetDocId(const QString& docId) { m_docId = docId; }
    const QString& TableName() const { return m_tableName; }
    // Shows only the rows of this record set's document (F_DOCID equal to its document id).
    int FilterToDocument();
    // The record set object, created on first use (the viewer shows it).
    const ado::RecordsetPtr& Recordset();
    // The column as a field of the current row, or null when there is no such column.
    ado::FieldPtr FieldOf(const QString& name);
    ado::FieldPtr FieldOf(long position);

private:
    template <class Op> int guarded(const char* operation, Op op);
    // One move or row operation of the record set, opened first; its error under the operation's name.
    int step(const char* operation, void (ado::Recordset::*move)());
    void autoOpen();
    int setText(const ado::FieldPtr& field, QString& value, int chunked, bool byName);
    int getText(const ado::FieldPtr& field, QString& value, int chunked, bool byName);
    int insertValues(const QMap<QString, QString>& columnValues);
    void findRecordId(const QString& recordId);
    // The column's index, or the field of the current row after opening: a column that is not there throws the
    // database error that names it.
    static int requiredColumn(const ado::Recordset& rs, const QString& name);
    ado::FieldPtr requiredField(const char* name);
    ado::FieldPtr requiredField(long position);

    ado::RecordsetPtr m_recordset;
    QString m_tableName;
    QString m_docId;
    QString m_lastError;
    int m_disconnected = 0;
    CADOConnection m_connection;
};
