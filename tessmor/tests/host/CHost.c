/* A host written in C against libtessmor.so: opening, writing and adding as outside hosts do it, with the
   library's message boxes recorded by a scripted prompt service. Usage: tessmor_c_host WORK-FOLDER DWG-FILE */
#include "tessmor/Tessmor.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

/* The definitions are C++ functions with C linkage in ScriptedPrompts.cpp and HostCanvas.cpp, and
   neither includes these prototypes. No compiler compares the two sides, so a changed signature
   must be changed in both places. */
void host_script_prompts(void);
void host_forget_prompts(void);
int host_prompt_count(void);
const char* host_prompt_text(int i);
TessmorDC host_canvas_begin(int width, int height);
int host_canvas_end(void);

static int failures = 0;
static char folder[4096];
static const char* dwgFile; /* tiny-r14.dwg: lines, a circle, an arc, a point and a text in (1,1)-(7,~7) */

/* A failed check is reported and counted but does not end the case, so the statements after it
   still run; main turns the count into the exit code. The do/while (0) makes the macro a single
   statement that takes a semicolon. */
#define CHECK(cond)                                                     \
    do {                                                                \
        if (!(cond)) {                                                  \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                 \
        }                                                               \
    } while (0)

/* The result lies in one static buffer that the next call overwrites, so use it before asking for
   another path. With the longest folder (4095 characters) and the slash, 103 characters are left
   for the name. */
static const char* pathOf(const char* name)
{
    static char path[4200];
    snprintf(path, sizeof path, "%s/%s", folder, name);
    return path;
}

/* The caller frees the result. NULL means the file could not be opened, memory ran out or the read
   came up short; *size is left alone when the file does not open. */
static char* readAll(const char* path, long* size)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return NULL;
    fseek(f, 0, SEEK_END);
    *size = ftell(f);
    fseek(f, 0, SEEK_SET);
    /* The extra byte keeps the request above zero for an empty file, so NULL from malloc can only
       mean failure. */
    char* data = malloc((size_t)*size + 1);
    if (data && fread(data, 1, (size_t)*size, f) != (size_t)*size) {
        free(data);
        data = NULL;
    }
    fclose(f);
    return data;
}

/* The tolerance is absolute, which suits the small coordinates used here. */
static int near(double a, double b) { return fabs(a - b) < 1e-9; }

static void checkExtents(DWGOperate* h, double x0, double y0, double x1, double y1)
{
    /* The start values match no expected corner, so a call that leaves the points untouched fails
       the check instead of passing by chance. */
    DWG_POINT lo = {-99, -99}, hi = {-99, -99};
    GetExtentsRect(h, &lo, &hi);
    CHECK(near(lo.x, x0) && near(lo.y, y0) && near(hi.x, x1) && near(hi.y, y1));
}

/* A handle that has neither created nor opened a drawing must take every call quietly: inserts
   answer false, added lines vanish, and no message box appears. */
static void freshHandle(void)
{
    DWGOperate* h = InitDWG();
    /* lo and hi start away from zero so that "left as they were" can be told from "set to zero". */
    DWG_POINT a = {0, 0}, b = {1, 1}, lo = {7, 7}, hi = {8, 8};
    CHECK(h != NULL);
    CHECK(IsEmptyDrawing(h));
    CHECK(GetDWGVersion(h) == 0);
    CHECK(!InsertDrawing2(h, h, a));
    AddLine(h, a, b, 0, NULL, NULL);
    GetExtentsRect(h, &lo, &hi);
    CHECK(lo.x == 7 && hi.y == 8);
    CHECK(host_prompt_count() == 0);
    DestroyDWG(NULL);
    OpenDWG(NULL, "anything.dxf");
    CHECK(host_prompt_count() == 0);
    DestroyDWG(h);
}

/* Coordinates are multiplied by the scale given to CreateDWG: the end (1,1) at scale 2 must read
   back as (2,2). The line.dwg written here is also the input of missingFile, fromMemory and
   refusals. */
static void lineAtScaleTwoReadsBackDoubled(void)
{
    DWGOperate* h = InitDWG();
    DWG_POINT a = {0, 0}, b = {1, 1};
    CreateDWG(h, 2.0);
    CHECK(IsEmptyDrawing(h));
    AddLine(h, a, b, 0, NULL, NULL);
    CHECK(!IsEmptyDrawing(h));
    WriteDWG(h, pathOf("line.dwg"), 0);
    CHECK(host_prompt_count() == 0);
    DestroyDWG(h);

    /* The written file is DXF content at exactly the path given; it opens whatever its extension. */
    h = InitDWG();
    OpenDWG(h, pathOf("line.dwg"));
    CHECK(host_prompt_count() == 0);
    CHECK(GetDWGOrginFileVersion(h) == 25);
    checkExtents(h, 0, 0, 2, 2);
    DestroyDWG(h);
}

