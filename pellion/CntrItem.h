#pragma once
// An embedded item of a document, read from an item archive. The framework's own item data is not
// available here: a stand-in form carries the item's compound storage (a byte count, then the compound
// file). An item whose storage holds a drawing in its "Contents" stream (a DWG item) is extracted to a
// temporary file and drawn through Tessmor; other items draw as a framed placeholder.
#include "pellion/DwgExtents.h"
#include "pellion/PellionExport.h"
#include "platform/osd/OsdModel.h"

#include <QByteArray>
#include <QString>

class QFile;

namespace canvas {
class DeviceContext;
}

namespace pellion {

class CArchive;

class PELLION_EXPORT COvcappCntrItem {
public:
    static constexpr const char* ClassName = "COvcappCntrItem";
    static constexpr std::uint32_t NoBackground = 0xFFFFFFFF;

    COvcappCntrItem() = default;
    ~COvcappCntrItem() { DeleteDwgFile(); }
    COvcappCntrItem(const COvcappCntrItem&) = delete;
    COvcappCntrItem& operator=(const COvcappCntrItem&) = delete;

    // Loading reads the stand-in item data, the form version and the fields of that version. Storing
    // writes the same form, so a stored item reads back whole.
    void Serialize(CArchive& ar);

    bool DrawItem(canvas::DeviceContext& dc, const osd::IntRect& rect);
    bool DrawDwgItem(canvas::DeviceContext& dc, const osd::IntRect& rect, bool rotate, osd::COLORREF background,
                     bool print);
    // The item's drawing handle, extracting the drawing to a new temporary file first; null when the item
    // holds no drawing.
    DWGOperate* GetDwgOperate();
    // Writes the "Contents" stream into the file; false when there is no stream or nothing was read.
    bool ExtractDwg(QFile& file) const;
    void DeleteDwgFile();
    bool IsVersion(int version) const;

    float m_fPlace[4] = {0, 0, 0, 0};    // x1, y1, x2, y2
    float m_fFifth = 0;
    int m_nView = 0;
    int m_nLevel = -1;
    float m_fCurrent[4] = {0, 0, 0, 0};
    bool m_bMoved = false;
    float m_fVersion = 0;
    osd::COLORREF m_crBackground = 0xFFFFFF;
    int m_nBackgroundMode = 0;  // 0 fill first, 1 a DWG item without background, other: a DWG item is not drawn
    bool m_bDwgItem = false;
    QByteArray m_storage;       // the item's compound file; empty when the item has no object
    QString m_strTempDwgFile;

private:
    void DrawPlaceholder(canvas::DeviceContext& dc, const osd::IntRect& rect) const;
    void SerializeFields(CArchive& ar);

    DwgHandle m_handle;
};

}  // namespace pellion
