// Drawings, pictures and embedded items placed on pages, and DWG and DXF documents, drawn through Tessmor.
#include "ControlFixture.h"
#include "ItemArchiveWriter.h"

#include "pellion/ObjectLayer.h"
#include "platform/canvas/DeviceContext.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/Hostile.h"
#include "platform/testkit/TestEnv.h"

#include <QDirIterator>

using namespace pellion;
using namespace pelliontest;

namespace {

// Pixels of the picture that differ from its background.
int Drawn(const QImage& image, QRgb background, const QRect& area = {})
{
    // A null area stands for the whole image. Any other area is first clipped to the image,
    // because pixel() may only be asked for points inside it; an area wholly outside gives an
    // empty rectangle and a count of 0.
    const QRect r = area.isNull() ? image.rect() : area & image.rect();
    int n = 0;
    // QRect's right() and bottom() are the last pixels inside, hence <=: QRect(20, 20, 201, 201)
    // covers 20 to 220. The mask drops the alpha byte, so a background passed as plain 0 matches
    // the opaque black 0xFF000000 that the image stores.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
    return n;
}

// A document of one 200 × 200 page showing view 1, drawn at scale 1 from (50, 50) into a 300 × 300 image.
class Objects : public testing::Test {
protected:
    void SetUp() override
    {
        // Pages and views count from 1: the view count is 1 although m_views has two entries, so
        // entry 0 is only a filler and entry 1 names view 1.
        osd::COsdPage& page = doc.GetPage(1);
        page.m_fMaxX = page.m_fMaxY = 200;
        page.m_nViewCount = 1;
        page.m_views = {0, 1};
        doc.m_nPageCount = 1;
        doc.m_fOriginX = doc.m_fOriginY = 50;
        doc.m_crBackground = 0;  // black
        // Qt takes its temporary folder from TMPDIR on Unix. Pointing it at tmp lets TempFiles
        // count exactly what the items extract. The variable belongs to the whole process, so
        // TearDown removes it again.
        qputenv("TMPDIR", tmp.path().toUtf8());
    }
    void TearDown() override { qunsetenv("TMPDIR"); }
    // Appends a record with a default place of 100 × 100 at (10, 150) on view 1. The count is
    // raised before the record is fetched, so the first object has number 1. The reference
    // returned lets a test change one field in the same statement.
    osd::CInsertObject& AddObject(const QString& file, int level = 1)
    {
        osd::CInsertObject& o = doc.GetObject(++doc.m_nObjectCount);
        o.m_strFile = file;
        o.m_nView = 1;
        o.m_nLevel = level;
        o.m_fX = 10;
        o.m_fY = 150;
        o.m_fWidth = o.m_fHeight = 100;
        return o;
    }
    // Paints the document once into a new image. The image starts black like m_crBackground, so
    // Drawn(image, 0) counts only the pixels that the paint changed. 300 pixels hold the 200-unit
    // page at scale 1 with 50 to spare on each side.
    QImage Paint()
    {
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        canvas::DeviceContext dc(painter);
        doc.OnDraw(dc);
        return image;
    }
    QStringList TempFiles() const { return QDir(tmp.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
    QTemporaryDir tmp;  // the temporary folder the items extract into
    // Declared after the folders and so destroyed before them: the items can delete their
    // extracted files while tmp still exists.
    COvBaseDoc doc;
};

}  // namespace

TEST_F(Objects, DxfDocumentIsDrawnThroughTessmorOnEveryPaint)
{
    REQUIRE_TOOL(testkit::python());
    const QString dxf = WriteDxf(dir.filePath("part.dxf"));
    ASSERT_FALSE(dxf.isEmpty());
    // The control's own document is used here, not the fixture's, because the kind and the page
    // come from OpenDocument. It therefore needs its own origin and scale.
    CControlDocuments c;
    ASSERT_EQ(c.OpenDocument(dxf, 0), osd::KindDrawing);
    c.m_baseDoc.m_fOriginX = c.m_baseDoc.m_fOriginY = 20;
    c.m_baseDoc.m_fScale = 2;
    QImage image(300, 300, QImage::Format_RGB32);
    // The second pass starts from a cleared image with a new painter, so its ink can only come
    // from the drawing being drawn again, not from what the first paint left.
    for (int paint = 0; paint < 2; ++paint) {
        image.fill(Qt::black);
        QPainter painter(&image);
        canvas::DeviceContext dc(painter);
        c.m_baseDoc.OnDraw(dc);
        painter.end();
        // The rectangle begins at the origin 20 and covers pixels 20 to 220; the corner checked
        // next covers 240 to 299.
        EXPECT_GT(Drawn(image, 0, QRect(20, 20, 201, 201)), 400) << "paint " << paint;
        EXPECT_EQ(Drawn(image, 0, QRect(240, 240, 60, 60)), 0) << "nothing beyond the drawing's rectangle";
    }
}

// A drawing whose only ink is a solid hatch: its page shows the hatch filled (Tessmor draws it from the
// drawing kit's shapes, as the program's output does).
TEST_F(Objects, DxfPageShowsItsHatchFilled)
{
    REQUIRE_TOOL(testkit::python());
    const QString dxf = dir.filePath("hatch.dxf");
    // The script writes a closed 100 × 100 square as a hatch and nothing else. Colour 7 is the one
    // that shows light on a dark background, so it stands out on black.
    ASSERT_EQ(testkit::runTool(testkit::python(), {"-c",
                                         "import sys, ezdxf\n"
                                         "doc = ezdxf.new()\n"
                                         "h = doc.modelspace().add_hatch(color=7)\n"
                                         "h.paths.add_polyline_path([(0, 0), (100, 0), (100, 100), (0, 100)], is_closed=True)\n"
                                         "doc.saveas(sys.argv[1])\n",
                                         dxf}),
              0);
    CControlDocuments c;
    ASSERT_EQ(c.OpenDocument(dxf, 0), osd::KindDrawing);
    c.m_baseDoc.m_fOriginX = c.m_baseDoc.m_fOriginY = 20;
    c.m_baseDoc.m_fScale = 2;
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    canvas::DeviceContext dc(painter);
    c.m_baseDoc.OnDraw(dc);
    painter.end();
    // At scale 2 the 100-unit square is 200 pixels wide. This rectangle covers 60 to 179, about 40
    // pixels in from the edges at 20 and 220. All 14400 pixels must differ from black, which an
    // outline alone could not achieve.
    const QRect inside(60, 60, 120, 120);  // well inside the square, whatever margin the page keeps
    EXPECT_EQ(Drawn(image, 0, inside), inside.width() * inside.height());
}

TEST_F(Objects, TwoObjectsOfOneDrawingEachOpenTheirOwnHandle)
{
    REQUIRE_TOOL(testkit::python());
    // DXF content under a .dwg name: Tessmor reads a drawing by its content.
    const QString drawing = WriteDxf(dir.filePath("frame.dwg"));
    ASSERT_FALSE(drawing.isEmpty());
    // Objects 1 and 2 name the same file and differ only in their left edge, 10 and 120. Object 3
    // names a file that was never written, and it must not keep the other two from being drawn.
    AddObject(drawing);
    AddObject(drawing).m_fX = 120;
    AddObject(dir.filePath("missing.dwg"));
    ASSERT_TRUE(doc.OnOpenDocument({}));
    const QImage image = Paint();
    EXPECT_GT(Drawn(image, 0), 200);
    DWGOperate* first = doc.Objects().ObjectDrawing(1).GetDWGOperate();
    DWGOperate* second = doc.Objects().ObjectDrawing(2).GetDWGOperate();
    // Both handles must be non-null before they are compared: one null and one open handle would
    // also count as different.
    EXPECT_TRUE(first && second);
    EXPECT_NE(first, second);
    // A second paint must find the handle already open; a new pointer would mean that the drawing
    // is loaded again on each paint.
    Paint();
    EXPECT_EQ(doc.Objects().ObjectDrawing(1).GetDWGOperate(), first) << "kept across paints";
}

TEST_F(Objects, PicturesAreCachedAndGetTheirScaleMarginsAndBackground)
{
    // A scale smaller than 0.1 in size is replaced by 0.1 with flag 0, whatever its sign: 0.05 and
    // -0.05 both give 0.1 × 1.5 = 0.15. From 0.1 on, the value is kept with its sign and flag 1: 2
    // gives 3, and -0.1 gives -0.15. The factor 1.5 is the document's scale.
    const struct {
        float dimScale;
        float expected;
        int flag;
    } rows[] = {{0.05f, 0.1f * 1.5f, 0}, {-0.05f, 0.1f * 1.5f, 0}, {2.0f, 2.0f * 1.5f, 1}, {-0.1f, -0.1f * 1.5f, 1}};
    doc.m_fScale = 1.5f;
    for (const auto& row : rows) {
        // The reset clears the contents, so each row rebuilds the page that SetUp made. The scale
        // set before the loop and the black background have to outlast the reset, since each row's
        // checks count on 1.5 and 0.
        doc.ResetContents();
        osd::COsdPage& page = doc.GetPage(1);
        page.m_fMaxX = page.m_fMaxY = 200;
        page.m_nViewCount = 1;
        page.m_views = {0, 1};
        doc.m_nPageCount = 1;
        osd::CInsertObject& o = AddObject(dir.filePath("a.ovg"));
        o.m_fDimScale = row.dimScale;
        std::copy_n(std::begin({1, 2, 3, 4}), 4, o.m_nMargins);
        // The same path in capitals. The cache must treat both spellings as one key, or the count
        // below would be 2.
        AddObject(dir.filePath("A.OVG")).m_fDimScale = row.dimScale;
        AddObject(dir.filePath("b.txt"));  // neither picture nor raster image
        ASSERT_TRUE(doc.OnOpenDocument({}));
        const QImage image = Paint();
        // Asserted before the lookup. The count of 1 also shows that b.txt made no entry.
        ASSERT_EQ(doc.Objects().Pictures().Count(), 1) << "one picture for both spellings of the path";
        const COvGraphObject* picture = doc.Objects().Pictures().FindPicture(dir.filePath("a.ovg"));
        ASSERT_TRUE(picture);
        EXPECT_FLOAT_EQ(picture->DimScale(), row.expected) << row.dimScale;
        EXPECT_EQ(picture->DimScaleFlag(), row.flag) << row.dimScale;
        EXPECT_EQ(picture->Background(), 0u);
        // No a.ovg is written to the folder, so what gets drawn is the frame that stands in for a
        // picture that cannot be loaded.
        EXPECT_GT(Drawn(image, 0), 0) << "the placeholder's frame";
    }
    doc.ResetContents();
    EXPECT_EQ(doc.Objects().Pictures().Count(), 0) << "the reset frees the pictures";
}

TEST_F(Objects, LevelRangesComeFromObjectsAndTheItemsOfThePage)
{
    // Both ends of the range must come out as -1. A search for the highest level that began at 0
    // would wrongly report 0 as the last level.
    AddObject("x.ovg", -1);
    AddObject("y.ovg", -1);
    AddObject("z.ovg", 5).m_bArchive = true;  // archives have no level
    ASSERT_TRUE(doc.OnOpenDocument({}));
    EXPECT_EQ(doc.GetPage(1).m_nFirstLevel, -1);
    EXPECT_EQ(doc.GetPage(1).m_nLastLevel, -1);

    // Page 1 shows view 1 only, so the item on view 7 is loaded but its level 9 must not widen the
    // page's range. Together with the objects at -1, the item at level 3 gives -1 to 3.
    COvcappCntrItem onPage, elsewhere;
    onPage.m_fVersion = elsewhere.m_fVersion = 4;
    onPage.m_nView = 1;
    onPage.m_nLevel = 3;
    elsewhere.m_nView = 7;
    elsewhere.m_nLevel = 9;
    // Type and source version are set before the open because they decide which form of item
    // archive is expected; the last argument of itemArchive has to agree with them.
    doc.m_strDrawingType = "GXK";
    doc.m_fSourceVersion = 6.5f;
    const QString archive = writeFile(dir.filePath("items.ole"), itemArchive({&onPage, &elsewhere}, true));
    // Object 3 is the record marked as an archive above; it now gets a real file, and the second
    // open reads the items from it.
    doc.GetObject(3).m_strFile = archive;
    // Set on purpose, so that the check below shows the open clearing the flag and not merely
    // leaving it false.
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.OnOpenDocument({}));
    // Both items are kept, including the one no page shows: the view matters for the level range,
    // not for loading.
    ASSERT_EQ(doc.m_items.size(), 2u);
    EXPECT_FLOAT_EQ(doc.m_fSourceVersion, 6) << "the version's whole part is kept";
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPage(1).m_nFirstLevel, -1);
    EXPECT_EQ(doc.GetPage(1).m_nLastLevel, 3);
}

