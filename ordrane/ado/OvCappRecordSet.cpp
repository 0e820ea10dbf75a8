/*
 * Drives a shared ado::Recordset for callers that expect result codes: database exceptions are
 * caught and become a code, with the reason in m_lastError. Many calls open the set on demand,
 * selecting the rows of one document from the named table. Edits go to the record set's current
 * row, and Save attaches a detached set to its connection again, writes the batch and closes the
 * set. Text passes through setText and getText, which hand long columns to AppendChunk and
 * GetChunk; those two answer 1 for success where the field calls answer 0. Copies share one record
 * set, so a move, filter or edit through one shows in the others.
 */
#include "ordrane/ado/OvCappRecordSet.h"
#include "ordrane/ResultCodes.h"

#include "ordrane/ModuleState.h"
#include "ordrane/OutsideFile.h"
#include "ordrane/ado/FieldValue.h"
#include "ordrane/ado/RecordSetViewerDlg.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Gbk.h"
#include "platform/system/Prompt.h"

#include <QApplication>
#include <QFileInfo>

using namespace ordrane::codes;

using namespace ado;

namespace {

const QString kTooLong = QStringLiteral("写入的字符串长度超过数据库中字段的定义长度。");
const QString kNotFoundText = QStringLiteral("指定记录未找到！");
const QString kSetPrefix = QStringLiteral("COvCappRecordSet::SetFeild 方法发生异常.错误信息:");
const QString kChunkPrefix = QStringLiteral("COvCappRecordSet::GetChunk 方法发生错误。错误信息：");

// The largest file a long field is given from.
constexpr qint64 kMostFileBytes = qint64(1) << 30;

QString prefix(const char* operation)
{
    return QStringLiteral("COvCappRecordSet::%1 方法发生异常.错误信息:").arg(QLatin1String(operation));
}

bool isTextKind(int type)
{
    return type == adVarChar || type == adVarWChar;
}

// Bytes of a long field as text: up to the first zero byte, GBK as the system's peers store it.
QString bytesAsText(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return sys::fromGbk(zero < 0 ? bytes : bytes.left(zero));
}

}  // namespace

COvCappRecordSet::COvCappRecordSet(const COvCappRecordSet& other)
{
    Copy(other);
}

COvCappRecordSet& COvCappRecordSet::operator=(const COvCappRecordSet& other)
{
    Copy(other);
    return *this;
}

// Shares the record set instead of duplicating its rows. The set held before is let go without a
// call to Close, and the answer is 1, not the 0 other calls give for success.
int COvCappRecordSet::Copy(const COvCappRecordSet& other)
{
    if (this != &other) {
        m_recordset = other.m_recordset;
        m_tableName = other.m_tableName;
        m_docId = other.m_docId;
        m_lastError = other.m_lastError;
        m_disconnected = other.m_disconnected;
        m_connection = other.m_connection;
    }
    return 1;
}

COvCappRecordSet::~COvCappRecordSet()
{
    Close();
}

// Runs op and turns a DbError into kDatabaseError; other exceptions pass through. m_lastError is
// not cleared on success, so an older text may still stand there after a call that went well.
template <class Op>
int COvCappRecordSet::guarded(const char* operation, Op op)
{
    try {
        return op();
    } catch (const DbError& e) {
        m_lastError = prefix(operation) + e.description();
        return kDatabaseError;
    }
}

// Opens the set if needed, then makes one parameterless move or edit on it. The result of opening
// is not looked at: if that failed, the move runs on the closed set, and a DbError it throws
// becomes the answer.
int COvCappRecordSet::step(const char* operation, void (ado::Recordset::*move)())
{
    return guarded(operation, [&] {
        autoOpen();
        (*Recordset().*move)();
        return 0;
    });
}

// Makes the record set on first use. The answer refers to the member itself, so holding it does
// not raise the use count that Close looks at, and it turns null once the member is reset.
const RecordsetPtr& COvCappRecordSet::Recordset()
{
    if (!m_recordset)
        m_recordset = std::make_shared<ado::Recordset>();
    return m_recordset;
}

