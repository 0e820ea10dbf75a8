/* Tessmor: drawing documents for host programs through one opaque handle. C interface; texts and paths
   are UTF-8. Functions do nothing (or give the stated failure value) for a NULL or not-valid handle and
   report drawing-kit errors in a message box. */
#ifndef TESSMOR_TESSMOR_H
#define TESSMOR_TESSMOR_H

#include "tessmor/TessmorExport.h"

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdbool.h>
#include <stdint.h>
#endif

/* Opaque to the host, which only passes the pointer back; the struct is defined inside the
   library. */
typedef struct DWGOperate DWGOperate;

/* The Add and Insert calls multiply a point by the handle's scale before storing it: (1, 1) at
   scale 2 becomes (2, 2). */
typedef struct DWG_POINT {
    double x;
    double y;
} DWG_POINT;

/* The Win32 shapes of the interface, under names of their own. */
typedef void* TessmorDC;                  /* a canvas::DeviceContext* the host made over its QPainter */
/* Width is right - left and height is bottom - top, in device units with y running down. */
typedef struct TessmorRect { int32_t left, top, right, bottom; } TessmorRect;
typedef struct TessmorSize { int32_t cx, cy; } TessmorSize;
typedef uint32_t TessmorColor;            /* 0x00BBGGRR */

TESSMOR_API DWGOperate* InitDWG(void);
TESSMOR_API void DestroyDWG(DWGOperate* handle);
/* The scale applies to what is added later: at scale 2 a circle of radius 3 is stored with radius
   6. */
TESSMOR_API void CreateDWG(DWGOperate* handle, double scale);
TESSMOR_API void OpenDWG(DWGOperate* handle, const char* path);
TESSMOR_API void OpenDWGEx(DWGOperate* handle, const char* path, double scale);
TESSMOR_API void OpenDWGData(DWGOperate* handle, const void* data, int size);
TESSMOR_API void WriteDWG(DWGOperate* handle, const char* path, int version);

/* A lineWeight of 0 is stored as 25. A NULL layer means BackGroundLayer, while a named layer that
   does not exist gives layer 0. A NULL block means model space; naming an ordinary block also adds
   one insert of it to model space. */
TESSMOR_API void AddLine(DWGOperate* handle, DWG_POINT start, DWG_POINT end, int lineWeight, const char* blockName,
                         const char* layerName);
TESSMOR_API void AddCircle(DWGOperate* handle, DWG_POINT centre, double radius, int lineWeight, const char* blockName,
                           const char* layerName);
/* Angles are in degrees. */
TESSMOR_API void AddArc(DWGOperate* handle, DWG_POINT centre, double radius, double startAngle, double endAngle,
                        int lineWeight, const char* blockName, const char* layerName);
/* NULL text is refused with a message. A NULL layer gives layer 0 here, unlike AddLine. */
TESSMOR_API void AddText(DWGOperate* handle, const char* text, double x, double y, double height, double widthFactor,
                         int unused1, int unused2, const char* blockName, const char* fontFace, const char* layerName);
TESSMOR_API void AddMultiLineText(DWGOperate* handle, const char* text, double x, double y, double height,
                                  double width, int unused1, int unused2, const char* blockName, const char* fontFace,
                                  const char* layerName);
/* A name that exists keeps its first colour, and colour 0 leaves the new layer without a true
   colour. */
TESSMOR_API void AddLayer(DWGOperate* handle, const char* name, TessmorColor colour);
/* A new block also gets an insert in model space; an existing name changes nothing. */
TESSMOR_API void AddBlock(DWGOperate* handle, const char* name);

/* Fits the source's active view to size, scaling x and y separately, so proportions can change. A
   zero side gives false. */
TESSMOR_API bool InsertDrawing(DWGOperate* target, DWGOperate* source, const char* blockName, DWG_POINT at,
                               TessmorSize* size);
TESSMOR_API bool InsertDrawing2(DWGOperate* target, DWGOperate* source, DWG_POINT at);
/* Scales evenly by the larger ratio, so the source extents cover size: 100 x 50 into 200 x 200
   gives 4, not 2. The target's layer 0 and Standard fonts are overwritten from the source. */
TESSMOR_API bool InsertDrawing3(DWGOperate* target, DWGOperate* source, DWG_POINT at, TessmorSize* size);
TESSMOR_API void EraseBackgroudLayer(DWGOperate* handle);
TESSMOR_API void DrawDWG(DWGOperate* handle, TessmorDC dc, const TessmorRect* rect, bool rotate90,
                         TessmorColor background, int printMode, const char* plotStyleTable);
TESSMOR_API void DrawDWG2(DWGOperate* handle, TessmorDC dc, const TessmorRect* rect, bool rotate90,
                          TessmorColor background, int printMode, const char* plotStyleTable, int plotGeneration);
TESSMOR_API void Explode(DWGOperate* handle, bool skipBackground);

TESSMOR_API void GetExtentsRect(DWGOperate* handle, DWG_POINT* min, DWG_POINT* max);
TESSMOR_API void ZoomExtents(DWGOperate* handle);
TESSMOR_API bool IsEmptyDrawing(DWGOperate* handle);
TESSMOR_API long GetDWGVersion(DWGOperate* handle);
TESSMOR_API long GetDWGOrginFileVersion(DWGOperate* handle);
TESSMOR_API int SetDWGDimColorIndex(DWGOperate* handle, int number, unsigned short colourIndex, int set);

#ifdef __cplusplus
}
#endif

#endif
