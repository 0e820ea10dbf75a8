// Creating, opening, writing and the questions of extents, emptiness and versions.
#include "platform/drawkit/DxfWriter.h"
#include "tessmor/tests/TessmorFixture.h"

using namespace drawkit;

// Follows a drawing through its handle: no drawing yet, created, opened from a file or from
// memory, written, and asked for its version, extents and emptiness. The tests read the handle's
// database and valid flag directly, and count the messages shown in the fixture's prompts list,
// which is cleared between steps where earlier messages would blur the count. Files to open are
// mostly written first by the same test, and written results are checked by reopening them, by
// comparing bytes or through ezdxf.
TEST_F(TessmorTest, FreshHandleAnswersAsNotValid)
{
    Handle h;
    EXPECT_TRUE(IsEmptyDrawing(h));
    EXPECT_EQ(GetDWGVersion(h), 0);
    EXPECT_EQ(GetDWGOrginFileVersion(h), 0);
    EXPECT_FALSE(InsertDrawing2(h, h, {0, 0}));
    AddLine(h, {0, 0}, {1, 1}, 0, nullptr, nullptr);
    ZoomExtents(h);
    // Neither adding a line nor zooming creates a drawing on demand; a host has to create or open
    // one first.
    EXPECT_FALSE(h->database);
    EXPECT_TRUE(prompts.asked.empty());
    // A null handle must be tolerated as well; these calls return nothing, so reaching the next
    // line is the check.
    DestroyDWG(nullptr);
    OpenDWG(nullptr, "x.dxf");
    CreateDWG(nullptr, 1);
    EXPECT_TRUE(IsEmptyDrawing(nullptr));
}

// Every export on a NULL handle and on one that holds no drawing: the failure value, nothing touched.
TEST_F(TessmorTest, EveryExportAnswersAsNotValid)
{
    Handle fresh;
    // The first pass uses a null handle, the second a real one without a drawing; both must give
    // the same answers.
    for (DWGOperate* h : {static_cast<DWGOperate*>(nullptr), fresh.h}) {
        const auto dc = reinterpret_cast<TessmorDC>(1);  // never dereferenced
        const TessmorRect rect{0, 0, 10, 10};
        TessmorSize size{10, 10};
        // These odd starting values are markers: if GetExtentsRect wrote anything, even zeros, the
        // checks on min.x and max.y would fail.
        DWG_POINT min{1, 2}, max{3, 4};
        WriteDWG(h, utf8(path("never.dxf")), 0);
        AddLine(h, {0, 0}, {1, 1}, 0, nullptr, nullptr);
        AddCircle(h, {0, 0}, 1, 0, nullptr, nullptr);
        AddArc(h, {0, 0}, 1, 0, 90, 0, nullptr, nullptr);
        AddText(h, "t", 0, 0, 1, 1, 0, 0, nullptr, nullptr, nullptr);
        AddMultiLineText(h, "t", 0, 0, 1, 1, 0, 0, nullptr, nullptr, nullptr);
        AddLayer(h, "L", 0);
        AddBlock(h, "B");
        EXPECT_FALSE(InsertDrawing(h, fresh, "B", {0, 0}, &size));
        EXPECT_FALSE(InsertDrawing2(h, fresh, {0, 0}));
        EXPECT_FALSE(InsertDrawing3(h, fresh, {0, 0}, &size));
        EraseBackgroudLayer(h);
        DrawDWG(h, dc, &rect, false, 0, 0, nullptr);
        DrawDWG2(h, dc, &rect, false, 0, 1, "", 1);
        Explode(h, true);
        GetExtentsRect(h, &min, &max);
        EXPECT_EQ(min.x, 1);
        EXPECT_EQ(max.y, 4);
        ZoomExtents(h);
        EXPECT_TRUE(IsEmptyDrawing(h));
        EXPECT_EQ(GetDWGVersion(h), 0);
        EXPECT_EQ(GetDWGOrginFileVersion(h), 0);
        EXPECT_EQ(SetDWGDimColorIndex(h, 1, 1, 1), 0);
    }
    EXPECT_FALSE(fresh->database);
    // The draw calls must not build a pipeline on the handle when there is nothing to draw.
    EXPECT_FALSE(fresh->vectorization);
    EXPECT_FALSE(QFile::exists(path("never.dxf")));
    EXPECT_TRUE(prompts.asked.empty());

    // A valid target with no source inserts nothing.
    Handle target;
    // With a valid target and a usable size, the null source is the one remaining reason to
    // refuse.
    CreateDWG(target, 1);
    TessmorSize size{10, 10};
    EXPECT_FALSE(InsertDrawing(target, nullptr, "B", {0, 0}, &size));
    EXPECT_FALSE(InsertDrawing3(target, nullptr, {0, 0}, &size));
}