static void missingFile(void)
{
    DWGOperate* h = InitDWG();
    OpenDWG(h, pathOf("missing.dwg"));
    /* Prompt counts are running totals since the last host_forget_prompts, so each case that
       provokes messages clears them before it ends. */
    CHECK(host_prompt_count() == 1);
    CHECK(strstr(host_prompt_text(0), "missing.dwg") != NULL);
    CHECK(IsEmptyDrawing(h));
    CHECK(GetDWGVersion(h) == 0);
    host_forget_prompts();

    /* A good drawing, then a missing one: one message, the first drawing stays and the handle is valid. */
    OpenDWG(h, pathOf("line.dwg"));
    OpenDWG(h, pathOf("missing.dwg"));
    CHECK(host_prompt_count() == 1);
    CHECK(!IsEmptyDrawing(h));
    CHECK(GetDWGVersion(h) == 25);
    checkExtents(h, 0, 0, 2, 2);
    host_forget_prompts();
    DestroyDWG(h);
}

/* The same loader is fed from a buffer: text that is no drawing, a good buffer with a negative
   length, then the good buffer with its true length. The first two cost one message each and the
   third none, so the count stops at 2. */
static void fromMemory(void)
{
    long size = 0;
    char* data = readAll(pathOf("line.dwg"), &size);
    DWGOperate* h = InitDWG();
    CHECK(data != NULL);
    /* 20 is the length of the text without its terminator. */
    OpenDWGData(h, "not a drawing at all", 20);
    CHECK(host_prompt_count() == 1);
    CHECK(IsEmptyDrawing(h) && GetDWGVersion(h) == 0);
    OpenDWGData(h, data, -5);
    CHECK(host_prompt_count() == 2);
    CHECK(GetDWGVersion(h) == 0);
    OpenDWGData(h, data, (int)size);
    CHECK(host_prompt_count() == 2);
    checkExtents(h, 0, 0, 2, 2);
    host_forget_prompts();
    free(data);
    DestroyDWG(h);
}

static void refusals(void)
{
    long before = 0, after = 0;
    char *old, *now;
    DWGOperate* h = InitDWG();
    OpenDWG(h, pathOf("line.dwg"));
    /* The missing text costs one message and leaves the opened line in place. */
    AddText(h, NULL, 0, 0, 10, 1, 0, 0, NULL, NULL, NULL);
    CHECK(host_prompt_count() == 1);
    CHECK(IsEmptyDrawing(h) == 0);

    /* A write that fails keeps the previous file. */
    old = readAll(pathOf("line.dwg"), &before);
    WriteDWG(h, pathOf("line.dwg"), 16);
    CHECK(host_prompt_count() == 2);
    /* Only the fixed start of the message is compared, because error details follow it. strlen
       counts bytes, and the prompt text arrives as UTF-8, so this source file must stay UTF-8 too. */
    CHECK(strncmp(host_prompt_text(1), "WriteDWG(LPCTSTR,int) OdError异常：", strlen("WriteDWG(LPCTSTR,int) OdError异常：")) == 0);
    now = readAll(pathOf("line.dwg"), &after);
    /* The sizes are compared before memcmp, which keeps it from reading past the shorter buffer. */
    CHECK(old && now && before == after && memcmp(old, now, (size_t)before) == 0);
    free(old);
    free(now);
    host_forget_prompts();
    DestroyDWG(h);
}

/* The adding cases, written at scale 2 for check_adds.py to read back with ezdxf. */
static void addingCases(void)
{
    DWGOperate* h = InitDWG();
    DWG_POINT o = {0, 0}, a = {1, 1}, b = {3, 0};
    CreateDWG(h, 2.0);
    AddLine(h, o, a, 0, NULL, NULL);
    AddArc(h, o, 5, 0, 90, 30, NULL, NULL);
    AddText(h, "@", 1, 2, 10, 0.8, 0, 0, NULL, NULL, NULL);
    AddText(h, "@5", 1, 2, 10, 0.8, 0, 0, NULL, NULL, NULL);
    AddMultiLineText(h, "多行", 1, 2, 10, 50, 0, 0, NULL, NULL, NULL);
    /* The same layer name is added twice with different colours, and neither call may raise a
       message. */
    AddLayer(h, "Red", 255);
    AddLayer(h, "Red", 0xFF00);
    AddCircle(h, b, 1, 0, NULL, "Red");
    AddBlock(h, "Frame");
    AddLine(h, o, a, 0, "Frame", NULL);
    AddLine(h, a, b, 0, "Frame", NULL);
    WriteDWG(h, pathOf("adds.dxf"), 0);
    CHECK(host_prompt_count() == 0);
    DestroyDWG(h);
}

