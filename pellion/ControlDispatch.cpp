// Dispatch by id onto the control's members: argument checks, conversions and out parameters.
#include "pellion/ControlSurface.h"
#include "pellion/PellionCtrl.h"

#include <QList>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace pellion {

namespace {

// Each read of member -525 answers this constant, so a host never sees a loading stage through it.
constexpr long READYSTATE_COMPLETE = 4;

// A value fits a parameter type when it converts: BSTR takes any text, the numeric types a number. Out
// parameters take anything, as their value is only written.
bool Fits(const QString& type, const QVariant& v)
{
    // The star is still part of the type text here: ArgumentsFit cuts a parameter at its first
    // space, so "long* pnIsEmpty" arrives as "long*".
    if (type.endsWith('*'))
        return true;
    // canConvert looks at the type held, not at its content, so a number fits a BSTR as well,
    // while an invalid QVariant does not.
    if (type == "BSTR")
        return v.canConvert<QString>();
    bool ok = false;
    // Text that reads as a number passes too: "12" fits a long, "abc" does not.
    v.toDouble(&ok);
    return ok || v.typeId() == QMetaType::Bool;
}

// A number fits the range of its integer parameter (short, long: 32 bits, as for the host), and a float
// parameter takes only finite numbers; other types and out parameters take any.
bool InRange(const QString& type, const QVariant& v)
{
    // Out parameters have to leave before the conversion, because their incoming value need not be
    // a number.
    if (type.endsWith('*') || v.typeId() == QMetaType::Bool)
        return true;
    // The range is tested on the double, before In narrows the value: 32768 for a short is refused
    // here and never reaches the member. NaN fails every comparison below, so it is refused for
    // short and long as well.
    const double d = v.toDouble();
    if (type == "short")
        return d >= -32768 && d <= 32767;
    if (type == "long")
        return d >= -2147483648.0 && d <= 2147483647.0;
    // A finite double can still be too large: 1e39 is above the float maximum of about 3.4e38 and
    // is refused.
    if (type == "float")
        return std::isfinite(d) && std::abs(d) <= std::numeric_limits<float>::max();
    return true;
}

// S_OK, DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW for the arguments of a call.
long ArgumentsFit(const DispatchMember& m, const QVariantList& args, bool put)
{
    // Needs the argument count checked first, as invoke does, because params is indexed without a
    // test of its own. The first argument that does not fit decides the code: GotoPage gives a
    // type mismatch for "abc" and an overflow for 40000. An empty list, as for a property read,
    // gives S_OK.
    for (qsizetype i = 0; i < args.size(); ++i) {
        // A put has no entry in params; its single value is checked against the type of the
        // property itself.
        const QString type = put ? QString::fromLatin1(m.type) : m.params[i].section(' ', 0, 0);
        if (!Fits(type, args[i]))
            return DISP_E_TYPEMISMATCH;
        if (type != "BSTR" && !InRange(type, args[i]))
            return DISP_E_OVERFLOW;
    }
    return S_OK;
}

// The arguments of one call, already checked against the parameter types.
class Arguments {
public:
    // Keeps a reference to the caller's list, not a copy, so the list must outlive this object and
    // whatever Out stores is visible to the caller after the call.
    explicit Arguments(QVariantList& args) : m_args(args) {}
    template <class T>
    T In(int i) const
    {
        return m_args[i].value<T>();
    }
    template <class T>
    void Out(int i, const T& value)
    {
        // Replaces the whole slot, so afterwards it holds a T whatever type the caller had put
        // there.
        m_args[i] = QVariant::fromValue(value);
    }

private:
    QVariantList& m_args;
};

using Handler = std::function<QVariant(CPellionCtrl&, Arguments&)>;

// An empty put marks a read-only property; invoke tests for it before calling. A get is called
// without a test, so every entry needs one.
struct PropertyHandlers {
    std::function<QVariant(CPellionCtrl&)> get;
    std::function<void(CPellionCtrl&, Arguments&)> put;
};

// Builds both handlers from a getter and setter that share the type T. The setter's value comes
// from argument 0, the only one a put carries.
template <class T>
PropertyHandlers Property(T (CPellionCtrl::*get)() const, void (CPellionCtrl::*put)(T))
{
    return {[get](CPellionCtrl& c) { return QVariant::fromValue((c.*get)()); },
            [put](CPellionCtrl& c, Arguments& a) { (c.*put)(a.In<T>(0)); }};
}

const std::map<int, PropertyHandlers>& Properties()
{
    // Built once, on the first call. Its keys must match the rows marked as properties in
    // DispatchMembers, since invoke looks them up with at, which throws for an id that is not
    // there.
    static const std::map<int, PropertyHandlers> table = {
        {1, Property(&CPellionCtrl::GetDlgModalFrame, &CPellionCtrl::SetDlgModalFrame)},
        {2, Property(&CPellionCtrl::GetClientEdge, &CPellionCtrl::SetClientEdge)},
        {3, {[](CPellionCtrl& c) { return QVariant(c.GetFileName()); },
             [](CPellionCtrl& c, Arguments& a) { c.SetFileName(a.In<QString>(0)); }}},
        {4, Property(&CPellionCtrl::GetShowScale, &CPellionCtrl::SetShowScale)},
        {5, Property(&CPellionCtrl::GetMarginBenchmark, &CPellionCtrl::SetMarginBenchmark)},
        {6, Property(&CPellionCtrl::GetConvertDwgByMargin, &CPellionCtrl::SetConvertDwgByMargin)},
        {7, Property(&CPellionCtrl::GetClickGetRectFlag, &CPellionCtrl::SetClickGetRectFlag)},
        {8, {[](CPellionCtrl& c) { return QVariant::fromValue(c.GetDisplayMode()); },
             [](CPellionCtrl& c, Arguments& a) { c.SetDisplayMode(a.In<short>(0)); }}},
        {-525, {[](CPellionCtrl&) { return QVariant::fromValue(READYSTATE_COMPLETE); }, nullptr}},
    };
    return table;
}

// Wraps a member without parameters. The overload for const members follows below, as a pointer to
// a const member function is a different type.
template <class R>
Handler Call(R (CPellionCtrl::*method)())
{
    return [method](CPellionCtrl& c, Arguments&) {
        // A void call has no value to hand to fromValue, so it needs a branch of its own; the
        // caller then gets an invalid QVariant.
        if constexpr (std::is_void_v<R>) {
            (c.*method)();
            return QVariant();
        } else {
            return QVariant::fromValue((c.*method)());
        }
    };
}

// Has no void branch, so a const member that returns void would not compile through it.
template <class R>
Handler Call(R (CPellionCtrl::*method)() const)
{
    return [method](CPellionCtrl& c, Arguments&) { return QVariant::fromValue((c.*method)()); };
}

// A method of a path and a long out parameter, written back as the second argument.
Handler OutLong(long (CPellionCtrl::*method)(const QString&, long*))
{
    return [method](CPellionCtrl& c, Arguments& a) {
        // The member sees the caller's number as the starting value, or 0 if the slot holds
        // nothing that converts, as Fits lets anything through for an out parameter.
        long out = a.In<long>(1);
        const long r = (c.*method)(a.In<QString>(0), &out);
        // Written back whatever r says, so on a failure the slot holds what the member left in
        // out.
        a.Out(1, out);
        return QVariant::fromValue(r);
    };
}

const std::map<int, Handler>& Methods()
{
    // The keys must cover every row of DispatchMembers that is not a property. Their order here
    // has no effect, but a repeated id would be dropped silently, the first entry staying.
    // Argument indexes follow the order of params in the matching row, and the type given to In
    // has to suit the type named there.
    static const std::map<int, Handler> table = {
        {9, Call(&CPellionCtrl::SetZoomFull)},
        {10, [](CPellionCtrl& c, Arguments& a) { return QVariant(c.SetNewFileName(a.In<QString>(0))); }},
        {11, Call(&CPellionCtrl::GetDimensionCount)},
        {12, [](CPellionCtrl& c, Arguments& a) {
             c.ShowDimension(a.In<long>(0), a.In<quint32>(1), a.In<short>(2), a.In<bool>(3));
             return QVariant();
         }},
        {13, Call(&CPellionCtrl::GetDbClickSelectedDimString)},
        {14, [](CPellionCtrl& c, Arguments& a) {
             float xy[6];
             const bool ok = c.GetCurRectPoint(xy);
             a.Out(0, QList<float>(xy, xy + 6));
             return QVariant(ok);
         }},
        {15, [](CPellionCtrl& c, Arguments& a) {
             return QVariant(c.SetClickRect(a.In<float>(0), a.In<float>(1), a.In<float>(2), a.In<float>(3)));
         }},
        {16, Call(&CPellionCtrl::GotoFirst)},
        {17, Call(&CPellionCtrl::GotoPre)},
        {18, Call(&CPellionCtrl::GotoNext)},
        {19, Call(&CPellionCtrl::GotoLast)},
        {20, [](CPellionCtrl& c, Arguments& a) {
             c.GotoPage(a.In<short>(0));
             return QVariant();
         }},
        {21, Call(&CPellionCtrl::ExchangeToCover)},
        {22, Call(&CPellionCtrl::ExchangeToGxk)},
        {23, Call(&CPellionCtrl::ExchangeToGchk)},
        {24, Call(&CPellionCtrl::GetCurrentPageNO)},
        {25, Call(&CPellionCtrl::GetDocType)},
        {26, [](CPellionCtrl& c, Arguments& a) { return QVariant::fromValue(c.GetPageNumber(a.In<short>(0))); }},
        {27, Call(&CPellionCtrl::GetCurrentModePageCount)},
        {28, Call(&CPellionCtrl::ExchangeGxkAndGchk)},
        {29, [](CPellionCtrl& c, Arguments& a) { return QVariant(c.GetDocInformation(a.In<QString>(0))); }},
        {30, Call(&CPellionCtrl::OnZoomOut)},
        {31, Call(&CPellionCtrl::GetClickState)},
        {32, [](CPellionCtrl& c, Arguments& a) {
             c.SetClickState(a.In<QString>(0));
             return QVariant();
         }},
        {33, [](CPellionCtrl& c, Arguments& a) { return QVariant(c.SetDwgConvertFlag(a.In<long>(0))); }},
        {34, Call(&CPellionCtrl::GetDwgConvertFlag)},
        {35, [](CPellionCtrl& c, Arguments& a) {
             return QVariant(c.SetCustomBKColor(a.In<short>(0), a.In<quint32>(1)));
         }},
        {36, [](CPellionCtrl& c, Arguments& a) {
             // Both locals start at 0, so the two slots get defined values even if the member sets
             // neither.
             short type = 0;
             quint32 colour = 0;
             const bool ok = c.GetCustomBKColor(&type, &colour);
             a.Out(0, type);
             a.Out(1, colour);
             return QVariant(ok);
         }},
        {37, [](CPellionCtrl& c, Arguments& a) {
             return QVariant::fromValue(c.NewOPSFile(a.In<QString>(0), a.In<QString>(1)));
         }},
        {39, OutLong(&CPellionCtrl::IsOPSFileModified)},
        {40, OutLong(&CPellionCtrl::IsOPSFileSavedSinceLoad)},
        {41, [](CPellionCtrl& c, Arguments& a) {
             return QVariant::fromValue(c.SaveOPSFile(a.In<QString>(0), a.In<long>(1)));
         }},
        {43, OutLong(&CPellionCtrl::IsOPSFileEmpty)},
        {44, [](CPellionCtrl& c, Arguments& a) {
             // Ten arguments in the order of row 44: four texts, five longs, one text. Neighbours
             // of equal type can be swapped without a compile error, so change the row and this
             // call together.
             return QVariant::fromValue(c.LoadOPSFile(a.In<QString>(0), a.In<QString>(1), a.In<QString>(2),
                                                      a.In<QString>(3), a.In<long>(4), a.In<long>(5), a.In<long>(6),
                                                      a.In<long>(7), a.In<long>(8), a.In<QString>(9)));
         }},
        {46, [](CPellionCtrl& c, Arguments& a) {
             return QVariant(c.SetCurrentUser(a.In<QString>(0), a.In<QString>(1)));
         }},
        {47, [](CPellionCtrl& c, Arguments& a) {
             return QVariant::fromValue(c.SetLoadOPSFileBeginEndFlag(a.In<long>(0)));
         }},
        {49, [](CPellionCtrl& c, Arguments& a) {
             long count = 0;
             const long r = c.GetOPSFileCount(&count);
             a.Out(0, count);
             return QVariant::fromValue(r);
         }},
        {50, [](CPellionCtrl& c, Arguments& a) {
             QString path;
             // The index is read from slot 0 and the path goes back in slot 1; the long result
             // travels separately as the return value.
             const long r = c.GetOPSFileName(a.In<long>(0), &path);
             a.Out(1, path);
             return QVariant::fromValue(r);
         }},
        {38, [](CPellionCtrl& c, Arguments& a) {
             return QVariant::fromValue(c.LoadOSDFile(a.In<QString>(0), a.In<QString>(1)));
         }},
        {42, [](CPellionCtrl& c, Arguments& a) {
             // Slot 0 goes both ways: the caller's value seeds the local, the member may change
             // it, and the outcome is stored back.
             long flag = a.In<long>(0);
             const long r = c.SetGetShowErrorMsgFlag(&flag, a.In<long>(1));
             a.Out(0, flag);
             return QVariant::fromValue(r);
         }},
        {45, [](CPellionCtrl& c, Arguments& a) {
             // Works like member 42, but the value that goes both ways is in slot 1, between two
             // plain inputs.
             long state = a.In<long>(1);
             const long r = c.SetGetToolWindowState(a.In<long>(0), &state, a.In<long>(2));
             a.Out(1, state);
             return QVariant::fromValue(r);
         }},
        {48, Call(&CPellionCtrl::GetLastErrorMsg)},
        {51, [](CPellionCtrl& c, Arguments& a) {
             return QVariant::fromValue(c.SetToolWindowState(a.In<long>(0), a.In<long>(1)));
         }},
        {52, [](CPellionCtrl& c, Arguments& a) { return QVariant::fromValue(c.GetToolWindowState(a.In<long>(0))); }},
        {-550, Call(&CPellionCtrl::Refresh)},
        {-552, Call(&CPellionCtrl::AboutBox)},
    };
    return table;
}

}  // namespace