TEST_F(TessmorTest, CreateMakesAnEmptyDrawingWithBackgroundLayersAndChineseFonts)
{
    Handle h;
    CreateDWG(h, 2.0);
    ASSERT_TRUE(h->valid);
    // The layers and text styles every new drawing gets do not count as content.
    EXPECT_TRUE(IsEmptyDrawing(h));
    // A new drawing reports 25; written with version 0, such a drawing comes out as AC1018, as the
    // ezdxf test further down shows.
    EXPECT_EQ(GetDWGVersion(h), 25);
    EXPECT_TRUE(h->database->layers.has("BackGroundLayer"));
    EXPECT_TRUE(h->database->layers.has("Back_Ground_Layer_2"));
    const TextStyle* standard = h->database->textStyles.find("Standard");
    EXPECT_EQ(standard->fontFile, "isocp.shx");
    // SHX fonts keep Chinese glyphs in a separate big font, so the style needs both names for
    // Chinese text to show.
    EXPECT_EQ(standard->bigFontFile, "gbcbig.shx");
    EXPECT_EQ(h->scale, 2.0);
}

TEST_F(TessmorTest, OpenKeepsThePreviousDrawingWhenTheNewOneCannotBeRead)
{
    Handle h;
    // A first open that fails leaves the handle as it was, without a drawing, and shows one
    // message.
    OpenDWG(h, utf8(path("missing.dwg")));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(IsEmptyDrawing(h));
    EXPECT_FALSE(h->valid);

    Handle maker;
    CreateDWG(maker, 1);
    AddCircle(maker, {5, 5}, 1, 0, nullptr, nullptr);
    WriteDWG(maker, utf8(path("circle.dwg")), 0);
    OpenDWG(h, utf8(path("circle.dwg")));
    ASSERT_TRUE(h->valid);
    // Seeds state tied to entity ids so that the two opens below can be told apart: a failed one
    // must keep it, a successful one must clear it.
    h->highlightNumber = 7, h->highlightedEntity = 99, h->recolouredIds = {5};  // state of this drawing
    h->dimExplodeBlockName = "NotNormalEntity_Explode_Block_1";

    // Drops the message of the first failed open, so the count of 1 below belongs to this one.
    prompts.asked.clear();
    OpenDWG(h, utf8(path("missing.dwg")));
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(h->valid);
    EXPECT_FALSE(IsEmptyDrawing(h));
    EXPECT_EQ(h->highlightNumber, 7);  // the same drawing: its highlight stays

    // A drawing that replaces it drops every id that referred to the old one.
    OpenDWG(h, utf8(path("circle.dwg")));
    EXPECT_EQ(h->highlightNumber, 0);
    EXPECT_EQ(h->highlightedEntity, 0u);
    EXPECT_TRUE(h->recolouredIds.empty());
    EXPECT_TRUE(h->dimExplodeBlockName.isEmpty());  // a block of that name in the new drawing is not ours
}

