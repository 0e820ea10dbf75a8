/*
 * Loads, prepares and saves the one drawing a handle holds, and answers for its extents. Creating,
 * opening a file and reading from memory each lower the valid flag, then hand the new database to
 * takeDrawing, which swaps it in and drops the ids and names taken from the one before. Both
 * reading paths end in prepareRead, which raises the flag once the background layer is ensured.
 * Saving locks that layer and takes the annotation highlight away in the held drawing itself, so
 * both changes outlast the write.
 */
#include "tessmor/DWGOperate.h"

#include "platform/drawkit/DxfWriter.h"
#include "tessmor/AppService.h"
#include "tessmor/KitError.h"
#include "tessmor/Vectorization.h"

using namespace drawkit;

namespace {

// A drawing whose file ends before its end marker is damaged: a host that edited and wrote it back would
// lose the rest, so it is refused as unreadable.
std::unique_ptr<Database> whole(std::unique_ptr<Database> drawing, const QString& name)
{
    if (drawing->truncated)
        throw Error(ErrorCode::NotADrawing, name + QStringLiteral(" (the file ends before the drawing does)"));
    return drawing;
}

}  // namespace

DWGOperate::DWGOperate() = default;
DWGOperate::~DWGOperate() = default;

void DWGOperate::takeDrawing(std::unique_ptr<Database> drawing)
{
    database = std::move(drawing);
    ++drawingGeneration;
    // Ids and names of the replaced drawing must never reach the new one.
    clearHighlight();
    dimExplodeBlockName.clear();
    lastCreatedLayer = lastCreatedBlock = 0;
}

void DWGOperate::create(double newScale)
{
    scale = newScale;
    valid = false;
    const bool made = tessmor::guarded([&] {
        takeDrawing(tessmor::appService().createDatabase(Database::Units::Metric));
        TextStyle* standard = database->textStyles.find(QStringLiteral("Standard"));
        if (!standard)
            throw Error(ErrorCode::NotInDatabase, QStringLiteral("Standard"));
        standard->fontFile = QStringLiteral("isocp.shx");
        standard->bigFontFile = QStringLiteral("gbcbig.shx");
        ensureLayer(kBackgroundLayer);
        ensureLayer(kBackgroundLayer2);
    });
    valid = made;
}

void DWGOperate::open(const QString& path, bool withScale, double newScale)
{
    if (withScale)
        scale = newScale;
    valid = false;
    // A drawing that cannot be read leaves the one held before.
    tessmor::guarded([&] { takeDrawing(whole(tessmor::appService().readFile(path), path)); });
    // Null here means the read failed with no earlier drawing to fall back on; an earlier one is
    // prepared again.
    if (!database)
        return;
    prepareRead();
}

void DWGOperate::openData(const void* data, int size)
{
    valid = false;
    const bool read = tessmor::guarded([&] {
        // Null data passes only with size 0.
        if (size < 0 || (!data && size > 0))
            throw Error(ErrorCode::InvalidInput, QStringLiteral("drawing data of %1 bytes").arg(size));
        // An empty drawing goes in first, so unreadable data leaves that one held, whereas open
        // keeps the earlier drawing. A successful read therefore raises drawingGeneration by two.
        takeDrawing(tessmor::appService().createDatabase(Database::Units::English));
        const QByteArray bytes(static_cast<const char*>(data), size);
        takeDrawing(whole(tessmor::appService().readData(bytes), QStringLiteral("drawing data")));
    });
    if (read)
        prepareRead();
}

void DWGOperate::prepareRead()
{
    database->insertionBase = {};
    // The next draw must check the line weights of this drawing too.
    lineWeightCorrected = false;
    // The font names have a guard of their own: a failure there neither stops the layer step nor
    // decides valid.
    tessmor::guarded([&] { cleanFontNames(); });
    valid = tessmor::guarded([&] { ensureLayer(kBackgroundLayer); });
}

// Styles that name their font files with a folder keep the bare name, trimmed and in lower case.
void DWGOperate::cleanFontNames()
{
    // For example "C:\Fonts\TXT.SHX" becomes "txt.shx", while "TXT.SHX" has no backslash and keeps
    // its capitals.
    auto bare = [](QString& file) {
        const qsizetype slash = file.lastIndexOf(QLatin1Char('\\'));
        if (slash >= 0)
            file = file.mid(slash + 1).trimmed().toLower();
    };
    for (TextStyle& style : database->textStyles.records) {
        bare(style.fontFile);
        bare(style.bigFontFile);
    }
}

void DWGOperate::write(const QString& path, int version)
{
    setLocked(kBackgroundLayer, true);
    RestoreOrUnRestoreDimEntity(1);  // written files never hold the display's highlight
    try {
        // Version 0 stands for the default, 25. Failures from here on end in a message, and the
        // caller gets no result.
        drawkit::dxf::writeFile(*database, path, version == 0 ? 25 : version);
    } catch (const Error& e) {
        tessmor::showMessage(QStringLiteral("WriteDWG(LPCTSTR,int) OdError异常：") + e.description());
    } catch (const std::exception& e) {
        tessmor::showMessage(QStringLiteral("WriteDWG(LPCTSTR,int) 异常：") + QString::fromLocal8Bit(e.what()).left(260));
    } catch (...) {
        tessmor::showMessage(QStringLiteral("Exception occured in WriteDWG(LPCTSTR,int) OdError!"));
    }
}

Box3 DWGOperate::GetViewExtents() const
{
    Box3 box;
    tessmor::guarded([&] { box = database->extents(); });
    return box;
}

void DWGOperate::zoomExtents()
{
    tessmor::guarded([&] {
        Viewport* view = database->activeViewport();
        const Box3 box = GetViewExtents();
        // A box from (0,0) to (200,100) gives centre (100,50), height 100 and width 200.
        view->centre = {box.centre().x, box.centre().y, 0};
        view->height = box.max.y - box.min.y;
        view->width = box.max.x - box.min.x;
    });
}

// Only model space counts: a drawing with entities in paper space alone is empty here.
bool DWGOperate::isEmpty() const { return database->liveEntityCount(database->modelSpace()) == 0; }