// Levels far apart are drawn one by one, never by walking every level between them.
TEST_F(Objects, OnlyTheLevelsInUseAreDrawn)
{
    // Takes the place of the drawing layer and draws nothing; it notes the level of each call, so
    // the test sees which levels a paint visits and in what order.
    struct RecordingLayer : CLevelLayer {
        void DrawObjects(canvas::DeviceContext&, int, const CPageTransform&, int level) override { objects.push_back(level); }
        void DrawItems(canvas::DeviceContext&, int, const CPageTransform&, int level) override { items.push_back(level); }
        std::vector<int> objects, items;
    } layer;
    // Out of order, with 2 given twice. The expected list is sorted and names 2 once. The page's
    // range runs from -20000 to 20000, so a walk over each level would make tens of thousands of
    // calls instead of three.
    for (const int level : {20000, -20000, 2, 2, 0})
        AddObject("x.ovg", level);
    ASSERT_TRUE(doc.OnOpenDocument({}));
    EXPECT_EQ(doc.GetPage(1).m_nFirstLevel, -20000);
    EXPECT_EQ(doc.GetPage(1).m_nLastLevel, 20000);
    // Put in after the open and before the only paint, so the recorded calls belong to that paint
    // alone.
    doc.m_pLevels = &layer;
    Paint();
    EXPECT_EQ(layer.objects, std::vector<int>({-20000, 2, 20000})) << "level 0 lies between the two walks";
    // The document has no items, yet DrawItems is called for the same levels, each step handling
    // the objects and the items of one level.
    EXPECT_EQ(layer.items, layer.objects);
}

