// Arbitrary bytes down the DXF reader's road: drawing database, scenes of model space and layout, frames,
// view ports and information extraction with a title block and a parts list.
#include "platform/drawkit/DxfReader.h"
#include "platform/drawkit/Errors.h"
#include "platform/framework/DrawingDoc.h"
#include "platform/plugins/DxfDocument.h"

#include <cstdint>

namespace {

CInforDiggerConfig extractionConfig()
{
    CInforField field;
    field.m_strName = QStringLiteral("名称");
    field.m_dLeft = -130, field.m_dRight = -50, field.m_dBottom = 21, field.m_dTop = 35;
    CInforTableConfig title;
    title.m_nFlags = CInforTableConfig::kAttributeTable | CInforTableConfig::kNormalOrder;
    title.m_fields = {field};
    CInforTableConfig parts;
    parts.m_nFlags = CInforTableConfig::kPartsList | CInforTableConfig::kSegmented;
    parts.m_dOffsetY = 56, parts.m_dHeaderHeight = 7, parts.m_dRowHeight = 7, parts.m_nSegmentRows = 3;
    parts.m_fields = {field};
    CInforDiggerConfig config;
    config.m_tables = {title, parts};
    return config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CInforDiggerConfig config = extractionConfig();
    // The kit refuses bad bytes, and the scene refuses blocks nested past its entity budget, with its error;
    // the accept helper reports both.
    HlSmartPtr<CDrawingDoc> doc;
    try {
        std::shared_ptr<const drawkit::Database> db = drawkit::dxf::read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        doc = HlSmartPtr<CDrawingDoc>(plugins::dxfDocument(QStringLiteral("fuzz.dxf"), db, nullptr));
    } catch (const drawkit::Error&) {
        return 0;
    }
    (void)doc->DigInformation(1, &config, nullptr);
    return 0;
}