int COvCappRecordSet::Open(const char* statement, int disconnect)
{
    return Open(QString::fromUtf8(statement), {}, disconnect);
}

int COvCappRecordSet::Open(const QString& statement, const QVariantList& values, int disconnect)
{
    const RecordsetPtr& rs = Recordset();
    // An open set is kept and the new statement is not run, though the answer is 0. Call Close
    // first to read something else.
    if (rs->isOpen())
        return 0;
    if (!m_connection.IsOpen()) {
        m_lastError = QStringLiteral("数据库连接未打开");
        return kDatabaseError;
    }
    try {
        rs->open(m_connection.connection(), statement, values);
        // A detached set is worked on without its connection; m_disconnected below tells Save to
        // attach it again.
        if (disconnect)
            rs->setActiveConnection(nullptr);
        m_disconnected = disconnect;
        return 0;
    } catch (const DbError& e) {
        // The statement is quoted with its "?" placeholders, and the bound values are not added to
        // the text.
        m_lastError = QStringLiteral("COvCappRecordSet::Open 方法发生异常。错误信息:g_iDataBaseType=%1,bDisCon=%2\nSQL语句：%3\n")
                          .arg(ordrane::g_iDataBaseType)
                          .arg(disconnect)
                          .arg(statement) +
                      e.description();
        return kDatabaseError;
    }
}

int COvCappRecordSet::Open()
{
    if (IsOpen())
        return 0;
    // The table name becomes part of the statement: only a plain identifier is accepted.
    const QString table = isPlainIdentifier(m_tableName) ? m_tableName : QStringLiteral("<无效的表名>");
    // A refused name gives a statement the database cannot parse, so the caller sees an ordinary
    // Open failure with the marker in the quoted SQL. The document id is bound as a value, and the
    // set is opened detached.
    return Open(QStringLiteral("SELECT * FROM %1 WHERE F_DOCID = ?").arg(table), {m_docId}, 1);
}

// Failure is not reported here, only left in m_lastError. Callers either test IsOpen afterwards or
// go on to a step that throws.
void COvCappRecordSet::autoOpen()
{
    if (!IsOpen())
        Open();
}

int COvCappRecordSet::IsOpen() const
{
    return m_recordset && m_recordset->isOpen() ? 1 : 0;
}

int COvCappRecordSet::Close()
{
    // Only the last holder closes the set, so closing one copy does not pull the rows from under
    // another. A Field that is still alive holds a share too.
    if (m_recordset && m_recordset.use_count() == 1)
        m_recordset->close();
    m_recordset.reset();
    return 0;
}

int COvCappRecordSet::Update()
{
    // With other database types this does nothing and answers 0; the edits then wait for Save.
    if (ordrane::g_iDataBaseType != ordrane::kDataBaseAccess || !IsOpen())
        return 0;
    return guarded("Update", [&] {
        m_recordset->updateCurrent();
        return 0;
    });
}

int COvCappRecordSet::Save()
{
    if (!IsOpen())
        return 0;
    return guarded("Save", [&] {
        // The batch needs a connection to be written through, so this has to come before
        // updateBatch.
        if (m_disconnected)
            m_recordset->setActiveConnection(m_connection.connection());
        m_recordset->updateBatch();
        // After this the next call that opens on demand uses the table name and document id, not
        // the statement the set was first opened with. When updateBatch throws, this line is
        // skipped and the set stays open.
        m_recordset->close();
        return 0;
    });
}

int COvCappRecordSet::MoveFirst()
{
    return guarded("MoveFirst", [&] {
        autoOpen();
        // An empty set has no first row: nothing to do (a set left at BOF by MovePrevious still moves).
        if (IsOpen() && m_recordset->recordCount() > 0)
            m_recordset->moveFirst();
        return 0;
    });
}

int COvCappRecordSet::MoveLast()
{
    return step("MoveLast", &ado::Recordset::moveLast);
}

int COvCappRecordSet::MoveNext()
{
    return step("MoveNext", &ado::Recordset::moveNext);
}

int COvCappRecordSet::MovePrevious()
{
    return step("MovePrevious", &ado::Recordset::movePrevious);
}

