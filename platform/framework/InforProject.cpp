/*
 * Keeps a task's objects in entries and finds them by handle, by trailer member or by class name.
 * An entry starts either with a live object or as a placeholder from a file, which LoadObjects
 * hands to LoadObject; SetTrailer then looks for the trailer among the bound objects. Removal has
 * two stages: an erased mark hides the object from ObjectIds, and Purge later drops the reference.
 * SaveObjects has to run before SaveXrefSection, because it records the offsets that the second
 * one writes. A stored object and its entry point at each other, and both links are set under the
 * exclusive lock.
 */
#include "platform/framework/InforProject.h"

#include "platform/framework/Configs.h"
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/Progress.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/UserPreference.h"

#include <mutex>

// Comparisons ignore case but not the leading space, so the same word without it counts as an
// ordinary configuration name.
const QString CInforProject::kLastSettings = QStringLiteral(" LastSettings");

HL_IMPLEMENT_DYNCREATE(CHlTrailer, CInforObject)
HL_IMPLEMENT_DYNCREATE(CProjectCatalog, CInforObject)

void CHlTrailer::Fields(FieldVisitor& v)
{
    v.Value("Catalog", m_idCatalog, 0);
    v.Value("PrintSettingConfig", m_idPrintSettingConfig, 0);
    v.Value("PdfConvertConfig", m_idPdfConvertConfig, 0);
    v.Value("InforDiggerConfig", m_idInforDiggerConfig, 0);
    v.Value("CandidatePaperList", m_idCandidatePaperList, 0);
    v.Value("BomConfig", m_idBomConfig, 0);
    v.Value("PredefineDrawingFormList", m_idPredefineDrawingFormList, 0);
    v.Value("ProportionList", m_idProportionList, 0);
    v.Value("CustomConfigs", m_customConfigIds, 0);
    v.Value("CurrentIndustry", m_strCurrentIndustry, 0);
}

CInforProject::CInforProject() = default;

CInforProject::~CInforProject()
{
    // The back link is cleared before Release, so an object kept alive by another reference does
    // not point at a freed entry.
    for (const auto& stub : m_stubs)
        if (CInforObject* object = stub->object) {
            object->m_stub = nullptr;
            object->Release();
        }
}

// Takes no lock itself: callers hold m_lock exclusively. The vector owns each entry through a
// unique_ptr, so the raw pointers in the hash and in ids survive the vector's growth.
CInforDbStub* CInforProject::newStub(quint64 handle)
{
    auto stub = std::make_unique<CInforDbStub>();
    stub->project = this;
    stub->handle = CInfoHandle(handle);
    CInforDbStub* raw = stub.get();
    m_stubs.push_back(std::move(stub));
    m_byHandle.insert(handle, raw);
    // Keeps the next handle above those already used: after a file entry with handle 40 the next
    // appended object gets 41, and a later file entry with handle 7 leaves it at 41.
    if (handle >= m_nextHandle)
        m_nextHandle = handle + 1;
    return raw;
}

// On refusal no reference is taken and no handle is used up, so the caller still has to dispose of
// the object, as Initial does.
CInforDbStub* CInforProject::appendObject(CInforObject* object)
{
    if (!object)
        return nullptr;
    std::unique_lock guard(m_lock);
    if (object->m_stub.load())
        return nullptr;  // an object lives in one store under one handle
    CInforDbStub* stub = newStub(m_nextHandle);
    object->AddRef();
    stub->object = object;
    object->m_stub = stub;
    return stub;
}

int CInforProject::removeStub(CInforDbStub* stub)
{
    if (!stub || stub->project != this)
        return 1;
    std::unique_lock guard(m_lock);
    // A second removal of the same id ends here, and so does an entry still waiting for its
    // object, which stays pending for LoadObjects.
    if (stub->erased || !stub->object)
        return 1;
    stub->erased = true;
    return 0;
}

CInforDbStub* CInforProject::AppendInforObject(qint32 fileOffset, int smallValue1, int smallValue2, quint64 handle)
{
    std::unique_lock guard(m_lock);
    // A duplicate has to be refused before newStub, whose insert would redirect the handle from
    // the old entry to the new one.
    if (handle == 0 || m_byHandle.contains(handle))
        return nullptr;
    CInforDbStub* stub = newStub(handle);
    stub->fileOffset = fileOffset;
    stub->smallValue1 = smallValue1;
    stub->smallValue2 = smallValue2;
    // Marks the entry for LoadObjects; ObjectIds skips it until an object is bound.
    stub->fromFile = true;
    return stub;
}

