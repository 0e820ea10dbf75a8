#pragma once
// Signs a process information file for one role: the role's entry in 角色集合 gets the signer, colour and
// signed flag (a new entry when the role has none), and 数据 gets the signer's data element.
#include "platform/xml/XmlDocument.h"

#include <QString>

namespace ordrane {

class InfoFileSigner {
public:
    InfoFileSigner(const QString& roleIdentity, const QString& signerName, int colour);

    // 0 signed and saved; -705 the file has no role set or no data element (the file is not touched);
    // -707 the signed file could not be saved (the previous file stays).
    int Sign(const QString& file) const;

private:
    void SignRole(xml::Node& roleSet) const;
    void SignData(const xml::Document& document, xml::Node& data) const;
    QString SignerText() const;

    QString m_role;
    QString m_signer;
    int m_colour;
};

}  // namespace ordrane
