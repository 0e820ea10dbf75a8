// Loads arbitrary bytes as a task file: every refusal must be an HlError, never a crash, a hang or a read
// outside the bytes. What did load is written back.
#include "platform/framework/Progress.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/core/VantrelProject.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (RegisterCoreClasses(), true);
    (void)registered;
    QBuffer input;
    input.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    input.open(QIODevice::ReadOnly);
    CVantrelProject project;
    CDiggerContex context(&project);
    try {
        project.Read(&context, input);
    } catch (const HlError&) {
        return 0;
    }
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    context.Clear();
    project.Write(&context, output);
    return 0;
}
