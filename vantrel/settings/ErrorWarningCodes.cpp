/*
 * Holds the fixed table of codes, string ids and English texts, and offers it in two ways: as a
 * read-only view, and as a registration pass that feeds the rows to the shared string map. Both
 * read the same array, so a row added there reaches both. In the present rows a code equals its
 * position in the array, and new rows should keep that order.
 */
#include "vantrel/settings/ErrorWarningCodes.h"

#include "platform/framework/SharedGlobals.h"

namespace {

// clang-format off
const ErrorWarningCode kCodes[] = {
    {0, 150, u"No error"},
    {1, 40631, u"Unknown error"},
    {2, 40632, u"File open error"},
    {3, 40633, u"File save error"},
    {4, 40634, u"Memory alloc error"},
    {5, 40062, u"Output PDF error"},
    {6, 230, u"Not that kind of class"},
    {7, 231, u"Error open object"},
    {8, 232, u"Cannot recognize version marker"},
    {9, 233, u"Cannot read from file"},
    {10, 234, u"Cannot find startxref"},
    {11, 235, u"Cannot find xref marker"},
    {12, 236, u"Truncated xref stream"},
    {13, 237, u"Cannot append infor object"},
    {14, 238, u"Error read infor object"},
    {15, 239, u"Cannot XML dom object"},
    {16, 240, u"Error load XML"},
    {17, 251, u"Error export file"},
    {18, 40635, u"No frame in drawing, or frame not closed"},
    {19, 40636, u"Scale identify not right, maybe width of edge binding not correct"},
    {20, 40637, u"Font not found, please copy CAD fonts to install path of this application"},
    {21, 40641, u"Plot Style not found"},
    {22, 40640, u"Xref of drawing not found"},
    {23, 134, u"Drawing file already exists, ignored the duplicate one"},
    {24, 194, u"Substitude font not found"},
    {25, 40642, u"Not any candidate paper"},
    {26, 40638, u"Drawing form larger than paper"},
    {27, 40639, u"Drawing not arranged, maybe have no propriate paper"},
    {28, 200, u"Information digger failed, maybe information digger configer not correct"},
    {29, 203, u"Drawing key words is empty, maybe information digger configer not correct"},
    {30, 204, u"Archive already exists, the duplicate one is ignored"},
    {31, 210, u"File not exist"},
    {32, 160, u"BOM script running error, maybe the script not correct, or the parames inputed are not correct"},
    {33, 212, u"BOM filter script running error, maybe the script not correct, or the parames inputed are not correct"},
    {34, 213,
     u"BOM user classify script running error, maybe the script not correct, or the parames inputed are not correct"},
    {35, 214,
     u"BOM sum expression script running error, maybe the script not correct, or the parames inputed are not correct"},
    {36, 208, u"Duplicate sign on drawing ignored"},
    {37, 227, u"Errors found  while loading file"},
    {38, 228, u"Can not change tab while back thread busy"},
    {39, 229, u"The command can not be done while loading drawing"},
    {40, 241, u"Errors found  while output dwg file"},
    {41, 242, u"Printer not found"},
    {42, 243, u"PDFCreator initialize failed"},
    {43, 247, u"PDFCreator paper setting failed"},
    {44, 248, u"DWG Output path error"},
    {45, 40062, u"PDF Output failed"},
    {46, 249, u"File output timeout"},
    {47, 250, u"File output canceled"},
};
// clang-format on

}  // namespace

// The span points straight at the constant array, which has static storage, so it stays valid for
// the whole run and nobody has to free it.
std::span<const ErrorWarningCode> ErrorWarningCodeTable() { return kCodes; }

// The code is the unique part of a row and the string id is not: codes 5 and 45 both carry 40062,
// with different English texts. A search by string id alone could therefore not tell these two
// apart.
void RegisterErrorWarningCodes()
{
    // fromUtf16 builds a QString from the zero-terminated literal, so the registered text does not
    // depend on the array's memory.
    for (const ErrorWarningCode& row : kCodes)
        CSharedGlobals::AddErrorWarningCodeToStringMap(row.code, row.stringId,
                                                       QString::fromUtf16(row.englishText));
}