int COvCappRecordSet::isBOF()
{
    if (!IsOpen() && Open() < 0)
        m_lastError = prefix("isBOF") + m_lastError;
    // Here -1 means yes. A set that cannot be opened counts as being at the end, in isEOF as well,
    // so a loop that runs until the end stops at once.
    return !IsOpen() || m_recordset->bof() ? -1 : 0;
}

int COvCappRecordSet::isEOF()
{
    if (!IsOpen() && Open() < 0)
        m_lastError = prefix("isEOF") + m_lastError;
    return !IsOpen() || m_recordset->eof() ? -1 : 0;
}

// Searches from the first row, wherever the set stood before. An id that is not found is no
// failure: it only leaves a text in m_lastError, and MoveRow still answers 0.
void COvCappRecordSet::findRecordId(const QString& recordId)
{
    const RecordsetPtr& rs = Recordset();
    const int column = requiredColumn(*rs, QStringLiteral("F_RECORDID"));
    rs->moveFirst();
    // The id is one value compared with the column, never part of an expression.
    if (!rs->findForward(column, literalValue(recordId)))
        m_lastError = prefix("MoveRow") + kNotFoundText;
}

int COvCappRecordSet::MoveRow(const char* recordId)
{
    return guarded("MoveRow", [&] {
        autoOpen();
        findRecordId(QString::fromUtf8(recordId));
        return 0;
    });
}

// Finds the first row in which the given columns equal the given values, by filtering the set for
// a moment. An empty map just goes to the first row, and pairs with an empty name or value are
// left out of the comparison. A miss answers 0 with a text in m_lastError.
int COvCappRecordSet::MoveRow(QMap<QString, QString>& columnValues)
{
    return guarded("MoveRow", [&] {
        autoOpen();
        const RecordsetPtr& rs = Recordset();
        rs->moveFirst();
        if (columnValues.isEmpty())
            return 0;
        std::vector<std::pair<int, QVariant>> terms;
        QStringList text;
        for (auto it = columnValues.cbegin(); it != columnValues.cend(); ++it) {
            if (it.key().isEmpty() || it.value().isEmpty())
                continue;
            const int column = requiredColumn(*rs, it.key());
            terms.emplace_back(column, literalValue(it.value()));
            text << QStringLiteral(" [%1] = %2 ").arg(it.key(), it.value());
        }
        rs->setFilter(RowFilter::allEqual(terms, text.join(QStringLiteral("AND"))));
        if (rs->bof() || rs->eof()) {
            m_lastError = prefix("MoveRow") + kNotFoundText;
            return 0;
        }
        // The found row stays current once the filter is gone.
        const int found = rs->currentRow();
        // This also drops a filter the caller had set before, since the search has replaced it.
        rs->setFilter({});
        rs->moveToRow(found);
        return 0;
    });
}

int COvCappRecordSet::InsertRow()
{
    return step("InsertRow", &ado::Recordset::addNew);
}

int COvCappRecordSet::InsertRow(const char* recordId)
{
    return guarded("InsertRow", [&] {
        autoOpen();
        const RecordsetPtr& rs = Recordset();
        // Both columns are looked up before addNew, so a table lacking one of them fails without
        // gaining a new row.
        const int idColumn = requiredColumn(*rs, QStringLiteral("F_RECORDID"));
        const int docColumn = requiredColumn(*rs, QStringLiteral("F_DOCID"));
        rs->addNew();
        rs->setValue(idColumn, QString::fromUtf8(recordId));
        rs->setValue(docColumn, m_docId);
        return 0;
    });
}