// Checks run from member to count to argument types, and no handler runs until all have passed.
// The returned code tells only whether the call was dispatched; a long returned by the member
// itself arrives in result.
long CPellionCtrl::invoke(int dispid, QVariantList& args, QVariant* result, InvokeKind kind)
{
    const DispatchMember* member = FindMember(dispid);
    // Get and put both count as property access, so reading GotoFirst as a property or calling
    // FileName as a method is refused like an unknown id.
    if (!member || member->property != (kind != Method))
        return DISP_E_MEMBERNOTFOUND;
    // A put carries one value, a get none, a method one per declared parameter, out parameters
    // included: GetOPSFileName needs two.
    const qsizetype expected = kind == PropertyPut ? 1 : kind == PropertyGet ? 0 : member->params.size();
    if (args.size() != expected)
        return DISP_E_BADPARAMCOUNT;
    if (const long fit = ArgumentsFit(*member, args, kind == PropertyPut); fit != S_OK)
        return fit;
    Arguments a(args);
    // Stays invalid for a put and for void methods, and result then receives that invalid value.
    QVariant value;
    if (member->property) {
        const PropertyHandlers& p = Properties().at(dispid);
        // The read-only case is found only after the argument checks: a put of "abc" to ReadyState
        // gives a type mismatch, a put of 1 gives member not found.
        if (kind == PropertyGet)
            value = p.get(*this);
        else if (p.put)
            p.put(*this, a);
        else
            return DISP_E_MEMBERNOTFOUND;
    } else {
        value = Methods().at(dispid)(*this, a);
    }
    // A null result means the caller does not want the value. On the error returns above, result
    // is left untouched.
    if (result)
        *result = value;
    return S_OK;
}

}  // namespace pellion
