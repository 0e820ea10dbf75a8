/*
 * Opens a drawing when it is first needed, reuses its handle for later draws, and separately reads
 * or writes the object record.
 */
#include "pellion/InsertObject.h"

#include "pellion/Archive.h"
#include "pellion/Trace.h"

#include <exception>

namespace pellion {

// The returned pointer stays owned by this object and dies with ReleaseDWGOperate. A failed open
// leaves m_bOpened false, so the next call tries again.
DWGOperate* CInsertObject::GetDWGOperate()
{
    if (m_bOpened && m_handle)
        return m_handle.get();
    ReleaseDWGOperate();
    try {
        m_handle = OpenDwgHandle(m_strFile);
        m_bOpened = m_handle != nullptr;
    } catch (const std::exception& e) {
        Trace("CInsertObject::GetDWGOperate: %s\n", e.what());
        ReleaseDWGOperate();
    }
    return m_handle.get();
}

void CInsertObject::ReleaseDWGOperate()
{
    m_handle.reset();
    m_bOpened = false;
}

bool CInsertObject::Draw(canvas::DeviceContext& dc, const osd::IntRect& rect, osd::COLORREF background)
{
    DWGOperate* handle = GetDWGOperate();
    if (!handle)
        return false;
    DrawDwgHandle(handle, dc, rect, background);
    return true;
}

// Both branches must keep the same field order and widths, or the fields after a mismatch are
// misread.
void CInsertObject::Serialize(CArchive& ar, osd::CInsertObject& o)
{
    if (ar.IsStoring()) {
        for (const float v : {o.m_fX, o.m_fY, o.m_fWidth, o.m_fHeight})
            ar.WriteFloat(v);
        // The cast keeps the low 16 bits: 65537 would be stored as 1. The same holds for the
        // margins.
        ar.WriteWord(quint16(o.m_nView));
        ar.WriteString(o.m_strFile);
        ar.WriteFloat(o.m_fDimScale);
        for (const int m : o.m_nMargins)
            ar.WriteWord(quint16(m));
        return;
    }
    for (float* v : {&o.m_fX, &o.m_fY, &o.m_fWidth, &o.m_fHeight})
        *v = ar.ReadFloat();
    o.m_nView = ar.ReadWord();
    o.m_strFile = ar.ReadString();
    o.m_fDimScale = ar.ReadFloat();
    for (int& m : o.m_nMargins)
        m = ar.ReadWord();
}

}  // namespace pellion
