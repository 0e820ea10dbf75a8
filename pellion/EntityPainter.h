#pragma once
// Draws the entities of a drawing document on a device context through the page-to-device transform:
// lines with their dash patterns, arcs as chords, boundaries that blank their area and fills.
#include "pellion/PageTransform.h"
#include "pellion/PellionExport.h"
#include "platform/osd/OsdDocument.h"

#include <vector>

namespace canvas {
class DeviceContext;
}

namespace pellion {

// Dash and gap lengths (page units) of a line type code: codes 2 to 15 and the document's styles above 100.
PELLION_EXPORT std::vector<float> DashPattern(int code, const osd::COsdDocument& doc);

// The mode character of the colour rule for a pen mode: 'y' for 0, 'n' for 1, 's' otherwise.
char ColourMode(int penMode);

class PELLION_EXPORT CEntityPainter {
public:
    // `background` is the module's current background colour, against which entity colours are chosen.
    CEntityPainter(canvas::DeviceContext& dc, const CPageTransform& t, const osd::COsdDocument& doc,
                   osd::COLORREF background)
        : m_dc(dc), m_t(t), m_doc(doc), m_background(background)
    {
    }

    int Draw(const osd::COsdLine& line, int penMode);
    int Draw(const osd::COsdArc& arc, int penMode);
    int Draw(const osd::COsdBoundary& boundary);
    int Draw(const osd::COsdFill& fill, int penMode);

    canvas::DeviceContext& Dc() { return m_dc; }
    const CPageTransform& Transform() const { return m_t; }
    const osd::COsdDocument& Document() const { return m_doc; }
    osd::COLORREF Background() const { return m_background; }

private:
    void ArcChords(const osd::COsdArc& arc, double from, double to);
    int Region(const osd::COsdBoundary& shape, osd::COLORREF colour);

    canvas::DeviceContext& m_dc;
    const CPageTransform& m_t;
    const osd::COsdDocument& m_doc;
    osd::COLORREF m_background;
};

}  // namespace pellion
