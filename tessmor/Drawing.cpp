// Drawing the handle's drawing into a device context, and the line-weight correction before the first draw.
#include "tessmor/DWGOperate.h"

#include "tessmor/KitError.h"
#include "tessmor/Vectorization.h"

using namespace drawkit;

namespace {

// Weights outside -3..211 are not drawable; they become the default.
bool drawableWeight(int w) { return w >= -3 && w <= 211; }

}  // namespace

bool DWGOperate::PrepareVectorization(TessmorDC dc)
{
    if (!vectorization)
        vectorization = std::make_unique<tessmor::CVectorization>();
    // A pipeline that could not be built is tried again with the next device context.
    return !vectorization->IsDeviceMissing(1) || vectorization->CreateScreenPipeline(*this, dc);
}

void DWGOperate::DrawToDC(TessmorDC dc, const TessmorRect& rect, bool rotate90, TessmorColor background, int printMode,
                          const QString& plotStyleTable, int plotGeneration)
{
    if (!lineWeightCorrected) {
        try {
            CorrectEntityLineWeight();
            lineWeightCorrected = true;
        } catch (...) {
            tessmor::showMessage(QStringLiteral("调用CorrectEntityLineWeight()异常"));
        }
    }
    try {
        if (printMode)
            vectorization->DrawPrint(*this, dc, rect, rotate90, plotStyleTable);
        else
            vectorization->DrawScreen(*this, dc, rect, rotate90, background, plotGeneration);
    } catch (...) {
        // A draw that fails ends quietly; what was drawn so far stays on the device.
    }
}

void DWGOperate::CorrectEntityLineWeight()
{
    for (const Block& b : database->blocks.records) {
        if (b.erased)
            continue;
        for (ObjectId id : b.entities)
            if (Entity* e = database->entity(id); e && e->visible && !e->erased && !drawableWeight(e->lineWeight))
                e->lineWeight = -3;
    }
}
