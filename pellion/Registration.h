#pragma once
// Self-registration of the control in the registry store under HKEY_CLASSES_ROOT: the type library, the
// control and property-page classes, their ProgIDs and the two safety component categories.
#include "pellion/PellionExport.h"

#include <QString>
#include <QStringList>

namespace pellion {

inline constexpr long SELFREG_E_TYPELIB = long(0x80040200);
inline constexpr long SELFREG_E_CLASS = long(0x80040201);

struct CComIds {
    static constexpr const char* LibId = "{D7425715-7E1C-4E56-97B8-CDBB7B7C5290}";
    static constexpr const char* DispatchIid = "{7F54757E-3228-45F3-A2DF-5D5BD1946CC4}";
    static constexpr const char* EventsIid = "{E1A57ACC-B95E-476B-A032-4C2D94FFA737}";
    static constexpr const char* ControlClsid = "{F3820892-0584-4A36-98CC-94806EAA892D}";
    static constexpr const char* PageClsid = "{482B22D3-D356-46D7-9C12-9D18A75FDAAC}";
    static constexpr const char* ControlProgId = "PELLION.PellionCtrl.1";
    static constexpr const char* PageProgId = "PELLION.PellionPropPage.1";
    static constexpr const char* SafeForScripting = "{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
    static constexpr const char* SafeForInitializing = "{7DD95802-9882-11CF-9FA9-00AA006C42C4}";
    static constexpr unsigned MiscStatus = 0x20191;
};

// Runs the registration steps in order and keeps the list of what it did.
class PELLION_EXPORT CPellionRegistrar {
public:
    explicit CPellionRegistrar(QString modulePath);
    long Register();
    long Unregister();
    const QStringList& Steps() const { return m_steps; }

private:
    bool RegisterTypeLibrary();
    bool UnregisterTypeLibrary();
    bool RegisterControl();
    bool UnregisterControl();
    bool RegisterPage();
    bool UnregisterPage();
    bool CreateCategory(const QString& category, const QString& description);
    bool ImplementCategory(const QString& category);
    bool RemoveImplementedCategory(const QString& category);
    bool WriteServerKeys(const QString& clsid, const QString& typeName, const QString& progId);
    bool DeleteKey(const QString& key);
    bool Write(const QString& key, const QString& name, const QString& value);

    QString m_modulePath;
    QStringList m_steps;
};

}  // namespace pellion

extern "C" {
PELLION_EXPORT long DllRegisterServer();
PELLION_EXPORT long DllUnregisterServer();
}