TEST_F(TessmorTest, OpenCleansFontFileNamesAndResetsTheInsertionBase)
{
    Database db;
    TextStyle& folder = db.addTextStyle("InFolder");
    // The name has a folder, upper case and stray spaces on both sides; opening should cut it down
    // to simplex.shx.
    folder.fontFile = "C:\\Fonts\\ SIMPLEX.SHX ";
    folder.bigFontFile = "D:\\big\\GBCBIG.SHX";
    // Without a folder the name is left alone, upper case included, so this style shows where the
    // cleaning stops.
    db.addTextStyle("Bare").fontFile = "ROMANS.SHX";
    db.insertionBase = {10, 20, 0};
    // Writes the database directly rather than through CreateDWG and WriteDWG, so the file holds
    // the raw font names and the non-zero base that opening has to deal with.
    dxf::writeFile(db, path("fonts.dxf"), 25);

    Handle h;
    OpenDWGEx(h, utf8(path("fonts.dxf")), 3.0);
    ASSERT_TRUE(h->valid);
    EXPECT_EQ(h->scale, 3.0);
    EXPECT_EQ(h->database->textStyles.find("InFolder")->fontFile, "simplex.shx");
    EXPECT_EQ(h->database->textStyles.find("InFolder")->bigFontFile, "gbcbig.shx");
    EXPECT_EQ(h->database->textStyles.find("Bare")->fontFile, "ROMANS.SHX");
    EXPECT_EQ(h->database->insertionBase, (Point3{}));
    // The test did not add this layer to the database it wrote; opening supplies it, as creating
    // does.
    EXPECT_TRUE(h->database->layers.has("BackGroundLayer"));
    // The version reported is the 25 the file was written with.
    EXPECT_EQ(GetDWGOrginFileVersion(h), 25);
}

TEST_F(TessmorTest, DwgFilesOpenThroughTheConverterOrGetTheKitsCannotReadMessage)
{
    QFile dwg(path("real.dwg"));
    ASSERT_TRUE(dwg.open(QIODevice::WriteOnly));
    // The length is given because the bytes contain zeros, at the first of which a plain C string
    // would end. The six letters are a DWG version signature with almost nothing behind it, so the
    // file looks like a DWG but cannot be read.
    dwg.write(QByteArray("AC1018\0\0\0\0\0\x01\x02", 13));
    dwg.close();
    Handle h;
    OpenDWG(h, utf8(path("real.dwg")));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("Can't read the drawing")) << prompts.asked[0].text.toStdString();
    EXPECT_TRUE(prompts.asked[0].text.contains("real.dwg"));
    EXPECT_FALSE(h->valid);

    // A DWG the converter reads opens, and is measured and drawn like any drawing.
    const QString sample = testkit::sourceDir() + "/../shared/samples/dwg/example_2000.dwg";
    // The skip comes after the checks on the unreadable file, so those run even where the samples
    // are absent.
    if (!QFile::exists(sample))
        GTEST_SKIP() << "no sample drawings beside the project";
    prompts.asked.clear();
    OpenDWG(h, utf8(sample));
    // The emptiness test guards the index: a failed open that showed no message would otherwise
    // read past the end of the list.
    ASSERT_TRUE(h->valid) << (prompts.asked.empty() ? "" : prompts.asked[0].text.toStdString());
    EXPECT_FALSE(IsEmptyDrawing(h));
    EXPECT_EQ(GetDWGOrginFileVersion(h), 23);  // AC1015
    // Both points start at zero, so min.x < max.x would also fail if the call left them untouched.
    DWG_POINT min{}, max{};
    GetExtentsRect(h, &min, &max);
    EXPECT_LT(min.x, max.x);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(TessmorTest, OpenDataRefusesWhatIsNoDrawing)
{
    Handle h;
    const QByteArray junk = "this is not a drawing";
    OpenDWGData(h, junk.constData(), int(junk.size()));
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_FALSE(h->valid);
    // A negative length is refused with a message like any unreadable data, before it could be
    // taken for a huge size.
    OpenDWGData(h, junk.constData(), -1);
    EXPECT_EQ(prompts.asked.size(), 2u);
    EXPECT_FALSE(h->valid);

    Database db;
    // A database with no entities still gives a complete file, so it opens: being empty is no
    // reason to refuse.
    const QByteArray good = dxf::write(db, 25);
    OpenDWGData(h, good.constData(), int(good.size()));
    EXPECT_TRUE(h->valid);
    // The count is not cleared in this test, so staying at 2 means the good data added no message.
    EXPECT_EQ(prompts.asked.size(), 2u);
}

