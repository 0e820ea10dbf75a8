// The library's C interface: the handle checks and defaults every export shares, then the document's work.
#include "tessmor/Tessmor.h"

#include "platform/drawkit/Errors.h"
#include "tessmor/DWGOperate.h"
#include "tessmor/KitError.h"
#include "tessmor/Module.h"

#include <new>

using tessmor::guarded;
using tessmor::text;
using tessmor::hostPath;

namespace {

// Stands in when a text export gets a null font face.
const QString kDefaultFace = QStringLiteral("仿宋_GB2312");

// A null handle and one whose valid flag is false count the same. The null test comes first
// because the flag is read through the pointer.
bool usable(const DWGOperate* h) { return h && h->valid; }

// Points from the interface have only x and y, so everything placed through them lies at z = 0.
drawkit::Point3 point(DWG_POINT p) { return {p.x, p.y, 0}; }

// Only a null name selects the background layer; an empty string is not null and goes through
// text(). The line, circle and arc exports use this default, while the two text exports convert
// their layer name with text() alone.
QString layerOrBackground(const char* layer) { return layer ? text(layer) : kBackgroundLayer; }
QString faceOrDefault(const char* face) { return face ? text(face) : kDefaultFace; }

// A text is required: NULL is refused with the kit's message rather than read.
void requireText(const char* value)
{
    // Throws instead of returning a flag, so callers run it inside guarded and ahead of
    // text(value).
    if (!value)
        throw drawkit::Error(drawkit::ErrorCode::InvalidInput, QStringLiteral("no text"));
}

// The inserts' common checks: a valid target, a source and (where one is needed) a size; false unless the
// insert completes.
template <class Fn>
bool inserted(DWGOperate* target, DWGOperate* source, bool sized, Fn insert)
{
    // Starts false and changes only when insert returns, so a failed check and an insert that
    // throws both report false. The source is tested for null alone, not for its valid flag.
    bool done = false;
    if (usable(target) && source && sized)
        guarded([&] { done = insert(); });
    return done;
}

}  // namespace