int COvCappRecordSet::InsertRow(QMap<QString, QString>& columnValues)
{
    return guarded("InsertRow", [&] {
        autoOpen();
        const RecordsetPtr& rs = Recordset();
        rs->addNew();
        for (auto it = columnValues.cbegin(); it != columnValues.cend(); ++it) {
            if (it.key().isEmpty() || it.value().isEmpty())
                continue;
            const int column = requiredColumn(*rs, it.key());
            const Column& c = rs->column(column);
            if (c.type == adInteger) {
                // Less strict than setText: "12abc" is stored as 12, and text without a leading
                // number as 0.
                rs->setValue(column, leadingInt(it.value()));
            } else if (c.type == adVarChar && c.definedSize > 0 && c.definedSize < sys::gbkLength(it.value())) {
                // The length is measured in GBK, where a Chinese character takes two bytes: eleven
                // of them do not fit a defined size of 20. Only adVarChar columns are held to this
                // here.
                m_lastError = kTooLong;
                return kDatabaseError;
            } else {
                rs->setValue(column, it.value());
            }
        }
        return 0;
    });
}

int COvCappRecordSet::DeleteRow()
{
    return step("DeleteRow", &ado::Recordset::deleteCurrent);
}

// Narrows the set to the id before deleting, so that moveFirst either lands on a matching row or
// throws before deleteCurrent could reach a different one. If several rows carry the id, one call
// deletes one of them. On success no filter is left, not even one set earlier.
int COvCappRecordSet::DeleteRow(const char* recordId)
{
    return guarded("DeleteRow", [&] {
        autoOpen();
        const RecordsetPtr& rs = Recordset();
        const int column = requiredColumn(*rs, QStringLiteral("F_RECORDID"));
        const QString id = QString::fromUtf8(recordId);
        rs->setFilter(RowFilter::allEqual({{column, literalValue(id)}}, QStringLiteral("[F_RECORDID]=") + id));
        rs->moveFirst();  // no such row: fails, and the filter stays
        rs->deleteCurrent();
        rs->setFilter({});
        return 0;
    });
}

// Answers null for a closed set or an unknown column, and does not open the set itself. Each call
// makes a new Field with its own chunk positions, so a caller reading in pieces must keep the same
// one.
FieldPtr COvCappRecordSet::FieldOf(const QString& name)
{
    if (!IsOpen())
        return nullptr;
    const int column = m_recordset->columnIndex(name);
    return column < 0 ? nullptr : std::make_shared<Field>(m_recordset, column);
}

FieldPtr COvCappRecordSet::FieldOf(long position)
{
    // Positions count from 0, so a set of five columns takes 0 to 4.
    if (!IsOpen() || position < 0 || position >= m_recordset->columnCount())
        return nullptr;
    return std::make_shared<Field>(m_recordset, int(position));
}

// A column that is not there is a database error (ADO raises one).
static DbError missingColumn(const QString& what)
{
    return DbError(QStringLiteral("字段“%1”未找到。").arg(what));
}

int COvCappRecordSet::requiredColumn(const ado::Recordset& rs, const QString& name)
{
    const int column = rs.columnIndex(name);
    if (column < 0)
        throw missingColumn(name);
    return column;
}

// Opens the set on demand and throws when the column is missing, so it has to be called inside
// guarded.
FieldPtr COvCappRecordSet::requiredField(const char* name)
{
    autoOpen();
    const QString column = QString::fromUtf8(name);
    if (FieldPtr field = FieldOf(column))
        return field;
    throw missingColumn(column);
}

FieldPtr COvCappRecordSet::requiredField(long position)
{
    autoOpen();
    if (FieldPtr field = FieldOf(position))
        return field;
    throw missingColumn(QString::number(position));
}