// A drawing cut short (no end marker) would lose the rest if a host edited and wrote it back: opening it from
// a file or from memory shows the cannot-read prompt, whatever is left of it.
TEST_F(TessmorTest, DrawingsCutBeforeTheirEndAreRefused)
{
    Handle maker;
    CreateDWG(maker, 1);
    // Fifty lines make the file long enough that cuts at 30, 60 and 99 percent fall at clearly
    // different places.
    for (int i = 0; i < 50; ++i)
        AddLine(maker, {0, double(i)}, {10, double(i)}, 0, nullptr, nullptr);
    WriteDWG(maker, utf8(path("whole.dxf")), 0);
    const QByteArray whole = testkit::readFile(path("whole.dxf"));
    // Checks the premise of the test: a whole file ends with EOF, apart from trailing white space,
    // so each cut below loses the marker.
    ASSERT_TRUE(whole.trimmed().endsWith("EOF"));
    for (int percent : {30, 60, 99}) {
        const QByteArray cut = whole.left(whole.size() * percent / 100);
        testkit::writeFile(path("cut.dxf"), cut);
        // Cleared on each pass, so the 2 expected below is one message from the file and one from
        // memory.
        prompts.asked.clear();
        Handle fromFile, fromData;
        OpenDWG(fromFile, utf8(path("cut.dxf")));
        OpenDWGData(fromData, cut.constData(), int(cut.size()));
        EXPECT_FALSE(fromFile->valid) << percent;
        EXPECT_FALSE(fromData->valid) << percent;
        ASSERT_EQ(prompts.asked.size(), 2u) << percent;
        EXPECT_TRUE(prompts.asked[0].text.startsWith("Can't read the drawing")) << prompts.asked[0].text.toStdString();
        // The file was opened first, so message 0 is the one that can name it.
        EXPECT_TRUE(prompts.asked[0].text.contains("cut.dxf"));
    }
    prompts.asked.clear();
    Handle reopened;
    // The uncut file is the counterpart: it opens silently, so the refusals above come from the
    // cut and not from the content.
    OpenDWG(reopened, utf8(path("whole.dxf")));
    EXPECT_TRUE(reopened->valid);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(TessmorTest, WriteLocksTheBackgroundLayerAndEzdxfAuditsTheFile)
{
    REQUIRE_TOOL(kPython);
    Handle h;
    CreateDWG(h, 1);
    AddLine(h, {0, 0}, {10, 0}, 0, nullptr, nullptr);
    // Chinese text shows whether characters outside ASCII survive writing; it is read back by
    // ezdxf below.
    AddText(h, "图纸", 0, 10, 5, 1, 0, 0, nullptr, nullptr, nullptr);
    AddMultiLineText(h, "a\nb", 0, 20, 5, 30, 0, 0, nullptr, nullptr, nullptr);
    WriteDWG(h, utf8(path("out.dwg")), 0);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(h->valid);
    // The lock is set on the database in memory too, not just in the file, so it stays on the
    // handle after the write.
    EXPECT_TRUE(h->database->layers.find("BackGroundLayer")->locked());

    const QJsonObject summary = ezdxfSummary(path("out.dwg"));
    const QByteArray dump = QJsonDocument(summary).toJson(QJsonDocument::Compact);
    EXPECT_EQ(summary["version"].toString(), "AC1018");
    EXPECT_TRUE(summary["audit_errors"].toArray().isEmpty()) << dump.constData();
    // Fixes are checked besides errors because an audit may repair a fault silently and report no
    // error.
    EXPECT_TRUE(summary["audit_fixes"].toArray().isEmpty()) << dump.constData();
    EXPECT_TRUE(summary["layers"].toArray().contains(QJsonArray{"BackGroundLayer", 7, true})) << dump.constData();
    const QJsonArray model = summary["modelspace"].toArray();
    ASSERT_EQ(model.size(), 3);
    // Entities keep the order in which they were added: line, text, multi-line text, so index 1 is
    // the text.
    EXPECT_EQ(model[1].toObject()["text"].toString(), "图纸");
}

TEST_F(TessmorTest, WriteFailureShowsTheTaggedMessageAndKeepsTheFile)
{
    Handle h;
    CreateDWG(h, 1);
    // This first write succeeds and leaves the file whose bytes must survive the failure below.
    WriteDWG(h, utf8(path("keep.dwg")), 0);
    QFile f(path("keep.dwg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // Changes the drawing, so a write that did go through would give different bytes and be
    // noticed.
    AddLine(h, {0, 0}, {1, 1}, 0, nullptr, nullptr);
    // Version 16 is not accepted by the writer, which makes this call fail while the path itself
    // is fine.
    WriteDWG(h, utf8(path("keep.dwg")), 16);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("WriteDWG(LPCTSTR,int) OdError异常："));
    EXPECT_TRUE(prompts.asked[0].caption.isEmpty());
    EXPECT_EQ(prompts.asked[0].style, sys::MB_OK);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // A failed write does not cost the host its drawing; the handle can still be written again
    // with another version.
    EXPECT_TRUE(h->valid);
}

// Hosts pass ANSI paths in GBK: such a path names the file in Chinese; bytes that are neither UTF-8 nor GBK
// write nothing under a misspelt name and fail with the kit's message.
TEST_F(TessmorTest, PathsInGbkNameTheirFilesAndUndecodablePathsWriteNothing)
{
    Handle h;
    CreateDWG(h, 1);
    AddLine(h, {0, 0}, {10, 0}, 0, nullptr, nullptr);
    WriteDWG(h, sys::toGbk(path("输出.dxf")).constData(), 0);
    // Looks the file up by its Unicode name, which exists only if the GBK bytes were decoded
    // correctly.
    EXPECT_TRUE(QFile::exists(path("输出.dxf")));
    EXPECT_TRUE(prompts.asked.empty());

    Handle reader;
    OpenDWG(reader, sys::toGbk(path("输出.dxf")).constData());
    EXPECT_TRUE(reader->valid);

    // The whole folder is listed before and after, as a file under a garbled name could not be
    // looked up directly.
    const QStringList before = QDir(testkit::sandboxDir()).entryList(QDir::Files);
    // The byte 0xFF occurs neither in UTF-8 nor as a GBK lead byte, so no decoding succeeds. The
    // folder part is encoded properly, leaving the file name as the sole fault.
    WriteDWG(h, (QFile::encodeName(testkit::sandboxDir()) + "/\xff\xff.dxf").constData(), 0);
    EXPECT_EQ(QDir(testkit::sandboxDir()).entryList(QDir::Files), before);
    EXPECT_EQ(prompts.asked.size(), 1u);
}

TEST_F(TessmorTest, ExtentsAndZoomFollowModelSpace)
{
    Handle h;
    CreateDWG(h, 1);
    DWG_POINT lo{}, hi{};
    AddLine(h, {-2, 1}, {8, 5}, 0, nullptr, nullptr);
    Database& db = *h->database;
    auto paper = std::make_unique<Line>();
    paper->end = {500, 500, 0};
    // If paper space were counted, the upper corner would come out as (500, 500) instead of (8,
    // 5).
    db.append(std::move(paper), db.paperSpace()->id);  // paper space neither counts nor widens
    GetExtentsRect(h, &lo, &hi);
    EXPECT_EQ(lo.x, -2);
    EXPECT_EQ(lo.y, 1);
    EXPECT_EQ(hi.x, 8);
    EXPECT_EQ(hi.y, 5);
    ZoomExtents(h);
    const Viewport* view = db.activeViewport();
    // The view fits the extents exactly, with no margin: centre ((-2 + 8) / 2, (1 + 5) / 2) = (3,
    // 3), width 8 - (-2) = 10, height 5 - 1 = 4.
    EXPECT_EQ(view->centre, (Point3{3, 3, 0}));
    EXPECT_EQ(view->width, 10);
    EXPECT_EQ(view->height, 4);

    // The written file's active view is the zoomed one.
    REQUIRE_TOOL(kPython);
    WriteDWG(h, utf8(path("zoomed.dwg")), 0);
    // The summary lists the view as centre x, centre y, height, width, so height 4 comes before
    // width 10.
    EXPECT_EQ(ezdxfSummary(path("zoomed.dwg"))["active_view"].toArray(), (QJsonArray{3, 3, 4, 10}));
}

TEST_F(TessmorTest, EmptinessCountsModelSpaceOnly)
{
    Handle h;
    CreateDWG(h, 1);
    Database& db = *h->database;
    db.append(std::make_unique<Line>(), db.paperSpace()->id);
    EXPECT_TRUE(IsEmptyDrawing(h));
    AddLine(h, {0, 0}, {1, 1}, 0, nullptr, nullptr);
    EXPECT_FALSE(IsEmptyDrawing(h));
    // Erasing sets a flag and leaves the ids in the model space list. The drawing must then count
    // as empty although that list is not, so emptiness has to go by live entities.
    for (ObjectId id : db.modelSpace().entities)
        db.entity(id)->erased = true;
    EXPECT_TRUE(IsEmptyDrawing(h));
}