extern "C" {

// The nothrow form gives null when memory runs out. The caller owns the handle and gives it back
// through DestroyDWG.
DWGOperate* InitDWG(void) { return new (std::nothrow) DWGOperate; }

void DestroyDWG(DWGOperate* handle)
{
    try {
        // Deleting null does nothing, so the result of a failed InitDWG may be passed here.
        delete handle;
    } catch (...) {
    }
}

void CreateDWG(DWGOperate* handle, double scale)
{
    // Tests for null only, not the valid flag, so a handle that holds no valid document yet can
    // still be given one. The open functions do the same.
    if (handle)
        handle->create(scale);
}

void OpenDWG(DWGOperate* handle, const char* path)
{
    // Makes the same open call as OpenDWGEx, with false and 0 where that one passes true and the
    // caller's scale.
    if (handle)
        handle->open(hostPath(path), false, 0);
}

void OpenDWGEx(DWGOperate* handle, const char* path, double scale)
{
    if (handle)
        handle->open(hostPath(path), true, scale);
}

void OpenDWGData(DWGOperate* handle, const void* data, int size)
{
    if (handle)
        handle->openData(data, size);
}

void WriteDWG(DWGOperate* handle, const char* path, int version)
{
    if (usable(handle))
        handle->write(hostPath(path), version);
}

void AddLine(DWGOperate* handle, DWG_POINT start, DWG_POINT end, int lineWeight, const char* blockName,
             const char* layerName)
{
    // The names are converted inside the lambda, so anything the conversions throw is raised
    // within guarded, like an error from addLine itself.
    if (usable(handle))
        guarded([&] { handle->addLine(point(start), point(end), lineWeight, text(blockName), layerOrBackground(layerName)); });
}

void AddCircle(DWGOperate* handle, DWG_POINT centre, double radius, int lineWeight, const char* blockName,
               const char* layerName)
{
    if (usable(handle))
        guarded([&] { handle->addCircle(point(centre), radius, lineWeight, text(blockName), layerOrBackground(layerName)); });
}

void AddArc(DWGOperate* handle, DWG_POINT centre, double radius, double startAngle, double endAngle, int lineWeight,
            const char* blockName, const char* layerName)
{
    if (usable(handle))
        guarded([&] {
            handle->addArc(point(centre), radius, startAngle, endAngle, lineWeight, text(blockName),
                           layerOrBackground(layerName));
        });
}

// The two unnamed ints belong to the signature but are not read, so their values have no effect.
void AddText(DWGOperate* handle, const char* value, double x, double y, double height, double widthFactor, int, int,
             const char* blockName, const char* fontFace, const char* layerName)
{
    if (usable(handle))
        guarded([&] {
            requireText(value);
            handle->addText(text(value), x, y, height, widthFactor, text(blockName), faceOrDefault(fontFace), text(layerName));
        });
}

void AddMultiLineText(DWGOperate* handle, const char* value, double x, double y, double height, double width, int,
                      int, const char* blockName, const char* fontFace, const char* layerName)
{
    if (usable(handle))
        guarded([&] {
            requireText(value);
            handle->addMultiLineText(text(value), x, y, height, width, text(blockName), faceOrDefault(fontFace),
                                     text(layerName));
        });
}

void AddLayer(DWGOperate* handle, const char* name, TessmorColor colour)
{
    if (usable(handle))
        guarded([&] { handle->addLayer(text(name), colour); });
}

void AddBlock(DWGOperate* handle, const char* name)
{
    if (usable(handle))
        guarded([&] { handle->addBlock(text(name)); });
}

bool InsertDrawing(DWGOperate* target, DWGOperate* source, const char* blockName, DWG_POINT at, TessmorSize* size)
{
    // The pointer test is evaluated before the lambda can run, so *size is dereferenced only once
    // it is known not to be null.
    return inserted(target, source, size != nullptr,
                    [&] { return target->insertDrawing(*source, text(blockName), point(at), *size); });
}

bool InsertDrawing2(DWGOperate* target, DWGOperate* source, DWG_POINT at)
{
    // This insert takes no size, so true is passed to satisfy that check.
    return inserted(target, source, true, [&] { return target->insertDrawing2(*source, point(at)); });
}

bool InsertDrawing3(DWGOperate* target, DWGOperate* source, DWG_POINT at, TessmorSize* size)
{
    return inserted(target, source, size != nullptr, [&] { return target->insertDrawing3(*source, point(at), *size); });
}

void EraseBackgroudLayer(DWGOperate* handle)
{
    if (!usable(handle))
        return;
    // The lock is lifted before the erase, and it is not put back afterwards.
    handle->setLocked(kBackgroundLayer, false);
    handle->eraseByLayer(kBackgroundLayer);
}

void DrawDWG2(DWGOperate* handle, TessmorDC dc, const TessmorRect* rect, bool rotate90, TessmorColor background,
              int printMode, const char* plotStyleTable, int plotGeneration)
{
    // The order of the tests matters: PrepareVectorization runs only with a usable handle and a
    // rectangle, and drawing starts only if it returns true.
    if (usable(handle) && rect && handle->PrepareVectorization(dc))
        handle->DrawToDC(dc, *rect, rotate90, background, printMode, text(plotStyleTable), plotGeneration);
}

void DrawDWG(DWGOperate* handle, TessmorDC dc, const TessmorRect* rect, bool rotate90, TessmorColor background,
             int printMode, const char* plotStyleTable)
{
    // Goes through DrawDWG2 with plot generation 0, so both exports share one set of checks.
    DrawDWG2(handle, dc, rect, rotate90, background, printMode, plotStyleTable, 0);
}

void Explode(DWGOperate* handle, bool skipBackground)
{
    // One call explodes at most one reference, the first in model space not yet erased. With A on
    // the background layer followed by B elsewhere, skipBackground picks B; without it, A goes
    // first and a second call passes over it as erased.
    if (usable(handle))
        guarded([&] { handle->explodeFirstReference(skipBackground); });
}

int SetDWGDimColorIndex(DWGOperate* handle, int number, unsigned short colourIndex, int set)
{
    // Stays 0 when the handle is unusable or setDimColorIndex does not return.
    int result = 0;
    // Any nonzero set counts as true.
    if (usable(handle))
        guarded([&] { result = handle->setDimColorIndex(number, colourIndex, set != 0); },
                QStringLiteral("SetDWGDimColorIndex() OdError异常："));
    return result;
}

void GetExtentsRect(DWGOperate* handle, DWG_POINT* min, DWG_POINT* max)
{
    // With an unusable handle both outputs keep whatever the caller had in them.
    if (!usable(handle))
        return;
    const drawkit::Box3 box = handle->GetViewExtents();
    // Either pointer may be null when only one corner is wanted; the z extents are dropped.
    if (min)
        *min = {box.min.x, box.min.y};
    if (max)
        *max = {box.max.x, box.max.y};
}

void ZoomExtents(DWGOperate* handle)
{
    if (usable(handle))
        handle->zoomExtents();
}

bool IsEmptyDrawing(DWGOperate* handle)
{
    // No usable document counts as empty, whereas a check that fails part way leaves the false
    // below and reports not empty.
    if (!usable(handle))
        return true;
    bool empty = false;
    guarded([&] { empty = handle->isEmpty(); });
    return empty;
}

long GetDWGVersion(DWGOperate* handle)
{
    // The && binds tighter than ?:, so 0 is returned both for an unusable handle and for one
    // without a database.
    return usable(handle) && handle->database ? handle->database->version : 0;
}

long GetDWGOrginFileVersion(DWGOperate* handle)
{
    // Reads a separate field from the one GetDWGVersion returns, with the same 0 when there is
    // nothing to read.
    return usable(handle) && handle->database ? handle->database->originalFileVersion : 0;
}

}  // extern "C"