// Stores text by the column's type. Access by name is strict: it refuses text that is too long or
// not a number. Access by position hands short columns the text as it is. The order of the tests
// matters, because long columns must leave before the size and number rules apply.
int COvCappRecordSet::setText(const FieldPtr& field, QString& value, int chunked, bool byName)
{
    const Column& c = field->column();
    // Long Unicode text is stored directly, since AppendChunk would refuse an empty text and
    // characters GBK cannot hold.
    if (byName && c.type == adLongVarWChar) {
        field->setValue(value);
        return 0;
    }
    if (chunked || c.isLong) {
        const int r = AppendChunk(field, value, chunked);
        // AppendChunk's 1 becomes 0 and its 0 becomes kDatabaseError; negative codes pass
        // unchanged.
        return r == 1 ? 0 : (r < 0 ? r : kDatabaseError);
    }
    const bool tooLong = c.definedSize > 0 && sys::gbkLength(value) > c.definedSize;
    if (!byName) {
        if (tooLong)
            m_lastError = kTooLong;  // still stored: the database decides
        field->setValue(value);
        return 0;
    }
    // A defined size limits characters only in text columns. An integer column of size 4 must
    // still take "12345", so other types go on to the tests below.
    if (tooLong && isTextKind(c.type)) {
        m_lastError = kTooLong;
        return kDatabaseError;
    }
    // By name, empty text clears the column to null, which also keeps it from failing the number
    // test; by position it is stored as an empty string.
    if (value.isEmpty()) {
        field->setValue(QVariant());
        return 0;
    }
    if (c.type == adInteger || c.type == adNumeric) {
        double number = 0;
        const bool integer = c.type == adInteger;
        // The whole text must be a number, so "12abc" is refused. The bound keeps the conversion
        // to int below in range: "2147483648" is refused for an integer column.
        if (!wholeReal(value, number) || (integer && std::abs(number) >= 2147483648.0)) {
            m_lastError = QStringLiteral("COvCappRecordSet::SetFeild 出错。“%1”不是%2。")
                              .arg(value, integer ? QStringLiteral("整数型") : QStringLiteral("浮点型"));
            return kGeneralError;
        }
        // The fraction is cut off, not rounded: "12.7" is stored as 12 in an integer column.
        field->setValue(integer ? QVariant(int(number)) : QVariant(number));
        return 0;
    }
    field->setValue(value);
    return 0;
}

int COvCappRecordSet::SetFeild(const char* name, QString& value, int chunked)
{
    return guarded("SetFeild", [&] {
        return setText(requiredField(name), value, chunked, true);
    });
}

int COvCappRecordSet::SetFeild(long position, QString& value, int chunked)
{
    return guarded("SetFeild", [&] {
        return setText(requiredField(position), value, chunked, false);
    });
}

// Numbers skip the tests of setText and go to the record set as they are.
int COvCappRecordSet::SetFeild(const char* name, int value)
{
    return guarded("SetFeild", [&] {
        requiredField(name)->setValue(value);
        return 0;
    });
}

int COvCappRecordSet::SetFeild(const char* name, float value)
{
    return guarded("SetFeild", [&] {
        requiredField(name)->setValue(value);
        return 0;
    });
}

int COvCappRecordSet::SetFeild(long position, int value)
{
    return guarded("SetFeild", [&] {
        requiredField(position)->setValue(value);
        return 0;
    });
}

// Clears the column to null in the current row; the column itself stays in the set.
int COvCappRecordSet::DeleteField(const char* name)
{
    return guarded("DeleteField", [&] {
        requiredField(name)->setValue(QVariant());
        return 0;
    });
}

int COvCappRecordSet::DeleteField(long position)
{
    return guarded("DeleteField", [&] {
        requiredField(position)->setValue(QVariant());
        return 0;
    });
}

// Reads a field as text, or into a file when chunked is set, in which case value holds the file
// name. Short columns are formatted by valueText, so a null reads as empty text.
int COvCappRecordSet::getText(const FieldPtr& field, QString& value, int chunked, bool byName)
{
    const Column& c = field->column();
    if (byName && c.isLong && !chunked) {
        const QVariant v = field->value();
        // Long text held as a string is answered whole. Through GetChunk it would be turned into
        // GBK and back and would end at the first zero character. Binary values go on to GetChunk.
        if (v.typeId() == QMetaType::QString) {
            value = v.toString();
            return 0;
        }
    }
    if (chunked || c.isLong) {
        const int r = GetChunk(field, value, chunked);
        // GetChunk's 1 means success and its 0 a database error, so both are translated; other
        // codes pass through.
        return r == 1 ? 0 : (r == 0 ? kDatabaseError : r);
    }
    value = valueText(field->value());
    return 0;
}