/* Composing from C: an insert exploded into the target, a stretched insert, calls that find nothing. */
static void composing(void)
{
    DWGOperate* source = InitDWG();
    DWGOperate* target = InitDWG();
    DWG_POINT a = {0, 0}, b = {5, 5}, at = {10, 10};
    TessmorSize size = {10, 10};
    TessmorRect rect = {0, 0, 100, 100};
    CreateDWG(source, 1);
    AddLine(source, a, b, 0, NULL, NULL);
    CreateDWG(target, 1);
    CHECK(InsertDrawing2(target, source, at));
    /* A NULL size is refused by the return value alone; the prompt count at the end of this case
       is still 0. */
    CHECK(!InsertDrawing3(target, source, at, NULL));
    /* The source line runs from (0,0) to (5,5) and was inserted at (10,10), so its exploded copy
       covers (10,10) to (15,15). */
    Explode(target, false);
    checkExtents(target, 10, 10, 15, 15);
    CHECK(InsertDrawing3(target, source, a, &size)); /* 5 x 5 stretched evenly to 10 x 10 */
    /* The stretched insert covers (0,0) to (10,10); joined with the exploded line up to (15,15)
       that gives (0,0) to (15,15). */
    checkExtents(target, 0, 0, 15, 15);
    CHECK(SetDWGDimColorIndex(target, 1, 1, 1) == 0);
    DrawDWG(target, NULL, &rect, false, 0, 0, NULL); /* no device context: nothing drawn */
    EraseBackgroudLayer(target);
    CHECK(host_prompt_count() == 0);
    DestroyDWG(source);
    DestroyDWG(target);
}

/* A DWG drawing opened by path and from memory (the kit converts it), measured and printed. */
static void dwgDrawing(void)
{
    long size = 0;
    char* data = readAll(dwgFile, &size);
    DWGOperate* h = InitDWG();
    DWG_POINT lo = {0, 0}, hi = {0, 0};
    TessmorRect rect = {0, 0, 300, 300};
    OpenDWG(h, dwgFile);
    CHECK(host_prompt_count() == 0);
    CHECK(!IsEmptyDrawing(h));
    GetExtentsRect(h, &lo, &hi);
    /* The top edge is only known roughly, so it gets a lower bound while the other three sides are
       compared exactly. */
    CHECK(near(lo.x, 1) && near(lo.y, 1) && near(hi.x, 7) && hi.y > 6.5);
    /* The canvas is made while the arguments are evaluated and stays alive until host_canvas_end,
       which counts its non-white pixels and drops it. The two calls must stay paired. */
    DrawDWG2(h, host_canvas_begin(300, 300), &rect, false, 0xFFFFFF, 1, NULL, 0);
    CHECK(host_canvas_end() > 300); /* the frame's lines alone ink more than that */
    DestroyDWG(h);

    h = InitDWG();
    CHECK(data != NULL);
    OpenDWGData(h, data, (int)size);
    CHECK(host_prompt_count() == 0);
    CHECK(!IsEmptyDrawing(h));
    free(data);
    DestroyDWG(h);
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s WORK-FOLDER DWG-FILE\n", argv[0]);
        return 2;
    }
    snprintf(folder, sizeof folder, "%s", argv[1]);
    dwgFile = argv[2];
    mkdir(folder, 0755);
    /* Output of an earlier run is removed so that no case can pass on a stale file. */
    remove(pathOf("line.dwg"));
    remove(pathOf("adds.dxf"));
    /* This must come before the first case, since every case counts recorded prompts starting from
       zero. */
    host_script_prompts();

    freshHandle();
    /* This has to run before the cases that open line.dwg. */
    lineAtScaleTwoReadsBackDoubled();
    missingFile();
    fromMemory();
    composing();
    refusals();
    addingCases();
    dwgDrawing();

    if (failures)
        fprintf(stderr, "%d check(s) failed\n", failures);
    else
        printf("all checks passed\n");
    /* 1 means failed checks, while 2 above means wrong usage. */
    return failures ? 1 : 0;
}
