#pragma once
// The plot style tests' files, written by python3-ezdxf: the drawing of colour_lines.py (lines of index
// colours in an A4 frame at 1:1) and the tables of the drawing kit's plot_styles.py (mono.ctb: every colour
// black; chosen.ctb: colour 1 black 1.0 mm, 2 black screened 50, 3 the object's colour; three.stb: "Thick" black
// 1.0 mm, "Grey" screened 50, "Blue" blue; patterned.ctb: colour 1 black dashed, 2 black crosshatched).
#include "platform/testkit/TestEnv.h"

#include <QDir>

namespace plotstyles {

inline const QString kPython = QStringLiteral("/usr/bin/python3");  // Debian's, with python3-ezdxf

// Writes colours.dxf into `drawings` and the tables into `tables`; false when a script fails.
inline bool writeFixtures(const QString& drawings, const QString& tables)
{
    const QString source = testkit::sourceDir();
    return testkit::runTool(kPython, {source + QStringLiteral("/platform/plugins/tests/colour_lines.py"), drawings}) == 0
           && QDir().mkpath(tables)
           && testkit::runTool(kPython, {source + QStringLiteral("/platform/drawkit/tests/fixtures/plot_styles.py"),
                                         QStringLiteral("write"), tables}) == 0;
}

}  // namespace plotstyles
