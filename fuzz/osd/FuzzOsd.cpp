// Reads arbitrary bytes as an OSD drawing file (as an OSD file, a sheet drawing, which runs the frame
// detection, and converted process and list documents, which build page groups) and runs the document
// queries over what was read.
#include "platform/osd/OsdReader.h"
#include "platform/system/Prompt.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static sys::ScriptedPromptService prompts;
    sys::setPrompts(&prompts);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* type : {"OSD", "CHA", "GXK", "PRJ"}) {
        osd::COsdDocument doc;
        doc.m_strDrawingType = type;
        doc.m_strTempOsdPath = "/nonexistent/fuzz.osd";
        osd::COsdReader reader(doc, [](const QString&, const QString&) { return 0; });
        if (!reader.LoadOsdBytes(bytes))
            continue;
        doc.BuildPageGroups();
        doc.ChooseStartPage(3);
        (void)doc.GetPageRect();
        doc.m_fClickX = 1;
        doc.m_fClickY = 1;
        (void)doc.FindTextAt();
        (void)doc.DimensionText(1);
        doc.m_nHighlightDim = 1;
        (void)doc.HighlightedDimensionView();
    }
    prompts.asked.clear();
    return 0;
}
