// Feeds arbitrary bytes to Ordrane's readers of outside input: the interface-call message parser (the text
// as UTF-8, then written back) and the process information file reader (the bytes as a file: public
// information, template name, document type, then signing a copy).
#include "ordrane/OvCappXmlFile_NoDP.h"
#include "ordrane/XMLMessageParser.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {

void readMessage(const QByteArray& bytes)
{
    CXMLMessageParser parser;
    IMsgApplication* message = nullptr;
    if (parser.CreateInterface(&message) != 0 || message->LoadFromXml(QString::fromUtf8(bytes)) != 0)
        return;
    QString text;
    message->SaveToXml(text);
}

void readInfoFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(bytes);
    file.close();
    COvCappXmlFile_NoDP info;
    QMap<QString, QString> values;
    QString text;
    info.a_GetXMLFilePubInfo(path, values);
    info.a_GetTemplateName(path, text);
    info.a_GetDocType(path, text);
    info.a_Signature(path, QStringLiteral("设计"), QStringLiteral("张三[图形信息]x"), 255);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readMessage(bytes);
    readInfoFile(dir.filePath(QStringLiteral("info.xml")), bytes);
    return 0;
}