CInforDbStub* CInforProject::AppendInforObject(CInforObject* object) { return appendObject(object); }

int CInforProject::RemoveInforObject(CInforDbObjectID id) { return removeStub(id.Stub()); }

int CInforProject::RemoveInforObject(CInforObject* object)
{
    return object ? removeStub(object->ObjectId().Stub()) : 1;
}

// With this base version SaveObjects fails at the first live object, while a store without live
// objects still returns 0.
qint32 CInforProject::SaveObject(const CInforDbObjectID&, CDiggerContex*) { return -1; }

qint64 CInforProject::WriteXrefEntry(qint32, int, int, quint64, CDiggerContex*) { return -1; }

int CInforProject::LoadObject(CInforDbObjectID&, CDiggerContex*) { return -1; }

int CInforProject::SaveObjects(CDiggerContex* context)
{
    // Walks a snapshot, so SaveObject runs without the lock and can look up other ids; the lock is
    // taken again just to store each offset.
    const QList<CInforDbObjectID> ids = ObjectIds();
    int saved = 0;
    for (const CInforDbObjectID& id : ids) {
        if (context && context->m_nStatus == kContextFailed)
            return -1;
        const qint32 offset = SaveObject(id, context);
        if (offset < 0) {
            // A file missing one object would lose it on reading: the whole save fails.
            if (context)
                context->m_nStatus = kContextFailed;
            return -1;
        }
        std::unique_lock guard(m_lock);
        id.Stub()->fileOffset = offset;
        ++saved;
    }
    return saved;
}

// Rows follow the order SaveObjects used, provided nothing is appended, removed or purged between
// the two calls. An object appended but not yet saved would pass the offset -1.
int CInforProject::SaveXrefSection(CDiggerContex* context)
{
    int written = 0;
    for (const CInforDbObjectID& id : ObjectIds()) {
        const CInforDbStub* stub = id.Stub();
        qint32 offset;
        int small1, small2;
        {
            // The values are copied so that WriteXrefEntry runs without the lock.
            std::shared_lock guard(m_lock);
            offset = stub->fileOffset;
            small1 = stub->smallValue1;
            small2 = stub->smallValue2;
        }
        if (WriteXrefEntry(offset, small1, small2, stub->handle.Value(), context) < 0)
            return -1;
        ++written;
    }
    return written;
}

int CInforProject::GetObjectNum() const { return int(ObjectIds().size()); }

int CInforProject::LoadObjects(CDiggerContex* context)
{
    // Collected first and the lock released, because BindInforObject takes it exclusively and
    // would block if LoadObject called it under this guard.
    QList<CInforDbObjectID> pending;
    {
        std::shared_lock guard(m_lock);
        for (const auto& stub : m_stubs)
            if (stub->fromFile && !stub->object && !stub->erased)
                pending.append(CInforDbObjectID(stub.get()));
    }
    int loaded = 0;
    for (CInforDbObjectID id : pending) {
        if (context && context->m_nStatus == kContextFailed)
            break;
        // A failed load does not stop the loop: with five pending entries and one failure the
        // result is 4, and an entry left unbound is tried again by the next call.
        if (LoadObject(id, context) >= 0)
            ++loaded;
    }
    return loaded;
}

int CInforProject::SetTrailer()
{
    // With several trailers the earliest entry wins. When none is found, m_trailer keeps its
    // former value.
    std::unique_lock guard(m_lock);
    for (const auto& stub : m_stubs)
        if (stub->object && !stub->erased && stub->object->IsKindOf(CHlTrailer::GetThisClass())) {
            m_trailer = stub.get();
            return 0;
        }
    return -1;
}

int CInforProject::BindInforObject(CInforDbObjectID id, CInforObject* object)
{
    CInforDbStub* stub = id.Stub();
    if (!stub || stub->project != this || !object)
        return -1;
    std::unique_lock guard(m_lock);
    // Both sides must be free, otherwise an object would be replaced without its reference being
    // released, or end up under two handles.
    if (stub->object || object->m_stub.load())
        return -1;
    object->AddRef();
    stub->object = object;
    stub->fromFile = false;
    object->m_stub = stub;
    return 0;
}

CInforDbObjectID CInforProject::FromHandle(const CInfoHandle& handle) const
{
    std::shared_lock guard(m_lock);
    // An unknown handle gives an id without an entry. Erased and unloaded entries are still found,
    // so a returned id does not prove that there is an object to open.
    return CInforDbObjectID(m_byHandle.value(handle.Value(), nullptr));
}

