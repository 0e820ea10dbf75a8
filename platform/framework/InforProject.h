#pragma once
// The object store of one task. Every stored object sits in one entry under a persistent 64-bit handle;
// entries are never freed while the store lives, so ids stay valid after their object was removed.
// Threads: the user-interface thread appends, removes and binds; worker threads may look ids up and open
// objects at the same time (a reader-writer lock guards the table). Objects themselves are not locked:
// what changes a configuration first stops the workers.
#include "platform/framework/InforObject.h"

#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <shared_mutex>
#include <vector>

class CReadingBudget;
class CSettingConfig;
class CHlTrailer;
class CDrawingDoc;
class CReport;

// One entry of the store.
struct CInforDbStub {
    CInforProject* project = nullptr;
    CInfoHandle handle;
    CInforObject* object = nullptr;  // the store holds one reference
    qint32 fileOffset = -1;          // where the object's record was read from or last written
    int smallValue1 = 0;             // carried through the task file's cross-reference table unchanged
    int smallValue2 = 0;
    bool erased = false;
    bool fromFile = false;  // appended from a cross-reference table, waiting to be loaded
};

class CInforProject {
public:
    // The name of the current user settings wherever a configuration name is expected.
    static const QString kLastSettings;

    CInforProject();
    virtual ~CInforProject();
    CInforProject(const CInforProject&) = delete;
    CInforProject& operator=(const CInforProject&) = delete;

    // Sets up the trailer and the seven standard configurations the store lacks: from the user's current
    // settings for kLastSettings (case ignored), else loaded from that named configuration (one that does
    // not load keeps the current settings). 0 on success, negative on failure.
    int Initial(const QString& configName);

    // Slots 0-3: appends and removes. Append returns the new entry, null when refused (a null object, an
    // object already stored, a handle of 0 or one already present). Remove returns 0 when the object was
    // erased, nonzero when there was nothing to erase; the object stays until Purge.
    virtual CInforDbStub* AppendInforObject(qint32 fileOffset, int smallValue1, int smallValue2, quint64 handle);
    virtual CInforDbStub* AppendInforObject(CInforObject* object);
    virtual int RemoveInforObject(CInforDbObjectID id);
    virtual int RemoveInforObject(CInforObject* object);
    // Slots 4-6: the task file's per-object work (the program's store writes the file). The base writes
    // nothing and fails.
    virtual qint32 SaveObject(const CInforDbObjectID& id, CDiggerContex* context);
    virtual qint64 WriteXrefEntry(qint32 fileOffset, int smallValue1, int smallValue2, quint64 handle,
                                  CDiggerContex* context);
    virtual int LoadObject(CInforDbObjectID& id, CDiggerContex* context);

    // Calls SaveObject once per live object, in entry order, and keeps the offsets. A negative offset or a
    // context status of -5 ends the walk: the status becomes -5 and the result -1. Else the number saved.
    int SaveObjects(CDiggerContex* context);
    // Calls WriteXrefEntry once per object saved by the last SaveObjects; -1 when one fails, else the count.
    int SaveXrefSection(CDiggerContex* context);
    // The number of live objects (what SaveObjects visits and SaveXrefSection writes).
    int GetObjectNum() const;
    // Calls LoadObject once per entry appended from a file and not yet bound; stops at a status of -5.
    int LoadObjects(CDiggerContex* context);
    // After loading: takes the trailer (the first CHlTrailer object) as the store's trailer. 0 when found.
    int SetTrailer();

    // Gives an entry without object its object (the store takes a reference); 0 on success.
    int BindInforObject(CInforDbObjectID id, CInforObject* object);
    CInforDbObjectID FromHandle(const CInfoHandle& handle) const;
    // The entry is no longer found by its handle (the id itself stays valid).
    bool RemoveHandle(CInforDbObjectID id);
    // Drops the objects of erased entries; the number dropped.
    int Purge();
    // The ids of the live objects, in entry order.
    QList<CInforDbObjectID> ObjectIds() const;

    // The task's configurations.
    CInforDbObjectID PrintSettingConfig() const;
    CInforDbObjectID PdfConvertConfig() const;
    CInforDbObjectID InforDiggerConfig() const;
    CInforDbObjectID CandidatePaperList() const;
    CInforDbObjectID BomConfig() const;
    CInforDbObjectID PredefineDrawingFormList() const;
    CInforDbObjectID ProportionList() const;
    // The task's configuration of that class among its custom configurations; empty when absent.
    HlSmartPtr<CSettingConfig> FindCustomConfig(const QString& className) const;
    QList<CInforDbObjectID> GetCustomConfigIdsList() const;
    void AddCustomConfigId(CInforDbObjectID id);
    // Saves every configuration of the task into the named configuration; 0 when all were saved, -1 else.
    int SyncConfigsTo(const QString& configName) const;

    // A drawing file read again with the task's reader settings, for output of a view port whose drawing was
    // released (CViewPort::ReleaseDrawing); null when it cannot be read, with the reader's records in
    // `report`. The base reads nothing.
    virtual HlSmartPtr<CDrawingDoc> ReadDrawingAgain(const QString& path, CReport* report) const;
    // The budget of drawing files read at once that the task's readers share with the program's; null: none.
    CReadingBudget* ReadingBudget() const { return m_readingBudget; }
    void SetReadingBudget(CReadingBudget* budget) { m_readingBudget = budget; }

    QString GetCurrentIndustry() const;
    void SetCurrentIndustry(const QString& name);
    int GetVersion() const;
    void SetVersion(int version);
    CInforDbObjectID Trailer() const;

protected:
    CInforDbStub* appendObject(CInforObject* object);
    int removeStub(CInforDbStub* stub);

private:
    friend class CInforObject;
    friend class CInforDbObjectID;
    CInforDbStub* newStub(quint64 handle);
    CHlTrailer* trailer() const;
    CInforDbObjectID trailerConfig(CInforDbObjectID CHlTrailer::*member) const;

    mutable std::shared_mutex m_lock;
    std::vector<std::unique_ptr<CInforDbStub>> m_stubs;
    QHash<quint64, CInforDbStub*> m_byHandle;
    quint64 m_nextHandle = 1;
    CInforDbStub* m_trailer = nullptr;
    std::atomic<int> m_nVersion{1};
    CReadingBudget* m_readingBudget = nullptr;
};

// The store's own record: where the catalog and the configurations are, and the task-level names.
class CHlTrailer : public CInforObject {
    HL_DECLARE_DYNAMIC(CHlTrailer)
public:
    void Fields(FieldVisitor& v) override;

    CInforDbObjectID m_idCatalog;
    CInforDbObjectID m_idPrintSettingConfig;
    CInforDbObjectID m_idPdfConvertConfig;
    CInforDbObjectID m_idInforDiggerConfig;
    CInforDbObjectID m_idCandidatePaperList;
    CInforDbObjectID m_idBomConfig;
    CInforDbObjectID m_idPredefineDrawingFormList;
    CInforDbObjectID m_idProportionList;
    QList<CInforDbObjectID> m_customConfigIds;
    QString m_strCurrentIndustry;
};

// Base of a task's catalog: the program's catalog derives from it and writes the task-level lists.
class CProjectCatalog : public CInforObject {
    HL_DECLARE_DYNAMIC(CProjectCatalog)
};
