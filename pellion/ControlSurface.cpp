/*
 * Holds the control's dispatch surface as one table, with id, name, kind, type and parameters for
 * each member, and answers lookups from it. Callers find a row by id or by name, and DescribeType
 * arranges the same rows into functions and variables. The dispatcher reads its argument checks
 * from these rows, so a change here changes which calls are accepted. Lookups hand out pointers
 * into the table, which is constant once built, so they stay valid while the program runs.
 */
#include "pellion/ControlSurface.h"

#include "pellion/PellionCtrl.h"

#include <QList>

namespace pellion {

const std::vector<DispatchMember>& DispatchMembers()
{
    // The third field is true for properties, and the fourth is the value or return type. Each
    // parameter is "type name" with a single space between, because the dispatcher takes the text
    // before the first space as the type; a star belongs to the type, as in "long* pnIsEmpty", and
    // marks an out parameter. A new row also needs a handler under the same id in the dispatcher's
    // property or method table.
    static const std::vector<DispatchMember> members = {
        {1, "DlgModalFrame", true, "BOOL", {}},
        {2, "ClientEdge", true, "BOOL", {}},
        {3, "FileName", true, "BSTR", {}},
        {4, "ShowScale", true, "float", {}},
        {5, "MarginBenchmark", true, "BOOL", {}},
        {6, "ConvertDwgByMargin", true, "BOOL", {}},
        {7, "ClickGetRectFlag", true, "BOOL", {}},
        {8, "DisplayMode", true, "short", {}},
        {9, "SetZoomFull", false, "void", {}},
        {10, "SetNewFileName", false, "BOOL", {"BSTR new_file_name"}},
        {11, "GetDimensionCount", false, "long", {}},
        {12, "ShowDimension", false, "void", {"long index", "OLE_COLOR color", "short lorxor", "BOOL set_color"}},
        {13, "GetDbClickSelectedDimString", false, "BSTR", {}},
        {14, "GetCurRectPoint", false, "BOOL", {"float* out_xy"}},
        {15, "SetClickRect", false, "BOOL", {"float xb", "float yb", "float xe", "float ye"}},
        {16, "GotoFirst", false, "void", {}},
        {17, "GotoPre", false, "void", {}},
        {18, "GotoNext", false, "void", {}},
        {19, "GotoLast", false, "void", {}},
        {20, "GotoPage", false, "void", {"short nPage"}},
        {21, "ExchangeToCover", false, "void", {}},
        {22, "ExchangeToGxk", false, "void", {}},
        {23, "ExchangeToGchk", false, "void", {}},
        {24, "GetCurrentPageNO", false, "short", {}},
        {25, "GetDocType", false, "BSTR", {}},
        {26, "GetPageNumber", false, "short", {"short nMode"}},
        {27, "GetCurrentModePageCount", false, "short", {}},
        {28, "ExchangeGxkAndGchk", false, "void", {}},
        {29, "GetDocInformation", false, "BSTR", {"BSTR ParameterName"}},
        {30, "OnZoomOut", false, "void", {}},
        {31, "GetClickState", false, "BSTR", {}},
        {32, "SetClickState", false, "void", {"BSTR state"}},
        {33, "SetDwgConvertFlag", false, "BOOL", {"long nFlag"}},
        {34, "GetDwgConvertFlag", false, "long", {}},
        {35, "SetCustomBKColor", false, "BOOL", {"short nBKColorFlag", "OLE_COLOR crColor"}},
        {36, "GetCustomBKColor", false, "BOOL", {"short* pnBKColorFlag", "OLE_COLOR* pcrColor"}},
        {37, "NewOPSFile", false, "long", {"BSTR strInOPSFile", "BSTR strInExtParameters"}},
        {38, "LoadOSDFile", false, "long", {"BSTR strInOSDFileName", "BSTR strInExtParameters"}},
        {39, "IsOPSFileModified", false, "long", {"BSTR strInOPSFile", "long* pnOutModified"}},
        {40, "IsOPSFileSavedSinceLoad", false, "long", {"BSTR strInOPSFile", "long* pnOutSaved"}},
        {41, "SaveOPSFile", false, "long", {"BSTR strInOPSFile", "long nInAsk"}},
        {42, "SetGetShowErrorMsgFlag", false, "long", {"long* pnShowErrFlag", "long nSetGetFlag"}},
        {43, "IsOPSFileEmpty", false, "long", {"BSTR strInOPSFile", "long* pnIsEmpty"}},
        {44, "LoadOPSFile", false, "long",
         {"BSTR strInOPSFile", "BSTR strInUserID", "BSTR strInUserName", "BSTR strInColor", "long nInPostil",
          "long nInReversion", "long nInReadReversion", "long nInIsMain", "long nFilterDefaultShow",
          "BSTR strInExtParameters"}},
        {45, "SetGetToolWindowState", false, "long", {"long nToolType", "long* pnState", "long nSetGetFlag"}},
        {46, "SetCurrentUser", false, "BOOL", {"BSTR strInUserID", "BSTR strInUserName"}},
        {47, "SetLoadOPSFileBeginEndFlag", false, "long", {"long nBEFlag"}},
        {48, "GetLastErrorMsg", false, "BSTR", {}},
        {49, "GetOPSFileCount", false, "long", {"long* pnOPSFCount"}},
        {50, "GetOPSFileName", false, "long", {"long nIndex", "BSTR* pstrOPSPFNamet"}},
        {51, "SetToolWindowState", false, "long", {"long nToolType", "long nState"}},
        {52, "GetToolWindowState", false, "long", {"long nToolType"}},
        {-525, "ReadyState", true, "long", {}},
        {-550, "Refresh", false, "void", {}},
        {-552, "AboutBox", false, "void", {}},
    };
    return members;
}

const DispatchMember* FindMember(int dispid)
{
    // Scans from the top and returns the first match, so ids must be unique; a second row with the
    // same id would never be found.
    for (const DispatchMember& m : DispatchMembers())
        if (m.dispid == dispid)
            return &m;
    return nullptr;
}

const DispatchMember* FindMember(const QString& name)
{
    // Case is ignored, so "gotopage" finds member 20. Two names that differ only in case would
    // hide the later one.
    for (const DispatchMember& m : DispatchMembers())
        if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

// The order of both lists is set here and not by the table: Refresh stands between members 9 and
// 10, and ReadyState comes before the other properties.
TypeDescription DescribeType()
{
    TypeDescription t;
    t.functions = {FindMember(9), FindMember(-550), FindMember(10)};
    // Relies on ids 11 to 52 being methods without a gap; a missing id would put a null pointer in
    // the list. With the three above and AboutBox this makes 3 + 42 + 1 = 46 functions.
    for (int id = 11; id <= 52; ++id)
        t.functions.push_back(FindMember(id));
    t.functions.push_back(FindMember(-552));
    t.variables.push_back(FindMember(-525));
    // Ids 1 to 8 are the remaining properties, which gives nine variables with ReadyState. A new
    // property needs this range widened or a line of its own.
    for (int id = 1; id <= 8; ++id)
        t.variables.push_back(FindMember(id));
    return t;
}

}  // namespace pellion