bool CInforProject::RemoveHandle(CInforDbObjectID id)
{
    CInforDbStub* stub = id.Stub();
    if (!stub || stub->project != this)
        return false;
    std::unique_lock guard(m_lock);
    // Just the hash forgets the handle: the entry keeps its own copy, and a live object is still
    // listed by ObjectIds and written on saving. The handle may then be appended again.
    return m_byHandle.remove(stub->handle.Value()) > 0;
}

int CInforProject::Purge()
{
    QList<CInforObject*> dropped;
    {
        std::unique_lock guard(m_lock);
        for (const auto& stub : m_stubs)
            if (stub->erased && stub->object) {
                // Clearing the back link lets an object that survives elsewhere be stored again;
                // emptying the entry keeps a second Purge from releasing it twice.
                stub->object->m_stub = nullptr;
                dropped.append(std::exchange(stub->object, nullptr));
            }
    }
    for (CInforObject* object : dropped)  // outside the lock: a destructor may use the store
        object->Release();
    return int(dropped.size());
}

QList<CInforDbObjectID> CInforProject::ObjectIds() const
{
    std::shared_lock guard(m_lock);
    QList<CInforDbObjectID> ids;
    ids.reserve(qsizetype(m_stubs.size()));
    for (const auto& stub : m_stubs)
        if (stub->object && !stub->erased)
            ids.append(CInforDbObjectID(stub.get()));
    return ids;
}

// Takes no lock, because its callers already hold m_lock and a std::shared_mutex must not be
// locked twice by one thread. The cast relies on SetTrailer and Initial choosing a CHlTrailer
// entry. Once Purge has dropped an erased trailer the result is null.
CHlTrailer* CInforProject::trailer() const
{
    return m_trailer ? static_cast<CHlTrailer*>(m_trailer->object) : nullptr;
}

// The member pointer selects which id to read, so the getters and Initial share one locked lookup;
// without a trailer the id is empty.
CInforDbObjectID CInforProject::trailerConfig(CInforDbObjectID CHlTrailer::*member) const
{
    std::shared_lock guard(m_lock);
    const CHlTrailer* t = trailer();
    return t ? t->*member : CInforDbObjectID();
}

CInforDbObjectID CInforProject::Trailer() const
{
    std::shared_lock guard(m_lock);
    return CInforDbObjectID(m_trailer);
}

CInforDbObjectID CInforProject::PrintSettingConfig() const { return trailerConfig(&CHlTrailer::m_idPrintSettingConfig); }
CInforDbObjectID CInforProject::PdfConvertConfig() const { return trailerConfig(&CHlTrailer::m_idPdfConvertConfig); }
CInforDbObjectID CInforProject::InforDiggerConfig() const { return trailerConfig(&CHlTrailer::m_idInforDiggerConfig); }
CInforDbObjectID CInforProject::CandidatePaperList() const { return trailerConfig(&CHlTrailer::m_idCandidatePaperList); }
CInforDbObjectID CInforProject::BomConfig() const { return trailerConfig(&CHlTrailer::m_idBomConfig); }
CInforDbObjectID CInforProject::PredefineDrawingFormList() const
{
    return trailerConfig(&CHlTrailer::m_idPredefineDrawingFormList);
}
CInforDbObjectID CInforProject::ProportionList() const { return trailerConfig(&CHlTrailer::m_idProportionList); }

QList<CInforDbObjectID> CInforProject::GetCustomConfigIdsList() const
{
    std::shared_lock guard(m_lock);
    const CHlTrailer* t = trailer();
    return t ? t->m_customConfigIds : QList<CInforDbObjectID>();
}

void CInforProject::AddCustomConfigId(CInforDbObjectID id)
{
    std::unique_lock guard(m_lock);
    // Without a trailer nothing is stored, so Initial or SetTrailer has to come first. Duplicate
    // ids are not filtered.
    if (CHlTrailer* t = trailer())
        t->m_customConfigIds.append(id);
}

HlSmartPtr<CSettingConfig> CInforProject::FindCustomConfig(const QString& className) const
{
    for (const CInforDbObjectID& id : GetCustomConfigIdsList()) {
        HlSmartPtr<CInforObject> object = id.SafeOpenObject(0);
        // The name must match the object's own class exactly, so a derived class under another
        // name is not found; the kind check guards the conversion below.
        if (object && object->GetRuntimeClass()->ClassName() == className &&
            object->IsKindOf(CSettingConfig::GetThisClass()))
            return HlSmartPtr<CSettingConfig>(object);
    }
    return {};
}

