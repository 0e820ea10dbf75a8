#pragma once
// The optional text-display plug-in for the shape fonts of CAD drawings ("Glyvent.so" in the control's
// folder). Without it, or when it refuses a text, texts are drawn with system fonts.
#include "pellion/PellionExport.h"
#include "platform/osd/OsdModel.h"

namespace pellion {

class CControlDocuments;
class CEntityPainter;

class PELLION_EXPORT CGlyvent {
public:
    static constexpr const char* FileName = "Glyvent.so";

    // Before each text: for drawings that may use shape fonts, loads the plug-in on the first text (a failed
    // load is told once and not retried) and sets whether it may draw this text.
    static void Refresh(CControlDocuments* control);
    // Asks the plug-in to draw the text; false when it is not usable or did not draw it.
    static bool ShowText(CEntityPainter& painter, const osd::COsdText& text, osd::COLORREF colour);
    static bool Usable() { return m_bUsable; }
    static int FailureCount() { return m_nFailures; }

    // The callbacks the plug-in maps points with: the first six values of the matrix.
    static void TransformPoint(double x, double y, double* X, double* Y,
                               const double* matrix, int count);
    static void InversePoint(double* x, double* y, double X, double Y,
                             const double* matrix, int count);

private:
    static bool Bind(CControlDocuments* control);
    static void Fail(CControlDocuments* control, const char* text);

    static bool m_bUsable;
    static int m_nTextCount;
    static int m_nFailures;
};

}  // namespace pellion
