#pragma once
// The drawing side of an object record: a DWG object opens its drawing on its first draw and keeps its
// own handle until the document's reset. Also the archive form of an object record.
#include "pellion/DwgExtents.h"
#include "pellion/PellionExport.h"
#include "platform/osd/OsdModel.h"

namespace pellion {

class CArchive;

class PELLION_EXPORT CInsertObject {
public:
    explicit CInsertObject(QString file) : m_strFile(std::move(file)) {}

    // The open drawing, opened on the first call; null when no handle could be made.
    DWGOperate* GetDWGOperate();
    void ReleaseDWGOperate();
    // Draws the drawing fitted into the device rectangle; false without a handle.
    bool Draw(canvas::DeviceContext& dc, const osd::IntRect& rect, osd::COLORREF background);

    // x, y, width, height, the view number (16 bits), the file, the dimension scale and the four margins
    // (16 bits each).
    static void Serialize(CArchive& ar, osd::CInsertObject& record);

private:
    QString m_strFile;
    bool m_bOpened = false;
    DwgHandle m_handle;
};

}  // namespace pellion
