#pragma once
// Pictures of OVG, IGS and CHA files placed on a page. Their drawing library is not available here, so a
// picture is drawn as a framed placeholder; the calls and their values are kept as the library takes them.
#include "pellion/PellionExport.h"
#include "platform/osd/OsdModel.h"

#include <QString>

namespace canvas {
class DeviceContext;
}

namespace pellion {

class PELLION_EXPORT COvGraphObject {
public:
    COvGraphObject(const QString& path, int, canvas::DeviceContext*, int, int, int, int, float);
    // Draws the picture into the device rectangle at (x, y) of the given size; 1 on success.
    int Draw(canvas::DeviceContext* dc, int x, int y, int width, int height, int);
    void SetBKColor(osd::COLORREF colour) { m_crBackground = colour; }
    int SetDimScale(float scale, int flag);
    int SetMargin(int m1, int m2, int m3, int m4);

    QString Path() const { return m_strPath; }
    float DimScale() const { return m_fDimScale; }
    int DimScaleFlag() const { return m_nDimScaleFlag; }
    osd::COLORREF Background() const { return m_crBackground; }
    const int* Margins() const { return m_nMargins; }

private:
    QString m_strPath;
    osd::COLORREF m_crBackground = 0xFFFFFF;
    float m_fDimScale = 0;
    int m_nDimScaleFlag = 0;
    int m_nMargins[4] = {0, 0, 0, 0};
};

}  // namespace pellion
