/*
 * Writes and removes the COM registry entries of the control, its property page and its type
 * library. The two exported functions at the end record the module path and run a
 * CPellionRegistrar, whose Register and Unregister go through the type library, the control and
 * the page in that order. All work passes through small helpers that note each step in m_steps
 * before doing it and report success as a bool. The calls are chained with &&, so the first
 * failure stops the rest, and steps already done are not rolled back.
 */
#include "pellion/Registration.h"

#include "pellion/PellionModule.h"
#include "platform/system/Registry.h"

namespace pellion {

namespace {
// Every key in the functions below is relative to this root.
constexpr sys::RegRoot Root = sys::RegRoot::ClassesRoot;
// Proxy of dispatch interfaces, as the type library's registration names it.
constexpr const char* DispatchProxy = "{00020420-0000-0000-C000-000000000046}";

QString ClassKey(const QString& clsid)
{
    return "CLSID/" + clsid;
}
}  // namespace

CPellionRegistrar::CPellionRegistrar(QString modulePath) : m_modulePath(std::move(modulePath)) {}

bool CPellionRegistrar::Write(const QString& key, const QString& name, const QString& value)
{
    // Noted before the write, so after a failure the last entry names the step that failed. An
    // empty name stands for the key's default value and is left out of the note.
    m_steps << "write " + key + (name.isEmpty() ? QString() : " : " + name);
    return sys::Registry::writeString(Root, key, name, value);
}

bool CPellionRegistrar::DeleteKey(const QString& key)
{
    m_steps << "delete " + key;
    // Removing what is not there counts as done, so unregistering twice succeeds.
    return !sys::Registry::keyExists(Root, key) || sys::Registry::deleteKey(Root, key);
}

long CPellionRegistrar::Register()
{
    // The result tells which half failed: the type library, or the classes of the control and
    // page. 0 means success.
    if (!RegisterTypeLibrary())
        return SELFREG_E_TYPELIB;
    if (!RegisterControl() || !RegisterPage())
        return SELFREG_E_CLASS;
    return 0;
}

long CPellionRegistrar::Unregister()
{
    // Keys that are already gone count as removed, so a run that stopped halfway can be repeated.
    if (!UnregisterTypeLibrary())
        return SELFREG_E_TYPELIB;
    if (!UnregisterControl() || !UnregisterPage())
        return SELFREG_E_CLASS;
    return 0;
}

bool CPellionRegistrar::RegisterTypeLibrary()
{
    const QString lib = QString("TypeLib/") + CComIds::LibId + "/1.0";
    // Keeps everything up to the last slash: "C:/app/x.ocx" gives "C:/app/". The path must use
    // forward slashes; with none the folder is empty.
    const QString folder = m_modulePath.left(m_modulePath.lastIndexOf('/') + 1);
    bool ok = Write(lib, "", "Pellion ActiveX Control module") && Write(lib + "/0/win32", "", m_modulePath) &&
              Write(lib + "/FLAGS", "", "2") && Write(lib + "/HELPDIR", "", folder);
    const struct {
        const char* iid;
        const char* name;
    } interfaces[] = {{CComIds::DispatchIid, "_DPellion"}, {CComIds::EventsIid, "_DPellionEvents"}};
    for (const auto& i : interfaces) {
        const QString key = QString("Interface/") + i.iid;
        // Once ok is false, nothing more is written for this interface or the next.
        ok = ok && Write(key, "", i.name) && Write(key + "/ProxyStubClsid32", "", DispatchProxy) &&
             Write(key + "/TypeLib", "", CComIds::LibId) && Write(key + "/TypeLib", "Version", "1.0");
    }
    return ok;
}

bool CPellionRegistrar::UnregisterTypeLibrary()
{
    // Only the top key of each entry is named; subkeys such as TypeLib or 1.0 get no call of their
    // own.
    return DeleteKey(QString("Interface/") + CComIds::DispatchIid) &&
           DeleteKey(QString("Interface/") + CComIds::EventsIid) && DeleteKey(QString("TypeLib/") + CComIds::LibId);
}

bool CPellionRegistrar::CreateCategory(const QString& category, const QString& description)
{
    // The value name is the locale, hexadecimal 409 for US English. 127 characters plus the
    // terminator fill the 128-character description field of COM's CATDESC.
    return Write("Component Categories/" + category, "409", description.left(127));
}

bool CPellionRegistrar::ImplementCategory(const QString& category)
{
    const QString key = ClassKey(CComIds::ControlClsid) + "/Implemented Categories/" + category;
    // The key carries no value, its presence being the whole statement, so it is created directly
    // and the step is noted here rather than by Write.
    m_steps << "create " + key;
    return sys::Registry::createKey(Root, key);
}

bool CPellionRegistrar::RemoveImplementedCategory(const QString& category)
{
    // Only the control's own link to the category goes. The entry under Component Categories
    // stays, as other components may use it.
    return DeleteKey(ClassKey(CComIds::ControlClsid) + "/Implemented Categories/" + category);
}

bool CPellionRegistrar::WriteServerKeys(const QString& clsid, const QString& typeName, const QString& progId)
{
    const QString key = ClassKey(clsid);
    // The links run both ways, from class to ProgID and from ProgID to class, so either can be
    // looked up from the other. Apartment has COM create the object in a single-threaded
    // apartment.
    return Write(key, "", typeName) && Write(key + "/ProgID", "", progId) &&
           Write(key + "/InprocServer32", "", m_modulePath) &&
           Write(key + "/InprocServer32", "ThreadingModel", "Apartment") && Write(progId, "", typeName) &&
           Write(progId + "/CLSID", "", clsid);
}

bool CPellionRegistrar::RegisterControl()
{
    const QString key = ClassKey(CComIds::ControlClsid);
    // Each category is described before the control is listed under it. The Control key is written
    // empty because its presence marks the class as a control. MiscStatus holds the general
    // default of 0, and its subkey 1 the flags for the content aspect.
    return CreateCategory(CComIds::SafeForScripting, "Controls that are safely scriptable") &&
           ImplementCategory(CComIds::SafeForScripting) &&
           CreateCategory(CComIds::SafeForInitializing, "Controls safely initializable from persistent data") &&
           ImplementCategory(CComIds::SafeForInitializing) &&
           WriteServerKeys(CComIds::ControlClsid, "Pellion Control", CComIds::ControlProgId) &&
           Write(key + "/ToolboxBitmap32", "", m_modulePath + ", 1") && Write(key + "/Control", "", "") &&
           Write(key + "/MiscStatus", "", "0") &&
           Write(key + "/MiscStatus/1", "", QString::number(CComIds::MiscStatus)) &&
           Write(key + "/TypeLib", "", CComIds::LibId) && Write(key + "/Version", "", "1.0");
}

bool CPellionRegistrar::UnregisterControl()
{
    // The category links lie under the class key, so they are removed before it; the ProgID is a
    // key of its own and goes last.
    return RemoveImplementedCategory(CComIds::SafeForScripting) &&
           RemoveImplementedCategory(CComIds::SafeForInitializing) && DeleteKey(ClassKey(CComIds::ControlClsid)) &&
           DeleteKey(CComIds::ControlProgId);
}

bool CPellionRegistrar::RegisterPage()
{
    // A property page needs only the server keys, with no categories, toolbox bitmap or status
    // flags.
    return WriteServerKeys(CComIds::PageClsid, "Pellion Property Page", CComIds::PageProgId);
}

bool CPellionRegistrar::UnregisterPage()
{
    return DeleteKey(ClassKey(CComIds::PageClsid)) && DeleteKey(CComIds::PageProgId);
}

}  // namespace pellion

using pellion::CPellionApp;
using pellion::CPellionRegistrar;

long DllRegisterServer()
{
    // The path has to be recorded first, because the next line copies it into the registrar and
    // from there into the server entries.
    CPellionApp::RecordModulePath();
    return CPellionRegistrar(CPellionApp::m_strModulePath).Register();
}

long DllUnregisterServer()
{
    CPellionApp::RecordModulePath();
    // Removal finds its keys by the fixed identifiers alone, so it also works after the module has
    // been moved.
    return CPellionRegistrar(CPellionApp::m_strModulePath).Unregister();
}
