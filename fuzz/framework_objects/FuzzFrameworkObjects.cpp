// Reads arbitrary bytes as a stored object's XML the way task files and configuration files are read: the
// root names the class, only known classes are created, and what was read is written back.
#include "platform/framework/InforProject.h"
#include "platform/framework/Progress.h"
#include "platform/framework/SettingConfig.h"
#include "platform/xml/TextWriter.h"
#include "platform/xml/XmlDocument.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    xml::ParseOptions options;
    options.dropBlankText = true;
    const xml::Document input =
        xml::Document::parseMemory(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), options);
    if (!input)
        return 0;
    std::unique_ptr<CInforObject> object(CRuntimeClass::CreateObject(input.root().name()));
    if (!object)
        return 0;
    CInforProject store;
    store.AppendInforObject(0, 0, 0, 1);
    store.AppendInforObject(0, 0, 0, 0x2A);
    CDiggerContex context(&store);
    if (object->LoadFromXML(input.root(), &context, nullptr) != 1)
        return 0;
    const QByteArray name = input.root().name().toUtf8();
    QByteArray written;
    xml::TextWriter output(written);
    output.declaration();
    output.open(name);
    object->SaveToXML(output, 1);
    output.close();
    if (output.ok() && !xml::Document::parseMemory(written))
        __builtin_trap();  // what the writer accepts must read back as XML
    if (object->IsKindOf(CSettingConfig::GetThisClass())) {
        std::unique_ptr<CSettingConfig> copy(static_cast<CSettingConfig*>(object.get())->Clone());
        if (copy->Compare(*static_cast<CSettingConfig*>(object.get())) != 0)
            __builtin_trap();  // a copy must equal its original
    }
    return 0;
}
