#pragma once
// One resident DWG converter: node running platform/dwg/dwg2dxf.mjs --serve, started once and converting
// drawing after drawing over its pipes (DwgFrames.h), each in a fresh instance of LibreDWG's module. Used by
// one thread at a time.
#include "platform/drawkit/ChildProcess.h"
#include "platform/drawkit/DwgConverter.h"

#include <memory>

namespace drawkit::dwg {

class ResidentConverter {
public:
    // Starts the converter; throws Error (NotADrawing) when node does not start.
    ResidentConverter(const QString& node, const QString& script);

    // The answer for `dwg` (at most kMaxDrawingBytes) by the deadline; throws Error (NotADrawing) with the
    // reason. A drawing the converter refuses leaves it ready for the next; one that crashes it, outlasts
    // the deadline or meets an answer out of protocol ends it (`alive()` false).
    Converted convert(const QByteArray& dwg, Deadline deadline);

    bool alive() const { return m_child != nullptr; }
    // Alive and silent between drawings: a converter that ended or answered unasked meanwhile is no use.
    bool ready() const;
    bool runs(const QString& node, const QString& script) const { return node == m_node && script == m_script; }

private:
    [[noreturn]] void fail(const QByteArray& errors, Deadline deadline);

    QString m_node, m_script;
    std::unique_ptr<ChildProcess> m_child;
};

}  // namespace drawkit::dwg
