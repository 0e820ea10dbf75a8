#pragma once
// What the kit asks of its host: where a file that a drawing names lies, and which font mapping file to
// use. The host hands its services to start(); a host overrides the answers it knows better.
#include "platform/drawkit/Database.h"
#include "platform/drawkit/Errors.h"

#include <QString>
#include <memory>

namespace drawkit {

// Kinds of file the kit looks for (the numbering hosts rely on).
enum class FindHint { Default = 0, FontFile = 1, CompiledShapeFile = 2, TrueTypeFontFile = 3, EmbeddedImageFile = 4,
                      XRefFile = 5, PatternFile = 6, ArxApplication = 7, FontMapFile = 8, TextureMapFile = 9 };

class HostServices {
public:
    virtual ~HostServices() = default;

    // The full path of a readable file, or empty. The kit's own search: the name as given (absolute, or
    // relative to the current folder), then in the folder of the drawing that asks (a relative name as
    // given, then its last part).
    virtual QString findFile(const QString& name, const Database* db, FindHint hint);
    // The font mapping file to use; the kit's default is none.
    virtual QString fontMapFileName() { return {}; }

    bool accessible(const QString& path) const;
    std::unique_ptr<Database> createDatabase(Database::Units units) { return std::make_unique<Database>(units); }
    // Reads a DXF drawing, whatever the file's extension; throws Error.
    std::unique_ptr<Database> readFile(const QString& path);
    std::unique_ptr<Database> readData(const QByteArray& data);
    QString errorDescription(ErrorCode code) const;
};

// The services given to start(), or nullptr before start() and after stop().
HostServices* services();
// A file a drawing names, found by the services given to start(), else by the kit's own search.
QString findFileFor(const Database& db, const QString& name, FindHint hint);
void start(HostServices& services);
void stop();

}  // namespace drawkit