QString CInforProject::GetCurrentIndustry() const
{
    std::shared_lock guard(m_lock);
    const CHlTrailer* t = trailer();
    return t ? t->m_strCurrentIndustry : QString();
}

void CInforProject::SetCurrentIndustry(const QString& name)
{
    std::unique_lock guard(m_lock);
    if (CHlTrailer* t = trailer())
        t->m_strCurrentIndustry = name;
}

int CInforProject::GetVersion() const { return m_nVersion; }
void CInforProject::SetVersion(int version) { m_nVersion = version; }

int CInforProject::SyncConfigsTo(const QString& configName) const
{
    QList<CInforDbObjectID> ids{PredefineDrawingFormList(), CandidatePaperList(), PrintSettingConfig(),
                                PdfConvertConfig(), InforDiggerConfig(), BomConfig(), ProportionList()};
    ids += GetCustomConfigIdsList();
    int result = 0;
    for (const CInforDbObjectID& id : ids) {
        HlSmartPtr<CInforObject> object = id.SafeOpenObject(0);
        // A configuration the task lacks is skipped and does not count as a failure.
        if (!object)
            continue;
        HlSmartPtr<CSettingConfig> config(object);
        // A failed save is remembered but does not keep the remaining configurations from being
        // saved.
        if (!config->Save(configName))
            result = -1;
    }
    return result;
}

namespace {

// A new configuration of the kind: the user's current one for the current settings, else the named one
// (falling back to the current one when it does not load).
CSettingConfig* initialConfig(const CSettingConfig& current, const QString& configName)
{
    // Loading into a clone leaves the user's own configuration untouched. The caller owns the
    // result until the store accepts it.
    CSettingConfig* config = current.Clone();
    if (configName.compare(CInforProject::kLastSettings, Qt::CaseInsensitive) != 0)
        config->Load(configName);
    return config;
}

}  // namespace

int CInforProject::Initial(const QString& configName)
{
    // Existing parts are kept, so a repeated call creates just what no longer opens. After loading
    // a file, SetTrailer has to run first, or a second trailer would be created here.
    if (!Trailer().SafeOpenObject(0)) {
        auto* t = new CHlTrailer;
        if (!AppendInforObject(t)) {
            delete t;
            return -1;
        }
        std::unique_lock guard(m_lock);
        m_trailer = t->ObjectId().Stub();
    }
    const bool lastSettings = configName.compare(kLastSettings, Qt::CaseInsensitive) == 0;
    struct Kind {
        CInforDbObjectID CHlTrailer::*member;
        const CSettingConfig& current;
    };
    const Kind kinds[] = {
        {&CHlTrailer::m_idPrintSettingConfig, MainUserPreference::m_cPrintSettingConfig},
        {&CHlTrailer::m_idPdfConvertConfig, MainUserPreference::m_cPdfConvertConfig},
        {&CHlTrailer::m_idInforDiggerConfig, MainUserPreference::m_cInforDiggerConfig},
        {&CHlTrailer::m_idCandidatePaperList, MainUserPreference::m_cCandidatePaperList},
        {&CHlTrailer::m_idBomConfig, MainUserPreference::m_cBomConfig},
        {&CHlTrailer::m_idPredefineDrawingFormList, MainUserPreference::m_cPredefineDrawingFormList},
        {&CHlTrailer::m_idProportionList, MainUserPreference::m_cProportionList},
    };
    for (const Kind& kind : kinds) {
        if (trailerConfig(kind.member).SafeOpenObject(0))
            continue;
        CSettingConfig* config = initialConfig(kind.current, configName);
        CInforDbStub* stub = AppendInforObject(config);
        // Configurations stored in earlier passes remain, so another call resumes with the one
        // that failed.
        if (!stub) {
            delete config;
            CSharedGlobals::SetLastErrorCode(4);
            return -1;
        }
        // Locked only now, because AppendInforObject locks m_lock itself; the guard ends with the
        // pass, before trailerConfig locks again.
        std::unique_lock guard(m_lock);
        trailer()->*kind.member = CInforDbObjectID(stub);
    }
    // A configuration name doubles as the industry name, and this is set even when no
    // configuration had to be created.
    SetCurrentIndustry(lastSettings ? MainUserPreference::m_strCurrentIndustry : configName);
    return 0;
}

HlSmartPtr<CDrawingDoc> CInforProject::ReadDrawingAgain(const QString&, CReport*) const { return {}; }