TEST_F(Objects, ItemArchivesOfBothFormsAndTheMovedRule)
{
    // Makes an item whose current place equals its stored place except for the left edge, which is
    // shifted by dx. That shift is what decides the moved flag when the item is read back.
    const auto item = [](float version, float dx) {
        auto i = std::make_unique<COvcappCntrItem>();
        i->m_fVersion = version;
        const float place[4] = {10, 150, 110, 50};
        std::copy_n(place, 4, i->m_fPlace);
        std::copy_n(place, 4, i->m_fCurrent);
        i->m_fCurrent[0] += dx;
        i->m_nView = 1;
        i->m_nLevel = 2;
        return i;
    };
    // From version 3 on, an item counts as moved when its two places differ by more than 0.0001: a
    // shift of 0.00005 is ignored, one of 30 counts. In version 1 the shift of 30 is dropped at
    // reading and the left edge is 10 again.
    const auto v1 = item(1, 30), v3same = item(3, 0.00005f), v3moved = item(3, 30), v6 = item(6, 0);
    v6->m_crBackground = 0x123456;
    v6->m_nBackgroundMode = 1;
    const std::vector<COvcappCntrItem*> items{v1.get(), v3same.get(), v3moved.get(), v6.get()};
    // The same four items are written and read in both forms. For type OVT, source version 3 goes
    // with the new form and 2 with the old one; a mismatch would make the reader expect the wrong
    // layout.
    for (const bool newForm : {true, false}) {
        // Empties the list left by the previous pass, so that the second pass also ends with four
        // items and not eight.
        doc.PrepareItemStorage();
        doc.m_strDrawingType = "OVT";
        doc.m_fSourceVersion = newForm ? 3 : 2;
        CArchive ar(itemArchive(items, newForm));
        doc.ReadEmbeddedItems(ar);
        ASSERT_EQ(doc.m_items.size(), 4u) << newForm;
        const auto& read = doc.m_items;
        EXPECT_FALSE(read[0]->m_bMoved) << "versions 1 and 2 are where they were placed";
        EXPECT_FLOAT_EQ(read[0]->m_fCurrent[0], 10);
        EXPECT_FALSE(read[1]->m_bMoved) << "equal within 0.0001";
        EXPECT_TRUE(read[2]->m_bMoved);
        EXPECT_EQ(read[3]->m_crBackground, 0x123456u);
        EXPECT_EQ(read[3]->m_nBackgroundMode, 1);
        EXPECT_EQ(read[3]->m_nLevel, 2);
    }
}