int COvCappRecordSet::GetFeild(const char* name, QString& value, int chunked)
{
    return guarded("GetFeild", [&] {
        autoOpen();
        const QString column = QString::fromUtf8(name);
        const FieldPtr field = FieldOf(column);
        // By name, a missing column is also shown to the user, which is why FieldOf is used here
        // and not requiredField with its exception. A set that could not be opened ends up here as
        // well, as FieldOf then answers null.
        if (!field) {
            m_lastError = QStringLiteral("COvCappRecordSet::GetFeild 出错。字段“%1”未找到。").arg(column);
            sys::prompts().messageBox(m_lastError, QString(), sys::MB_OK);
            return kDatabaseError;
        }
        return getText(field, value, chunked, true);
    });
}

int COvCappRecordSet::GetFeild(long position, QString& value, int chunked)
{
    return guarded("GetFeild", [&] {
        return getText(requiredField(position), value, chunked, false);
    });
}

// Converts by the stored value's own type: a null gives 0, and the text "12abc" gives 12.
int COvCappRecordSet::GetFeild(const char* name, int& value)
{
    return guarded("GetFeild", [&] {
        value = valueInt(requiredField(name)->value());
        return 0;
    });
}

int COvCappRecordSet::GetFeild(const char* name, float& value)
{
    return guarded("GetFeild", [&] {
        // A float holds about seven digits, so larger whole numbers lose their end: 16777217 is
        // answered as 16777216.
        value = float(valueReal(requiredField(name)->value()));
        return 0;
    });
}

int COvCappRecordSet::GetFeild(long position, int& value)
{
    return guarded("GetFeild", [&] {
        value = valueInt(requiredField(position)->value());
        return 0;
    });
}

long COvCappRecordSet::GetRecordCount()
{
    autoOpen();
    // The error code takes the place of the count, so check the answer before using it as a number
    // of rows.
    if (!IsOpen())
        return kDatabaseError;
    return m_recordset->recordCount();
}

int COvCappRecordSet::SetFilter(const char* filter)
{
    return guarded("SetFilter", [&] {
        autoOpen();
        const RecordsetPtr& rs = Recordset();
        // Throws the reason autoOpen left behind, so that guarded puts this operation's name in
        // front of it.
        if (!rs->isOpen())
            throw DbError(m_lastError);
        // Column names in the expression are resolved against the open set, which is why it must
        // be open before parsing.
        rs->setFilter(RowFilter::parse(QString::fromUtf8(filter),
                                       [&](const QString& name) { return rs->columnIndex(name); }));
        return 0;
    });
}

// Limits the set to the rows of its own document, in place of any filter set before. The id is
// compared as a value, so a quote in it cannot change the condition. Errors are reported under the
// name SetFilter.
int COvCappRecordSet::FilterToDocument()
{
    return guarded("SetFilter", [&] {
        autoOpen();
        const RecordsetPtr& rs = Recordset();
        if (!rs->isOpen())
            throw DbError(m_lastError);
        const int column = requiredColumn(*rs, QStringLiteral("F_DOCID"));
        rs->setFilter(RowFilter::allEqual({{column, m_docId}}, QStringLiteral("F_DOCID = '%1'").arg(m_docId)));
        return 0;
    });
}

QString COvCappRecordSet::GetFilter()
{
    autoOpen();
    if (!IsOpen()) {
        m_lastError = prefix("GetFilter") + m_lastError;
        // This text stands for failure, as the return type has no room for a code; the reason is
        // in m_lastError.
        return QStringLiteral("ERROR!!");
    }
    return m_recordset->filter().text();
}

int COvCappRecordSet::SetSort(const char* sort)
{
    return guarded("SetSort", [&] {
        autoOpen();
        const RecordsetPtr& rs = Recordset();
        if (!rs->isOpen())
            throw DbError(m_lastError);
        rs->setSort(QString::fromUtf8(sort));
        return 0;
    });
}

QString COvCappRecordSet::GetSort()
{
    autoOpen();
    if (!IsOpen())
        return QStringLiteral("ERROR!!");
    return m_recordset->sort();
}

