/*
 * Loads, stores and draws an embedded item. Serialize moves the compound file, then the version,
 * then the fields that version has, and the drawing code later picks its path from those same
 * fields. For a DWG item the drawing is extracted from m_storage to a temporary file on first use;
 * the file and its open handle are then kept together until DeleteDwgFile drops both.
 */
#include "pellion/CntrItem.h"

#include "pellion/Archive.h"
#include "platform/canvas/DeviceContext.h"
#include "platform/system/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>

namespace pellion {

namespace {

// Used both to match the float version to a whole number and to decide whether an item has moved.
constexpr float Tolerance = 0.0001f;

// Reads or writes one value, as the archive's direction says.
void Io(CArchive& ar, float& v)
{
    if (ar.IsStoring())
        ar.WriteFloat(v);
    else
        v = ar.ReadFloat();
}

void Io(CArchive& ar, int& v)
{
    if (ar.IsStoring())
        ar.WriteInt(v);
    else
        v = ar.ReadInt();
}

void Io(CArchive& ar, std::uint32_t& v)
{
    if (ar.IsStoring())
        ar.WriteDword(v);
    else
        v = ar.ReadDword();
}

template <typename T>
struct GObjectRelease {
    // Lets the early returns in ExtractDwg release whatever was opened so far.
    void operator()(T* p) const { g_object_unref(p); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectRelease<T>>;

}  // namespace

bool COvcappCntrItem::IsVersion(int version) const
{
    return std::fabs(m_fVersion - float(version)) < Tolerance;
}

void COvcappCntrItem::Serialize(CArchive& ar)
{
    // The stand-in of the framework's item data: the item's compound file behind its byte count.
    if (ar.IsStoring()) {
        ar.WriteDword(quint32(m_storage.size()));
        ar.WriteBytes(m_storage);
    } else {
        // A count larger than the remaining bytes leaves the storage empty and the archive failed.
        // The version then reads as 0, so SerializeFields leaves the other fields as they were.
        m_storage = ar.ReadBytes(ar.ReadDword());
    }
    Io(ar, m_fVersion);
    SerializeFields(ar);
}

void COvcappCntrItem::SerializeFields(CArchive& ar)
{
    int version = 0;
    for (int v = 1; v <= 6; ++v)
        if (IsVersion(v))
            version = v;
    // A version that matches none of 1 to 6, such as 2.5, has no known layout, so no field is read
    // or written.
    if (version == 0)
        return;
    for (float& f : m_fPlace)
        Io(ar, f);
    Io(ar, m_fFifth);
    if (version == 1) {
        if (ar.IsStoring())
            ar.WriteWord(quint16(m_nView));
        else
            m_nView = ar.ReadWord();
    } else {
        Io(ar, m_nView);
    }
    if (version >= 3)
        for (float& f : m_fCurrent)
            Io(ar, f);
    if (version >= 4)
        Io(ar, m_nLevel);
    if (version >= 5)
        Io(ar, m_crBackground);
    if (version >= 6) {
        // The flag travels as a 32-bit integer; on storing, the line after Io gives it back its
        // own value.
        int dwg = m_bDwgItem ? 1 : 0;
        Io(ar, dwg);
        m_bDwgItem = dwg != 0;
        Io(ar, m_nBackgroundMode);
    }
    if (ar.IsStoring())
        return;
    // Versions 1 and 2 carry no current place, so the item starts at its original one and counts
    // as not moved.
    if (version <= 2)
        std::copy(std::begin(m_fPlace), std::end(m_fPlace), m_fCurrent);
    m_bMoved = false;
    // One coordinate is enough: 10 against 10.5 marks the item as moved, while 10 against 10.00005
    // is within the tolerance.
    for (int i = 0; version >= 3 && i < 4; ++i)
        m_bMoved = m_bMoved || std::fabs(m_fCurrent[i] - m_fPlace[i]) >= Tolerance;
}

bool COvcappCntrItem::DrawItem(canvas::DeviceContext& dc, const osd::IntRect& rect)
{
    if (IsVersion(6) && m_bDwgItem) {
        DrawDwgItem(dc, rect, false, m_crBackground, false);
        return true;
    }
    // Version 5 stores no background mode, so such an item fills its rectangle as long as the mode
    // keeps its default of 0.
    if ((IsVersion(5) || IsVersion(6)) && m_nBackgroundMode == 0)
        dc.fillRect(QRectF(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom)),
                    canvas::Brush::solid(m_crBackground));
    DrawPlaceholder(dc, rect);
    return true;
}

void COvcappCntrItem::DrawPlaceholder(canvas::DeviceContext& dc, const osd::IntRect& rect) const
{
    // The framework's drawing of an item's object is not available: a grey frame shows where it lies.
    const canvas::Pen old = dc.selectPen(canvas::Pen::plain(canvas::PS_SOLID, 1, 0x808080));
    const canvas::Brush oldBrush = dc.selectBrush(canvas::Brush::null());
    dc.rectangle(QRectF(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom)));
    dc.selectBrush(oldBrush);
    dc.selectPen(old);
}

bool COvcappCntrItem::DrawDwgItem(canvas::DeviceContext& dc, const osd::IntRect& rect, bool rotate,
                                  osd::COLORREF background, bool print)
{
    // Modes other than 0 and 1 never draw, so they extract nothing either.
    if (m_nBackgroundMode != 0 && m_nBackgroundMode != 1)
        return true;
    DWGOperate* handle = GetDwgOperate();
    if (!handle)
        return false;
    std::uint32_t colour = print ? 0xFFFFFF : background;
    // Comes after the print choice, so mode 1 drops the background on paper as well as on screen.
    if (m_nBackgroundMode == 1)
        colour = NoBackground;
    DrawDwgHandle(handle, dc, rect, colour, print, rotate);
    return true;
}

DWGOperate* COvcappCntrItem::GetDwgOperate()
{
    // Later draws reuse the open handle. If opening failed, the handle is null and the next call
    // extracts again.
    if (!m_strTempDwgFile.isEmpty() && m_handle)
        return m_handle.get();
    QFile file;
    const QString name = sys::createExclusiveFile(QDir::tempPath(), QStringLiteral("DWG"), QStringLiteral(".tmp"), file);
    if (name.isEmpty())
        return nullptr;
    const bool extracted = ExtractDwg(file);
    file.close();
    if (!extracted) {
        QFile::remove(name);
        return nullptr;
    }
    // The former handle and file are released only once the new extraction has succeeded, and
    // before the name is overwritten, since m_strTempDwgFile is the sole record of what to delete.
    DeleteDwgFile();
    m_strTempDwgFile = name;
    m_handle = OpenDwgHandle(name);
    return m_handle.get();
}

bool COvcappCntrItem::ExtractDwg(QFile& file) const
{
    if (m_storage.isEmpty())
        return false;
    // FALSE leaves the bytes owned by m_storage, which must therefore stay unchanged while the
    // input lives.
    GObjectPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(m_storage.constData()),
                                                    m_storage.size(), FALSE));
    GObjectPtr<GsfInfile> storage(gsf_infile_msole_new(input.get(), nullptr));
    if (!storage)
        return false;
    GObjectPtr<GsfInput> stream(gsf_infile_child_by_name(storage.get(), "Contents"));
    if (!stream)
        return false;
    const gsf_off_t size = gsf_input_size(stream.get());
    // With no buffer passed, libgsf returns memory belonging to the stream, so the write below
    // must happen before stream is released.
    const guint8* bytes = size > 0 ? gsf_input_read(stream.get(), size_t(size), nullptr) : nullptr;
    if (!bytes)
        return false;
    return file.write(reinterpret_cast<const char*>(bytes), qint64(size)) == qint64(size) && file.flush();
}

void COvcappCntrItem::DeleteDwgFile()
{
    // The handle goes first, so this item no longer holds the drawing open when the file is
    // removed.
    m_handle.reset();
    if (!m_strTempDwgFile.isEmpty())
        QFile::remove(m_strTempDwgFile);
    m_strTempDwgFile.clear();
}

}  // namespace pellion