TEST_F(Objects, DamagedItemArchivesAreReportedAndReadNoFurther)
{
    // Collects the message boxes in asked. Service and scope are declared before the control, so
    // they are still in place when the control is destroyed.
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    CControlDocuments c;
    COvBaseDoc& d = c.m_baseDoc;
    // Links the document back to its control, whose m_strLastError is checked at the end.
    d.m_pCtrl = &c;
    d.m_strDrawingType = "GXK";
    d.m_fSourceVersion = 6;

    // The archive further down starts with 1. Any other marker makes the reader drop the whole
    // archive quietly: no items and no prompt.
    CArchive wrongMarker(QByteArray::fromHex("0000004002000000"));  // marker 2.0
    d.ReadEmbeddedItems(wrongMarker);
    EXPECT_TRUE(d.m_items.empty());
    EXPECT_TRUE(prompts.asked.empty());

    COvcappCntrItem good;
    good.m_fVersion = 2;
    // Built by hand: marker 1, a count of 3, a class nobody knows, one good item, then a broken
    // third entry. The unknown class has no body, so the next tag follows it directly.
    CArchive other;
    other.WriteFloat(1);
    other.WriteDword(3);
    other.WriteClassTag("CSomethingElse");
    other.WriteClassTag(COvcappCntrItem::ClassName);
    good.Serialize(other);
    other.WriteDword(0xFFFF'FFFF);  // the third item ends in the middle
    CArchive in(other.Data());
    d.ReadEmbeddedItems(in);
    EXPECT_EQ(d.m_items.size(), 1u) << "the item after the unknown class is read";
    // Asserted, not just expected, because the next line reads asked[0].
    ASSERT_EQ(prompts.asked.size(), 2u) << "the unknown class and the damaged end, then no more";
    EXPECT_EQ(prompts.asked[0].caption, "错误");
    EXPECT_TRUE(c.m_strLastError.startsWith("[异常未处理]Serialize OLE对象出错"));
}

TEST_F(Objects, DwgItemIsExtractedDrawnAndDeletedWithTheItem)
{
    REQUIRE_TOOL(testkit::python());
    const QString dxf = WriteDxf(dir.filePath("item.dxf"));
    ASSERT_FALSE(dxf.isEmpty());
    QFile source(dxf);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray contents = source.readAll();
    // The DXF bytes become the "Contents" stream of a compound file, the form in which an item
    // carries its drawing. Python's olefile confirms the stream's name, so the test does not rest
    // on this writer alone.
    const QByteArray storage = compoundWithContents(contents);
    // An independent reader lists the stream.
    const QString ole = writeFile(dir.filePath("storage.cfb"), storage);
    QByteArray listed;
    ASSERT_EQ(testkit::runTool(testkit::python(), {"-c", "import olefile,sys; print(olefile.OleFileIO(sys.argv[1]).listdir())", ole},
                               &listed), 0);
    EXPECT_TRUE(listed.contains("'Contents'")) << listed.toStdString();

    // Both items hold the same drawing at the same place. The second differs in its level and in
    // background mode 2, which keeps it from being drawn.
    COvcappCntrItem dwg, drawnNever;
    for (COvcappCntrItem* i : {&dwg, &drawnNever}) {
        i->m_fVersion = 6;
        i->m_bDwgItem = true;
        i->m_storage = storage;
        i->m_nView = 1;
        i->m_nLevel = 1;
        const float place[4] = {10, 150, 110, 50};
        std::copy_n(place, 4, i->m_fPlace);
        std::copy_n(place, 4, i->m_fCurrent);
    }
    drawnNever.m_nBackgroundMode = 2;
    drawnNever.m_nLevel = 2;
    doc.m_strDrawingType = "GXK";
    doc.m_fSourceVersion = 6;
    AddObject(writeFile(dir.filePath("items.ole"), itemArchive({&dwg, &drawnNever}, true))).m_bArchive = true;
    ASSERT_TRUE(doc.OnOpenDocument({}));
    ASSERT_EQ(doc.m_items.size(), 2u);

    const QImage image = Paint();
    // The item's left edge 10 plus the origin 50 gives 60. Page heights run upwards, so its top
    // edge 150 lies 200 - 150 = 50 below the page's top, which gives 100. The item is 100 × 100,
    // hence this rectangle.
    EXPECT_GT(Drawn(image, 0, QRect(60, 100, 101, 101)), 100);
    // Copied now, because the item that holds the path is gone after PrepareItemStorage.
    const QString extracted = doc.m_items[0]->m_strTempDwgFile;
    ASSERT_FALSE(extracted.isEmpty());
    // cmp answers 0 only for identical files, so the stream must come out byte for byte.
    EXPECT_EQ(testkit::runTool("/usr/bin/cmp", {dxf, extracted}), 0);
    EXPECT_TRUE(doc.m_items[1]->m_strTempDwgFile.isEmpty()) << "background mode 2: never drawn";
    // One file for two items: extraction happens when an item is drawn, not when it is read.
    EXPECT_EQ(TempFiles().size(), 1);
    doc.PrepareItemStorage();
    EXPECT_FALSE(QFileInfo::exists(extracted)) << "deleted with the item";
}

// An item archive is a file from outside: a FIFO, a device, a folder, a link to a device or a file past the
// bound is refused at once (the document opens without its items) rather than read without end.
TEST_F(Objects, ItemArchivesAreReadOnlyFromRegularFilesWithinTheBound)
{
    QList<testkit::HostileInput> inputs = testkit::hostileInputs(dir.path(), QStringLiteral("items"), ".ole");
    const QString sparse = dir.filePath(QStringLiteral("large.ole"));
    QFile large(sparse);
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(qint64(300) << 20));  // holes: no disk used
    large.close();
    inputs.append({"past the bound", sparse});
    doc.m_strDrawingType = "GXK";
    doc.m_fSourceVersion = 6;
    for (const testkit::HostileInput& input : inputs) {
        // The open runs in a child with a limit of five seconds. An input that blocks it, such as
        // a FIFO without a writer, then shows as not finished instead of hanging the test run. The
        // number of items comes back as text, and 0 means that the archive was refused.
        const testkit::ChildAnswer answer = testkit::runInChild(std::chrono::seconds(5), [&] {
            AddObject(input.path).m_bArchive = true;
            doc.OnOpenDocument({});
            return QByteArray::number(qulonglong(doc.m_items.size()));
        });
        EXPECT_TRUE(answer.finished) << input.kind;
        EXPECT_EQ(answer.text, "0") << input.kind;
        // 64 MiB is far below the 300 MiB of the sparse file, so reading that file into memory
        // before refusing it would fail here.
        EXPECT_LT(answer.grewKb, 64 * 1024) << input.kind;
    }
}

