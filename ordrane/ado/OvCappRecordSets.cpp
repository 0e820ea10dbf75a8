#include "ordrane/ado/OvCappRecordSets.h"
#include "ordrane/ResultCodes.h"

#include "ordrane/ado/Counter.h"
#include "ordrane/ado/RecordSetViewerDlg.h"
#include "ordrane/ado/TemplateTables.h"

#include <QApplication>

using namespace ordrane::codes;

using namespace ado;

namespace {

// Per-document tables deleted with every document, after the template's buffer tables.
const char* const kDocumentTables[] = {"CAPP_CARDGROUP", "CAPP_DOCLIST", "CAPP_EXTIORINFO", "CAPP_OSD",
                                       "CAPP_OUTDATALIST", "CAPP_ROLE", "CAPP_ROLE_USER", "CAPP_ROLEIDEA",
                                       "CAPP_ERROR_RECORDER"};

}  // namespace

COvCappRecordSets::COvCappRecordSets(const CADOConnection& connection) : m_connection(connection) {}

COvCappRecordSets::~COvCappRecordSets() = default;

int COvCappRecordSets::find(const QString& name) const
{
    for (qsizetype i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int COvCappRecordSets::SetTableMapping(const char* docId, QMap<QString, QString>& mapping)
{
    m_docId = QString::fromUtf8(docId);
    for (auto it = mapping.cbegin(); it != mapping.cend(); ++it) {
        if (it.key().isEmpty() || it.value().isEmpty() || m_names.contains(it.key()))
            continue;
        auto rs = std::make_unique<COvCappRecordSet>(m_connection);
        rs->Recordset();
        rs->SetTableName(it.value());
        rs->SetDocId(m_docId);
        m_names << it.key();
        m_recordSets.push_back(std::move(rs));
    }
    return 0;
}

int COvCappRecordSets::IsSetTableMapping(QString name)
{
    return m_names.contains(name) ? 1 : 0;
}

// Every row of the mapped table, disconnected; the open's own result stays in that record set's error text.
int COvCappRecordSets::OpenRecordSet(const char* name, COvCappRecordSet*)
{
    const int i = find(QString::fromUtf8(name));
    if (i < 0)
        return kInvalidArgument;
    COvCappRecordSet& rs = *m_recordSets[size_t(i)];
    const QString table = isPlainIdentifier(rs.TableName()) ? rs.TableName() : QStringLiteral("<无效的表名>");
    rs.Open(QStringLiteral("SELECT * FROM %1").arg(table), {}, 1);
    return 0;
}

int COvCappRecordSets::OpenAllRecordSet()
{
    for (const QString& name : QStringList(m_names))
        OpenRecordSet(name.toUtf8().constData(), nullptr);
    return 0;
}

COvCappRecordSet* COvCappRecordSets::GetRecordSet(const char* name)
{
    const QString text = QString::fromUtf8(name);
    const int i = find(text);
    if (i < 0) {
        m_lastError = text + QStringLiteral(": 网格名或对应的物理表名不存在");
        return nullptr;
    }
    COvCappRecordSet* rs = m_recordSets[size_t(i)].get();
    if (!rs->IsOpen() && rs->Open() < 0)
        return nullptr;
    return rs;
}

// Each record set is written in its own transaction: one that fails keeps its changes pending, and those
// saved before it stay saved.
int COvCappRecordSets::SaveAllRecordSet()
{
    for (const auto& rs : m_recordSets) {
        int r = rs->IsOpen() ? rs->FilterToDocument() : 0;
        if (r >= 0)
            r = rs->Save();
        if (r < 0) {
            m_lastError = rs->GetLastError();
            return r;
        }
    }
    return 0;
}

int COvCappRecordSets::ShowRecordSets()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        m_lastError = QStringLiteral("COvCappRecordSets::ShowRecordSet 方法发生异常.错误信息:没有图形界面，无法显示记录集");
        return kDatabaseError;
    }
    if (!m_viewer) {
        m_viewer = std::make_unique<CRecordSetViewerDlg>();
        std::vector<COvCappRecordSet> copies;
        for (const auto& rs : m_recordSets)
            copies.push_back(*rs);
        m_viewer->SetRecordSets(copies);
        m_viewer->SetTreeMode(1);
    }
    m_viewer->show();
    m_viewer->raise();
    return 0;
}

QString COvCappRecordSets::GetNewDocDBID()
{
    const std::optional<int> id =
        ordrane::ReserveNextNumber(m_connection, QStringLiteral("CAPP_DBINFO"), QStringLiteral("f_max_docid"), m_lastError);
    return id ? QString::number(*id) : QString();
}

QStringList COvCappRecordSets::documentTables(const QString& templateName)
{
    QStringList tables;
    const QString templateId = ordrane::FindTemplateId(m_connection, templateName);
    if (!templateId.isEmpty()) {
        QMap<QString, QString> mapping;
        ordrane::ReadTableMapping(m_connection, templateId, mapping);
        for (const QString& table : std::as_const(mapping))
            if (!table.isEmpty())
                tables << table;
    }
    for (const char* table : kDocumentTables)
        tables << QString::fromLatin1(table);
    return tables;
}

// The deletes run in one transaction, so no client sees half a document; each delete has its own savepoint,
// so one that fails leaves the others done.
bool COvCappRecordSets::DeleteDocument(QString docId)
{
    const QString suffix = QStringLiteral(".<|>");
    if (docId.endsWith(suffix))
        docId.chop(suffix.size());
    COvCappRecordSet doc(m_connection);
    if (doc.Open(QStringLiteral("SELECT F_TEMPLATE_NAME FROM capp_doclist WHERE F_DOCID = ?"), {docId}, 1) < 0 ||
        doc.GetRecordCount() <= 0)
        return false;
    QString templateName;
    doc.MoveFirst();
    doc.GetFeild("F_TEMPLATE_NAME", templateName, 0);
    doc.Close();
    if (templateName.isEmpty())
        return false;

    const QStringList tables = documentTables(templateName);
    CADOConnection& db = m_connection;
    const bool own = db.BeginTrans() > 0;
    for (qsizetype i = tables.size() - 1; i >= 0; --i) {
        if (!isPlainIdentifier(tables[i]))
            continue;  // a buffer table name of any other form never reaches a statement
        // Behind a savepoint of its own (Excute's): one that fails leaves the others done.
        db.Excute(QStringLiteral("DELETE FROM %1 WHERE F_DOCID = ?").arg(tables[i]), {docId});
    }
    return !own || db.CommitTrans() >= 0;
}
