#pragma once
// Base of every configuration kind. A configuration is saved into a named configuration (a sub-folder of
// the configuration folder) as "<class name>.xml", is stored in tasks through SaveToXML/LoadFromXML, and
// compares with another of its class field by field (Compare: 0 when equal, else difference bits).
#include "platform/framework/InforObject.h"

#include <QString>

class CSettingConfig : public CInforObject {
    HL_DECLARE_DYNAMIC(CSettingConfig)
public:
    // Reads the object from the named configuration; false (object unchanged) when it has no readable
    // file of this kind or the name is not a plain folder name. Fields the file lacks keep their values.
    virtual bool Load(const QString& configName);
    // Writes the object into the named configuration (created when missing); the old file survives a
    // failed write.
    virtual bool Save(const QString& configName) const;
    // The configuration's file under the name exists and could not be read (it is kept as it is).
    bool Unreadable(const QString& configName) const;
    // 0 when equal; difference bits otherwise (every bit for an object of another class).
    virtual unsigned Compare(const CSettingConfig& other) const;
    // Copies another object of the same class (HlErrorNotThatKindOfClass for another class).
    virtual void Assign(const CSettingConfig& other) = 0;
    virtual CSettingConfig* Clone() const = 0;

    // The object as one XML document (root element: the class name), for the registry and config files.
    QByteArray ToXml() const;
    bool FromXml(const QByteArray& bytes);

protected:
    QString fileIn(const QString& configName) const;  // empty for a name that is not safe
};

// The configuration folder: local application data, "Harlune/Vantrel/1.0/config", with a trailing '/';
// created when missing.
QString GetUserConfigFolder();
// The folder of a named configuration, or empty when the name could leave the configuration folder.
QString NamedConfigFolder(const QString& configName);

// Declares the run-time class, Assign and Clone of a configuration kind.
#define HL_DECLARE_CONFIG(cls)                                   \
    HL_DECLARE_DYNAMIC(cls)                                      \
public:                                                          \
    void Assign(const CSettingConfig& other) override;           \
    cls* Clone() const override;

#define HL_IMPLEMENT_CONFIG(cls, base)                           \
    HL_IMPLEMENT_DYNCREATE(cls, base)                            \
    void cls::Assign(const CSettingConfig& other)                \
    {                                                            \
        if (!other.IsKindOf(GetThisClass()))                     \
            throw HlErrorNotThatKindOfClass(other.GetRuntimeClass(), GetThisClass()); \
        *this = static_cast<const cls&>(other);                  \
    }                                                            \
    cls* cls::Clone() const { return new cls(*this); }