TEST_F(Objects, ItemWithAnEmptyStreamIsNotDrawnAndLeavesNoFile)
{
    auto item = std::make_unique<COvcappCntrItem>();
    item->m_fVersion = 6;
    item->m_bDwgItem = true;
    item->m_storage = compoundWithContents({});
    item->m_nView = 1;
    item->m_nLevel = 1;
    const float place[4] = {10, 150, 110, 50};
    std::copy_n(place, 4, item->m_fPlace);
    doc.m_items.push_back(std::move(item));
    ASSERT_TRUE(doc.OnOpenDocument({}));
    // Repeated because each paint may try the extraction again; no attempt may leave a file behind
    // or draw anything.
    for (int paint = 0; paint < 3; ++paint)
        EXPECT_EQ(Drawn(Paint(), 0), 0);
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(",").toStdString();
}

TEST(InsertObjectArchive, FormRoundTripsWithSixteenBitViewAndMargins)
{
    osd::CInsertObject o;
    o.m_fX = 1.5f;
    o.m_fWidth = 20;
    o.m_nView = 3;
    // Two Chinese characters of two GBK bytes each and four ASCII ones make the eight bytes
    // counted below.
    o.m_strFile = QStringLiteral("图框.dwg");
    o.m_fDimScale = 0.5f;
    // 65535 is the largest 16-bit value. It has to come back as 65535, so the margins must be read
    // as unsigned; a signed read would give -1.
    std::copy_n(std::begin({1, 2, 3, 65535}), 4, o.m_nMargins);
    CArchive out;
    CInsertObject::Serialize(out, o);
    // 4 reals, a word, the string's byte count and its eight GBK bytes, a real, four words.
    EXPECT_EQ(out.Data().size(), 16 + 2 + 1 + 8 + 4 + 8);
    osd::CInsertObject back;
    // Serialize works in both directions: an archive made empty is written to, one made from bytes
    // is read. Being at the end afterwards shows that reading takes exactly the bytes that writing
    // put out.
    CArchive in(out.Data());
    CInsertObject::Serialize(in, back);
    EXPECT_TRUE(in.Ok() && in.AtEnd());
    EXPECT_FLOAT_EQ(back.m_fX, 1.5f);
    EXPECT_EQ(back.m_nView, 3);
    EXPECT_EQ(back.m_strFile, o.m_strFile);
    EXPECT_EQ(back.m_nMargins[3], 65535);
}