int COvCappRecordSet::ShowRecordSet()
{
    return guarded("ShowRecordSet", [&] {
        autoOpen();
        // Qt cannot create widgets under a plain QCoreApplication and would end the process, so
        // this is tested before the dialog is made.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            throw DbError(QStringLiteral("没有图形界面，无法显示记录集"));
        CRecordSetViewerDlg dialog;
        // The dialog works on this same record set, not on a copy of its rows.
        dialog.SetRecordSet(Recordset());
        dialog.SetTreeMode(0);
        dialog.exec();
        return 0;
    });
}

// Replaces a long field's content with data, or with the file data names when fromFile is set.
// Answers 1 when stored, 0 when reading the file or storing fails, and kDatabaseError when the
// arguments, the column or the text are refused. These checks come before the field is touched, so
// a refusal leaves the old value in place.
int COvCappRecordSet::AppendChunk(FieldPtr field, QString& data, int fromFile)
{
    if (data.isEmpty() || !field) {
        m_lastError = kSetPrefix + QStringLiteral("参数错误！");
        return kDatabaseError;
    }
    if (!(field->attributes() & adFldLong)) {
        m_lastError = kSetPrefix + QStringLiteral("不是大字段或二进制数据！");
        return kDatabaseError;
    }
    QByteArray bytes;
    if (fromFile) {
        std::optional<QByteArray> read = ordrane::ReadOutsideFile(data, kMostFileBytes);
        if (!read) {
            m_lastError = kSetPrefix + QStringLiteral("不能读取文件 %1（不存在、不是普通文件或大于 1 GB）").arg(data);
            return 0;
        }
        bytes = std::move(*read);
    } else {
        bytes = bytesOf(data);
        // Long text given as text is stored in GBK: a character GBK has no code for would become "?".
        if (sys::fromGbk(bytes) != data) {
            m_lastError = kSetPrefix + QStringLiteral("文本中有 GBK 无法表示的字符，不能保存。");
            return kDatabaseError;
        }
    }
    try {
        // A Field already in the middle of appending would add the bytes to what it holds; the
        // null chunk empties it first, so the second call always starts from nothing.
        field->appendChunk(QVariant());
        field->appendChunk(bytes);
        return 1;
    } catch (const DbError& e) {
        m_lastError = kSetPrefix + e.description();
        return 0;
    }
}

// Reads a long field into data, or into the file data names when toFile is set, leaving the name
// unchanged. Answers 1 on success, 0 when the database fails, and a code for a wrong column or a
// file problem.
int COvCappRecordSet::GetChunk(FieldPtr field, QString& data, int toFile)
{
    if (!field || !(field->attributes() & adFldLong)) {
        m_lastError = kChunkPrefix + QStringLiteral("不是大字段或二进制数据！");
        return kDatabaseError;
    }
    QByteArray bytes;
    try {
        const qint64 size = field->actualSize();
        // Asks for the full size in one piece, which gives the whole value only if nothing was
        // read from this Field on the same row before. An empty or null field skips this and goes
        // on with no bytes, giving an empty text or an empty file.
        if (size > 0)
            bytes = field->getChunk(size);
    } catch (const DbError& e) {
        m_lastError = kChunkPrefix + e.description();
        return 0;
    }
    if (!toFile) {
        data = bytesAsText(bytes);
        return 1;
    }
    if (data.isEmpty()) {
        m_lastError = kChunkPrefix + QStringLiteral("参数错误！磁盘文件名不能为空。");
        return kBlobToDisk;
    }
    // Written beside the target and renamed: a failed write never leaves a half file in its place.
    if (!sys::writeFileAtomically(data, bytes)) {
        m_lastError = kChunkPrefix + QStringLiteral("写入文件失败。");
        return kBlobToDisk;
    }
    // The size is read back from the disk, so a file that came out shorter or longer than the
    // field is reported instead of passing as success.
    const qint64 written = QFileInfo(data).size();
    if (written != bytes.size()) {
        m_lastError = kChunkPrefix + QStringLiteral("写入到文件的数据不完整(2)，要求写入文件的长度为%1，实际写入文件的长度为%2")
                                         .arg(bytes.size())
                                         .arg(written);
        return kBlobToDisk;
    }
    return 1;
}
