// osd-dump: reads an OSD drawing file and prints what the reader made of it as JSON.
#include "platform/osd/OsdReader.h"
#include "platform/system/Paths.h"
#include "tools/osd-dump/OsdJson.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: osd-dump FILE.osd\n");
        return 2;
    }
    const QString path = QFileInfo(args[1]).absoluteFilePath();
    osd::COsdDocument doc;
    // As the opening road does: the type from the extension, the file as its own companion base.
    QString type = sys::path::split(path).extension.toUpper().left(3);
    doc.m_strDrawingType = type == "DXF" ? "DWG" : type;
    doc.m_strTempOsdPath = path;
    osd::COsdReader reader(doc);
    if (!reader.LoadOsdFile(path)) {
        std::fprintf(stderr, "osd-dump: %s\n", qUtf8Printable(reader.LastError()));
        return 1;
    }
    const QByteArray json = QJsonDocument(osdToJson(doc)).toJson();
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return 0;
}
