#pragma once
// Builds OSD text for tests: UTF-8 lines joined with CR LF and written in GBK, as the Windows writer did.
#include "platform/osd/OsdReader.h"
#include "platform/system/Gbk.h"

#include <QStringList>

namespace osdtest {

inline QByteArray osdText(const QStringList& body, const QString& version = "5.0")
{
    QStringList lines{"OSD Copyright by OV Corporation", "[版本信息]", version};
    lines += body;
    return sys::toGbk(lines.join("\r\n") + "\r\n");
}

// Reads body lines as an OSD file whose drawing type the opening road took from ".osd".
inline bool readOsd(osd::COsdDocument& doc, const QStringList& body, QString* error = nullptr)
{
    if (doc.m_strDrawingType.isEmpty())
        doc.m_strDrawingType = "OSD";
    osd::COsdReader reader(doc);
    const bool ok = reader.LoadOsdBytes(osdText(body));
    if (error)
        *error = reader.LastError();
    return ok;
}

}  // namespace osdtest
