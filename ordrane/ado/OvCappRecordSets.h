#pragma once
// The record sets of one process-planning document: one per grid or cell group of its card template, each
// on the table that buffers it, opened and saved together; new document ids; deleting a whole document.
#include "ordrane/OrdraneExport.h"
#include "ordrane/ado/ADOConnection.h"
#include "ordrane/ado/OvCappRecordSet.h"

#include <QMap>
#include <QStringList>
#include <memory>
#include <vector>

class CRecordSetViewerDlg;

class ORDRANE_EXPORT COvCappRecordSets {
public:
    explicit COvCappRecordSets(const CADOConnection& connection);
    virtual ~COvCappRecordSets();
    COvCappRecordSets(const COvCappRecordSets&) = delete;
    COvCappRecordSets& operator=(const COvCappRecordSets&) = delete;

    int SetTableMapping(const char* docId, QMap<QString, QString>& mapping);  // name -> table
    int IsSetTableMapping(QString name);
    int OpenRecordSet(const char* name, COvCappRecordSet* unused);
    int OpenAllRecordSet();
    COvCappRecordSet* GetRecordSet(const char* name);  // owned by this object; null on failure
    int SaveAllRecordSet();
    int ShowRecordSets();
    QString GetNewDocDBID();  // empty when no id could be reserved
    bool DeleteDocument(QString docId);
    QString GetLastError() const { return m_lastError; }

private:
    int find(const QString& name) const;  // without regard to case; -1 when not mapped
    QStringList documentTables(const QString& templateName);

    QStringList m_names;
    std::vector<std::unique_ptr<COvCappRecordSet>> m_recordSets;  // element i belongs to name i
    CADOConnection m_connection;
    QString m_docId;
    QString m_lastError;
    std::unique_ptr<CRecordSetViewerDlg> m_viewer;
};
