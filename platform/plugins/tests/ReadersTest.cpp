// The accept helpers and what their documents do: texts, painting, DWG output, refusals and threads.
#include "platform/drawkit/DxfReader.h"
#include "platform/drawkit/EntityShapes.h"
#include "platform/drawkit/Errors.h"
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/OutputJob.h"
#include "platform/framework/Progress.h"
#include "platform/framework/WholeDrawings.h"
#include "platform/plugins/AcceptError.h"
#include "platform/plugins/AcceptHelpers.h"
#include "platform/plugins/DxfScene.h"
#include "platform/plugins/EmfReader.h"
#include "platform/plugins/Previews.h"
#include "platform/plugins/SceneViewPort.h"
#include "platform/plugins/tests/ReaderTestFiles.h"
#include "platform/testkit/TestEnv.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <array>
#include <thread>

#include <sys/stat.h>

extern "C" {
#include <uemf.h>
#include <uemf_utf.h>
}

namespace {

void addReference(drawkit::Database& db, const QString& block, double x, drawkit::ObjectId in = 0)
{
    auto ref = std::make_unique<drawkit::BlockReference>();
    ref->blockName = block;
    ref->position = {x, 0, 0};
    db.append(std::move(ref), in);
}

TEST(DxfScene, NestedReferencesPastTheBudgetAreRefused)
{
    // Ten levels of blocks, each holding ten references to the next: 10^10 references to follow, refused
    // before the walk; and a block holding itself three times, whose walk the budget ends at depth 14.
    drawkit::Database fanOut;
    fanOut.addBlock(QStringLiteral("B9"));
    for (int level = 8; level >= 0; --level) {
        const drawkit::ObjectId blockId = fanOut.addBlock(QStringLiteral("B%1").arg(level)).id;
        for (int i = 0; i < 10; ++i)
            addReference(fanOut, QStringLiteral("B%1").arg(level + 1), i, blockId);
    }
    addReference(fanOut, QStringLiteral("B0"), 0);
    drawkit::Database cycle;
    const drawkit::ObjectId loop = cycle.addBlock(QStringLiteral("Loop")).id;
    for (int i = 0; i < 3; ++i)
        addReference(cycle, QStringLiteral("Loop"), i, loop);
    addReference(cycle, QStringLiteral("Loop"), 0);
    for (drawkit::Database* db : {&fanOut, &cycle}) {
        auto line = std::make_unique<drawkit::Line>();
        line->end = {1, 0, 0};
        db->append(std::move(line));
        // The budget ends the walk with the kit's error: no partial scene passes for the drawing.
        try {
            plugins::sceneFromDatabase(*db);
            ADD_FAILURE() << "the expansion was not stopped";
        } catch (const drawkit::Error& e) {
            EXPECT_TRUE(e.description().contains(QLatin1String("nested blocks"))) << e.what();
        }
    }
}

TEST(DxfScene, SplinesFollowTheirCurve)
{
    // A quadratic Bézier as a spline: the middle of the curve is (1, 0.5), not the control point (1, 1).
    auto spline = std::make_unique<drawkit::UnknownEntity>();
    spline->name = QStringLiteral("SPLINE");
    drawkit::UnknownEntity::Record record{{71, "2"}};
    for (const char* knot : {"0", "0", "0", "1", "1", "1"})
        record.push_back({40, QString::fromLatin1(knot)});
    for (const auto& [x, y] : {std::pair{"0", "0"}, {"1", "1"}, {"2", "0"}}) {
        record.push_back({10, QString::fromLatin1(x)});
        record.push_back({20, QString::fromLatin1(y)});
    }
    spline->records = {record};
    drawkit::Database db;
    db.append(std::move(spline));
    const plugins::Scene scene = plugins::sceneFromDatabase(db);
    ASSERT_EQ(scene.paths().size(), 1);
    const QPolygonF& points = scene.paths()[0].points;
    ASSERT_EQ(points.size(), 17);
    EXPECT_EQ(points.first(), QPointF(0, 0));
    EXPECT_EQ(points.last(), QPointF(2, 0));
    EXPECT_NEAR(points[8].x(), 1, 1e-12);
    EXPECT_NEAR(points[8].y(), 0.5, 1e-12);
}

// An A4 landscape metafile made with libuemf: 0.1 mm pixels, the border, a red pen line and a text.
QByteArray writeEmf(const QString& path)
{
    EMFTRACK* et = nullptr;
    EMFHANDLES* eht = nullptr;
    const QByteArray name = path.toLocal8Bit();
    emf_start(name.constData(), 100000, 25000, &et);
    emf_htable_create(128, 128, &eht);
    const U_RECTL bounds = rectl_set(U_POINTL{0, 0}, U_POINTL{2970, 2100});
    const U_RECTL frame = rectl_set(U_POINTL{0, 0}, U_POINTL{29700, 21000});
    emf_append((PU_ENHMETARECORD)U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, sizel_set(2970, 2100),
                                                  sizel_set(297, 210), 0), et, 1);
    const U_POINT16 border[] = {{0, 0}, {2970, 0}, {2970, 2100}, {0, 2100}};
    emf_append((PU_ENHMETARECORD)U_EMRPOLYGON16_set(bounds, 4, border), et, 1);
    uint32_t pen = 0;
    emf_htable_insert(&pen, eht);
    emf_append((PU_ENHMETARECORD)U_EMRCREATEPEN_set(pen, logpen_set(U_PS_SOLID, U_POINT{5, 5}, U_COLORREF{255, 0, 0, 0})), et, 1);
    emf_append((PU_ENHMETARECORD)U_EMRSELECTOBJECT_set(pen), et, 1);
    emf_append((PU_ENHMETARECORD)U_EMRMOVETOEX_set(U_POINTL{100, 100}), et, 1);
    emf_append((PU_ENHMETARECORD)U_EMRLINETO_set(U_POINTL{200, 100}), et, 1);
    size_t length = 0;
    uint16_t* text = U_Utf8ToUtf16le("泵盖", 0, &length);
    std::vector<uint32_t> advances(length, 35);
    char* emrtext = emrtext_set(U_POINTL{1720, 1800}, U_NUM_STR(length), 2, text, U_ETO_NONE, U_RCL_DEF, advances.data());
    emf_append((PU_ENHMETARECORD)U_EMREXTTEXTOUTW_set(U_RCL_DEF, U_GM_COMPATIBLE, 1, 1, (PU_EMRTEXT)emrtext), et, 1);
    free(emrtext);
    free(text);
    // Doubled and moved by the world transform.
    emf_append((PU_ENHMETARECORD)U_EMRSETWORLDTRANSFORM_set(U_XFORM{2, 0, 0, 2, 100, 0}), et, 1);
    emf_append((PU_ENHMETARECORD)U_EMRMOVETOEX_set(U_POINTL{100, 100}), et, 1);
    emf_append((PU_ENHMETARECORD)U_EMRLINETO_set(U_POINTL{200, 100}), et, 1);
    emf_append((PU_ENHMETARECORD)U_EMREOF_set(0, nullptr, et), et, 1);
    emf_finish(et, eht);
    emf_free(&et);
    emf_htable_free(&eht);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TEST(EmfReader, PolygonsPensAndTextsInMillimetres)
{
    const QString path = sandbox("frame.emf");
    const plugins::EmfResult r = plugins::readEmf(writeEmf(path));
    // The border polygon is filled with the default white brush (it covers what lies under it) and outlined.
    ASSERT_EQ(r.scene.paths().size(), 4);
    EXPECT_TRUE(r.scene.paths()[0].filled);
    EXPECT_TRUE(r.scene.paths()[0].blank);
    EXPECT_EQ(r.scene.paths()[1].points.boundingRect(), QRectF(0, -210, 297, 210));
    EXPECT_FALSE(r.scene.paths()[1].filled);
    EXPECT_EQ(r.scene.paths()[2].colour, qRgb(255, 0, 0));
    EXPECT_DOUBLE_EQ(r.scene.paths()[2].width, 0.5);
    EXPECT_EQ(r.scene.paths()[3].points, (QPolygonF{{30, -20}, {50, -20}}));
    ASSERT_EQ(r.scene.texts().size(), 1);
    EXPECT_EQ(r.scene.texts()[0].text, QStringLiteral("泵盖"));
    EXPECT_EQ(r.scene.texts()[0].position, QPointF(172, -180));

    HlSmartPtr<CDrawingDoc> doc = accept(CPLTFileAcceptHelper(), path);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetViewPorts().size(), 1);
    EXPECT_EQ(doc->GetViewPorts()[0]->m_strFormName, QStringLiteral("A4"));

    // Cut short anywhere, the file is refused, never read past its end.
    const QByteArray whole = writeEmf(path);
    for (qsizetype n = 0; n < whole.size(); n += 7)
        EXPECT_THROW(plugins::readEmf(whole.left(n)), plugins::AcceptError) << n;
}

// A metafile of 0.1 mm pixels on an A4 device, its records added one by one (libuemf).
class EmfBuilder {
public:
    EmfBuilder()
    {
        emf_start(QFile::encodeName(sandbox("built.emf")).constData(), 100000, 25000, &m_track);
        emf_htable_create(128, 128, &m_handles);
        const U_RECTL bounds = rectl_set(U_POINTL{0, 0}, U_POINTL{2970, 2100});
        const U_RECTL frame = rectl_set(U_POINTL{0, 0}, U_POINTL{29700, 21000});
        add(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, sizel_set(2970, 2100), sizel_set(297, 210), 0));
    }
    ~EmfBuilder()
    {
        emf_free(&m_track);
        emf_htable_free(&m_handles);
    }
    EmfBuilder& add(char* record)
    {
        emf_append(reinterpret_cast<PU_ENHMETARECORD>(record), m_track, 1);
        return *this;
    }
    // A new object's handle.
    uint32_t handle()
    {
        uint32_t index = 0;
        emf_htable_insert(&index, m_handles);
        return index;
    }
    EmfBuilder& text(const char* utf8, U_POINTL at)
    {
        size_t length = 0;
        uint16_t* wide = U_Utf8ToUtf16le(utf8, 0, &length);
        std::vector<uint32_t> advances(length, 35);
        char* emrtext = emrtext_set(at, U_NUM_STR(length), 2, wide, U_ETO_NONE, U_RCL_DEF, advances.data());
        add(U_EMREXTTEXTOUTW_set(U_RCL_DEF, U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(emrtext)));
        free(emrtext);
        free(wide);
        return *this;
    }
    // The file's bytes, with its end record and the header's counts.
    QByteArray bytes()
    {
        add(U_EMREOF_set(0, nullptr, m_track));
        U_EMRHEADER* header = reinterpret_cast<U_EMRHEADER*>(m_track->buf);
        header->nBytes = uint32_t(m_track->used);
        header->nRecords = m_track->records;
        header->nHandles = uint16_t(m_handles->peak + 1);
        return QByteArray(m_track->buf, qsizetype(m_track->used));
    }

private:
    EMFTRACK* m_track = nullptr;
    EMFHANDLES* m_handles = nullptr;
};

// A font 10 mm high (100 pixels) selected.
EmfBuilder& withFont(EmfBuilder& emf)
{
    const uint32_t font = emf.handle();
    U_LOGFONT logfont = logfont_set(-100, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    return emf.add(U_EMREXTCREATEFONTINDIRECTW_set(font, reinterpret_cast<const char*>(&logfont), nullptr))
        .add(U_EMRSELECTOBJECT_set(font));
}

// The reference point of a text is its top (the default), baseline or bottom, its left, centre or right.
TEST(EmfReader, TextSitsWhereItsAlignmentPutsIt)
{
    const struct {
        uint32_t align;
        double baselineY;  // the text's reference point is at (100, -100) mm
        double justify;
    } cases[] = {
        {U_TA_TOP | U_TA_LEFT, -108, 0},
        {U_TA_BASELINE | U_TA_CENTER, -100, 0.5},
        {U_TA_BOTTOM | U_TA_RIGHT, -98, 1},
    };
    for (const auto& c : cases) {
        EmfBuilder emf;
        withFont(emf).add(U_EMRSETTEXTALIGN_set(c.align)).text("A", U_POINTL{1000, 1000});
        const plugins::EmfResult r = plugins::readEmf(emf.bytes());
        ASSERT_EQ(r.scene.texts().size(), 1) << c.align;
        const plugins::SceneText& t = r.scene.texts()[0];
        EXPECT_EQ(t.position, QPointF(100, -100)) << c.align;
        EXPECT_NEAR(t.baseline.x(), 100, 1e-9) << c.align;
        EXPECT_NEAR(t.baseline.y(), c.baselineY, 1e-9) << c.align;
        EXPECT_DOUBLE_EQ(t.justify, c.justify) << c.align;
    }
}

// Closed figures are filled with the selected brush and outlined with the pen; a null brush fills nothing.
TEST(EmfReader, BrushesFillClosedFigures)
{
    EmfBuilder emf;
    const uint32_t brush = emf.handle();
    emf.add(U_EMRCREATEBRUSHINDIRECT_set(brush, logbrush_set(U_BS_SOLID, U_COLORREF{0, 0, 255, 0}, 0)))
        .add(U_EMRSELECTOBJECT_set(brush))
        .add(U_EMRRECTANGLE_set(rectl_set(U_POINTL{0, 0}, U_POINTL{100, 100})))
        .add(U_EMRSELECTOBJECT_set(U_NULL_BRUSH))
        .add(U_EMRRECTANGLE_set(rectl_set(U_POINTL{200, 0}, U_POINTL{300, 100})));
    const plugins::EmfResult r = plugins::readEmf(emf.bytes());
    ASSERT_EQ(r.scene.paths().size(), 3);
    EXPECT_TRUE(r.scene.paths()[0].filled);
    EXPECT_EQ(r.scene.paths()[0].colour, qRgb(0, 0, 255));
    EXPECT_FALSE(r.scene.paths()[1].filled);
    EXPECT_FALSE(r.scene.paths()[2].filled);
    EXPECT_EQ(r.scene.paths()[2].points.boundingRect(), QRectF(20, -10, 10, 10));
}

// RESTOREDC -n goes back n saves; the state saved holds the mapping and the pen; isotropic mapping takes
// one scale both ways.
TEST(EmfReader, SavedStatesAndIsotropicMapping)
{
    EmfBuilder emf;
    const uint32_t pen = emf.handle();
    emf.add(U_EMRSAVEDC_set())
        .add(U_EMRSETMAPMODE_set(U_MM_ISOTROPIC))
        .add(U_EMRSETWINDOWEXTEX_set(sizel_set(100, 100)))
        .add(U_EMRSETVIEWPORTEXTEX_set(sizel_set(200, 400)))
        .add(U_EMRPOLYLINE16_set(U_RCL_DEF, 2, std::array<U_POINT16, 2>{{{0, 0}, {100, 100}}}.data()))
        .add(U_EMRSAVEDC_set())
        .add(U_EMRCREATEPEN_set(pen, logpen_set(U_PS_SOLID, U_POINT{5, 5}, U_COLORREF{255, 0, 0, 0})))
        .add(U_EMRSELECTOBJECT_set(pen))
        .add(U_EMRSAVEDC_set())
        .add(U_EMRRESTOREDC_set(-3))
        .add(U_EMRPOLYLINE16_set(U_RCL_DEF, 2, std::array<U_POINT16, 2>{{{0, 0}, {100, 100}}}.data()));
    const plugins::EmfResult r = plugins::readEmf(emf.bytes());
    ASSERT_EQ(r.scene.paths().size(), 2);
    EXPECT_EQ(r.scene.paths()[0].points.last(), QPointF(20, -20));  // twice, both ways
    EXPECT_EQ(r.scene.paths()[1].points.last(), QPointF(10, -10));  // back before the first save
    EXPECT_EQ(r.scene.paths()[1].colour, qRgb(0, 0, 0));
}

// Hostile and damaged metafiles: saves without end keep a bounded stack; a header that lies about its size
// and a file cut short are refused.
TEST(EmfReader, HostileAndDamagedFilesAreBoundedOrRefused)
{
    EmfBuilder deep;
    for (int i = 0; i < 200000; ++i)
        deep.add(U_EMRSAVEDC_set());
    deep.add(U_EMRRESTOREDC_set(-199999))
        .add(U_EMRPOLYLINE16_set(U_RCL_DEF, 2, std::array<U_POINT16, 2>{{{0, 0}, {100, 0}}}.data()));
    EXPECT_EQ(plugins::readEmf(deep.bytes()).scene.paths().size(), 1);

    EmfBuilder good;
    good.add(U_EMRPOLYLINE16_set(U_RCL_DEF, 2, std::array<U_POINT16, 2>{{{0, 0}, {100, 0}}}.data()));
    const QByteArray whole = good.bytes();
    QByteArray lyingHeader = whole;
    const uint32_t tooLarge = uint32_t(whole.size()) + 400;
    std::memcpy(lyingHeader.data() + 4, &tooLarge, 4);  // the header record's size
    QByteArray lyingLength = whole;
    std::memcpy(lyingLength.data() + offsetof(U_EMRHEADER, nBytes), &tooLarge, 4);
    for (const QByteArray& bad : {lyingHeader, lyingLength, whole.left(100), whole.left(whole.size() - 20)})
        EXPECT_THROW(plugins::readEmf(bad), plugins::AcceptError) << bad.size() << " of " << whole.size();
    EXPECT_NO_THROW(plugins::readEmf(whole));
}

TEST(AcceptHelpers, RefusalsSayWhyOnceAndMarkTheContext)
{
    QFile dwg(sandbox("part.dwg"));
    dwg.open(QIODevice::WriteOnly);
    dwg.write("AC1018");
    dwg.close();
    // Named as drawings, neither is a regular file: reading would block or never end.
    const QString fifo = sandbox("pipe.dxf"), zeros = sandbox("zeros.plt");
    QFile::remove(fifo);
    QFile::remove(zeros);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeros));
    const struct {
        std::function<CDrawingDoc*(const QString&, CDiggerContex*)> accept;
        QString path;
        const char* reason;
    } cases[] = {
        {[](const QString& p, CDiggerContex* c) { return CDWGFileAcceptHelper().AcceptFile(p, c); }, dwg.fileName(), "DWG"},
        {[](const QString& p, CDiggerContex* c) { return COVGFileAcceptHelper().AcceptFile(p, c); }, sandbox("x.gxk"), "OSD"},
        {[](const QString& p, CDiggerContex* c) { return CPDFFileAcceptHelper().AcceptFile(p, c); }, sandbox("none.pdf"), ""},
        // 24 blocks each inserting the next twice: 2^23 copies of one line from a file of 25 KB.
        {[](const QString& p, CDiggerContex* c) { return CDWGFileAcceptHelper().AcceptFile(p, c); },
         testkit::sourceDir() + QStringLiteral("/platform/drawkit/tests/fixtures/fanout-24.dxf"), "nested blocks"},
        {[](const QString& p, CDiggerContex* c) { return CDWGFileAcceptHelper().AcceptFile(p, c); }, fifo, "不是普通文件"},
        {[](const QString& p, CDiggerContex* c) { return CPLTFileAcceptHelper().AcceptFile(p, c); }, zeros, "不是普通文件"},
    };
    for (const auto& c : cases) {
        CReport report;
        CDiggerContex context(nullptr, &report);
        EXPECT_EQ(c.accept(c.path, &context), nullptr);
        EXPECT_EQ(context.m_nStatus, kContextFailed);
        ASSERT_EQ(report.GetRecordCount(), 1);
        const CReportRecord record = report.Records()[0];
        EXPECT_EQ(record.code, 2);
        EXPECT_TRUE(record.text.startsWith(c.path + QStringLiteral(":   "))) << record.text.toStdString();
        EXPECT_TRUE(record.text.contains(QString::fromUtf8(c.reason))) << record.text.toStdString();
        EXPECT_EQ(record.userMessage2, c.path);
    }
}

TEST(AcceptHelpers, DwgDrawingsAreReadAndPreviewedLikeDxf)
{
    const QString dwg = testkit::sourceDir() + QStringLiteral("/../shared/samples/dwg/example_2000.dwg");
    if (!QFile::exists(dwg))
        GTEST_SKIP() << "no sample drawings beside the project";
    CReport report;
    CDiggerContex context(nullptr, &report);
    HlSmartPtr<CDrawingDoc> doc = accept(CDWGFileAcceptHelper(), dwg, &context);
    ASSERT_TRUE(doc) << (report.GetRecordCount() ? report.Records()[0].text.toStdString() : "");
    // Its table is not carried: one warning line naming it.
    ASSERT_EQ(report.GetRecordCount(), 1);
    const CReportRecord warning = report.Records()[0];
    EXPECT_EQ(warning.code, 37);
    EXPECT_TRUE(warning.text.startsWith(dwg + QStringLiteral(":   "))) << warning.text.toStdString();
    EXPECT_TRUE(warning.text.contains(QRegularExpression("not carried: .*ACAD_TABLE"))) << warning.text.toStdString();
    EXPECT_EQ(warning.userMessage2, dwg);
    CDWGFilePreview preview;
    EXPECT_TRUE(preview.SetPreviewFile(dwg));
}

// A DWG's active layout shows model space through its view ports as the same drawing saved as DXF does.
TEST(AcceptHelpers, DwgLayoutsShowModelSpaceThroughTheirViewPortsAsTheirTwins)
{
    const QString dwg = testkit::sourceDir() + QStringLiteral("/../shared/samples/dwg/2004/material.dwg");
    if (!QFile::exists(dwg))
        GTEST_SKIP() << "no sample drawings beside the project";
    auto layout = [](const QString& path) {
        const auto db = drawkit::dxf::readFile(path);
        return plugins::paperSpaceScene(*db, plugins::sceneFromDatabase(*db));
    };
    const plugins::Scene converted = layout(dwg), twin = layout(QString(dwg).replace(".dwg", ".dxf"));
    ASSERT_GT(twin.size(), 0);
    EXPECT_EQ(converted.size(), twin.size());
    const QRectF a = converted.bounds(), b = twin.bounds();
    for (const auto& [got, want] : {std::pair{a.left(), b.left()}, {a.top(), b.top()}, {a.right(), b.right()}, {a.bottom(), b.bottom()}})
        EXPECT_NEAR(got, want, 1e-6 * std::max(b.width(), b.height()));
}

// The arrows of the Leader drawings' leaders and multileader are as long as their styles say (0.18 units in
// drawings some 20 units wide): the converter gives the dimension styles and the multileader's own values.
TEST(AcceptHelpers, DwgLeaderArrowsAreTheirStylesSize)
{
    const QString samples = testkit::sourceDir() + QStringLiteral("/../shared/samples/dwg/");
    if (!QDir(samples).exists())
        GTEST_SKIP() << "no sample drawings beside the project";
    for (const char* drawing : {"2000/Leader.dwg", "2004/Leader.dwg", "2007/Leader.dwg", "2010/Leader.dwg"}) {
        const plugins::Scene scene = plugins::sceneFromDatabase(*drawkit::dxf::readFile(samples + drawing));
        int arrows = 0;
        for (const plugins::ScenePath& p : scene.paths()) {
            if (!p.filled)
                continue;
            const QRectF box = p.points.boundingRect();
            EXPECT_LE(std::max(box.width(), box.height()), 0.2) << drawing;  // 0.18 long, its box a little more when turned
            ++arrows;
        }
        EXPECT_GE(arrows, 2) << drawing;  // a leader's and the multileader's
    }
}

// Two hatches whose pattern lines lie a thousandth apart: each is filled solid, and the output pane hears of it
// once, as a warning line.
TEST(AcceptHelpers, PatternsFilledSolidAreOneWarningLine)
{
    QByteArray hatch = "0\nHATCH\n8\n0\n100\nAcDbHatch\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\nUSER\n70\n0\n"
                       "71\n0\n91\n1\n92\n2\n72\n0\n73\n1\n93\n4\n10\n0\n20\n0\n10\n100\n20\n0\n10\n100\n20\n100\n"
                       "10\n0\n20\n100\n97\n0\n75\n0\n76\n1\n52\n0\n41\n1\n77\n0\n78\n1\n53\n0\n43\n0\n44\n0\n"
                       "45\n0\n46\n0.001\n79\n0\n98\n0\n";
    const QString path = sandbox("dense.dxf");
    testkit::writeFile(path, "0\nSECTION\n2\nENTITIES\n" + hatch + hatch + "0\nENDSEC\n0\nEOF\n");
    CReport report;
    CDiggerContex context(nullptr, &report);
    HlSmartPtr<CDrawingDoc> doc = accept(CDWGFileAcceptHelper(), path, &context);
    ASSERT_TRUE(doc);
    ASSERT_EQ(report.GetRecordCount(), 1);
    const CReportRecord warning = report.Records()[0];
    EXPECT_EQ(warning.code, 37);
    EXPECT_TRUE(warning.text.startsWith(path + QStringLiteral(":   "))) << warning.text.toStdString();
    EXPECT_TRUE(warning.text.contains(drawkit::patternTooDenseWarning())) << warning.text.toStdString();
}

// A drawing cut before its end marker is read as far as it goes, and the output pane hears of it once,
// naming the drawing; the whole drawing reads without a word.
TEST(AcceptHelpers, DrawingsCutBeforeTheirEndAreReadWithOneWarningLine)
{
    const QByteArray line = "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n0\n31\n0\n";
    const QByteArray whole = "0\nSECTION\n2\nENTITIES\n" + line + line + "0\nENDSEC\n0\nEOF\n";
    for (const auto& [bytes, warned] : {std::pair{whole, false}, std::pair{whole.left(whole.indexOf("0\nEOF")), true},
                                        std::pair{whole.left(whole.indexOf("0\nENDSEC")), true}}) {
        const QString path = sandbox("cut.dxf");
        testkit::writeFile(path, bytes);
        CReport report;
        CDiggerContex context(nullptr, &report);
        HlSmartPtr<CDrawingDoc> doc = accept(CDWGFileAcceptHelper(), path, &context);
        ASSERT_TRUE(doc);
        ASSERT_EQ(report.GetRecordCount(), warned ? 1 : 0);
        if (warned) {
            EXPECT_EQ(report.Records()[0].code, 37);
            EXPECT_TRUE(report.Records()[0].text.startsWith(path + QStringLiteral(":   ")));
            EXPECT_TRUE(report.Records()[0].text.contains(QStringLiteral("图纸文件不完整")));
        }
    }
}

TEST(AcceptHelpers, TheMeterIsStartedAndStoppedWhetherTheFileReadsOrNot)
{
    struct Meter : CHostAppProgressMeter {
        void Start(const QString&) override { ++depth; }
        void Stop() override { --depth; }
        void MeterProgress() override { ++steps; }
        void SetLimit(int) override {}
        void SetLabel(const QString&) override {}
        int depth = 0, steps = 0;
    } meter;
    CReport report;
    CDiggerContex context(nullptr, &report, &meter);
    EXPECT_TRUE(accept(CPLTFileAcceptHelper(), sample("sample.plt"), &context));
    EXPECT_EQ(meter.steps, 1);
    EXPECT_FALSE(accept(CPLTFileAcceptHelper(), sandbox("missing.plt"), &context));
    EXPECT_EQ(meter.depth, 0);
    EXPECT_EQ(meter.steps, 1);
}

TEST(AcceptHelpers, TheTasksOwnReaderSettingsWin)
{
    CInforProject store;
    ASSERT_EQ(store.Initial(CInforProject::kLastSettings), 0);
    auto* plot = new CPltSettingConfig;
    plot->m_dUnitsPerMm = 20;  // the A4 plot is read twice as large
    store.AddCustomConfigId(CInforDbObjectID(store.AppendInforObject(plot)));
    CDiggerContex context(&store);
    HlSmartPtr<CDrawingDoc> doc = accept(CPLTFileAcceptHelper(), sample("sample.plt"), &context);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetViewPorts().size(), 1);
    EXPECT_EQ(doc->GetViewPorts()[0]->m_strFormName, QStringLiteral("A2"));
    EXPECT_EQ(accept(CPLTFileAcceptHelper(), sample("sample.plt"))->GetViewPorts()[0]->m_strFormName,
              QStringLiteral("A4"));
}

int darkPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

TEST(DrawingWindow, PaintsItsFrameOnlyAtTheGivenPlace)
{
    HlSmartPtr<CDrawingDoc> doc = accept(CDWGFileAcceptHelper(), sample("two-frames.dxf"));
    ASSERT_TRUE(doc);
    QList<HlSmartPtr<CDrawingWindow>> windows;
    doc->CreateDefaultDrawingWindow(windows, 1);
    ASSERT_EQ(windows.size(), 2);
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        windows[0]->Draw(&painter, 50, 40, 1.0, 17, 1, kColourBlackWhite, 0, nullptr);  // 1 px per mm
    }
    // The A3 border runs from (50, 40) to (470, 337); the A4 of the other frame is not drawn.
    EXPECT_GT(darkPixels(image, QRect(50, 40, 420, 2)), 300);
    EXPECT_GT(darkPixels(image, QRect(48, 40, 4, 297)), 200);
    EXPECT_EQ(darkPixels(image, QRect(0, 0, 600, 38)), 0);
    EXPECT_EQ(darkPixels(image, QRect(473, 0, 127, 400)), 0);

    // A cancelled view context paints nothing.
    struct Cancelled : CViewContex {
        bool IsCanceled() const override { return true; }
    } cancelled;
    QImage blank(600, 400, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QPainter painter(&blank);
    windows[0]->Draw(&painter, 50, 40, 1.0, 17, 1, kColourBlackWhite, 0, &cancelled);
    painter.end();
    EXPECT_EQ(darkPixels(blank, blank.rect()), 0);
}

// A task that reads its drawings again for output, counting the reads; `file` stands for the drawing's.
class RereadingTask : public CInforProject {
public:
    HlSmartPtr<CDrawingDoc> ReadDrawingAgain(const QString&, CReport* report) const override
    {
        ++reads;
        CDiggerContex context(nullptr, report);
        return accept(CDWGFileAcceptHelper(), file, &context);
    }
    QString file;
    mutable int reads = 0;
};

// Released, a view port keeps its texts, and the screen's form when asked; output paints it from the
// file read again, once for both windows, and a file gone or without the frame paints nothing and says why.
TEST(DrawingWindow, AReleasedDrawingPaintsFromItsFileReadAgain)
{
    for (const bool keepScreen : {true, false}) {
        SCOPED_TRACE(keepScreen);
        HlSmartPtr<CDrawingDoc> doc = accept(CDWGFileAcceptHelper(), sample("two-frames.dxf"));
        ASSERT_TRUE(doc);
        QList<HlSmartPtr<CDrawingWindow>> windows;
        doc->CreateDefaultDrawingWindow(windows, 1);
        ASSERT_EQ(windows.size(), 2);
        const auto textsOf = [](const CViewPort& viewPort) {
            QStringList texts;
            for (const CDrawingText& t : viewPort.Texts())
                texts << t.text;
            return texts;
        };
        const QStringList texts = textsOf(*windows[0]->GetViewPort());
        ASSERT_FALSE(texts.isEmpty());
        doc->ReleaseDrawing(keepScreen);
        const auto& viewPort = dynamic_cast<const CDWGViewPort&>(*windows[0]->GetViewPort());
        EXPECT_EQ(textsOf(viewPort), texts);
        EXPECT_FALSE(viewPort.HoldsDatabase());
        EXPECT_EQ(viewPort.HoldsDrawing(), keepScreen);

        const auto dark = [&](CViewContex* context) {
            QImage image(600, 400, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            for (const HlSmartPtr<CDrawingWindow>& window : windows)
                window->Draw(&painter, 50, 40, 1.0, 17, 1, kColourBlackWhite, 0, context);
            return darkPixels(image, QRect(50, 40, 420, 2));
        };
        EXPECT_EQ(dark(nullptr) > 300, keepScreen) << "the screen paints what was kept";
        RereadingTask task;
        task.file = sample("two-frames.dxf");
        CDiggerReport report;
        COutputJob job;
        COutputContex output(&task, &report, job);
        EXPECT_GT(dark(&output), 300);
        EXPECT_EQ(task.reads, keepScreen ? 0 : 1);
        EXPECT_EQ(output.m_nStatus, kContextOk);
        if (keepScreen)
            continue;
        // Gone, a pipe in its place, or another drawing without the frame.
        const QString pipe = sandbox("released-pipe.dxf");
        QFile::remove(pipe);
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const struct {
            QString file;
            int code;
        } others[] = {{sample("missing.dxf"), 2}, {pipe, 2}, {sample("rotated-a4.dxf"), 18}};
        for (const auto& other : others) {
            SCOPED_TRACE(other.file.toStdString());
            RereadingTask changed;
            changed.file = other.file;
            CReport said;
            COutputContex failing(&changed, &said, job);
            EXPECT_EQ(dark(&failing), 0);
            EXPECT_EQ(failing.m_nStatus, kContextFailed);
            ASSERT_FALSE(said.Records().isEmpty());
            EXPECT_EQ(said.Records().first().code, other.code);
        }
        QFile::remove(pipe);
    }
}

// Drawings whose files fit in the budget are kept whole (output reads nothing again); the next that does
// not fit is released, and a kept drawing's share comes back when its last view port goes.
TEST(DrawingWindow, DrawingsWithinTheBudgetAreKeptWholeAndGiveItBackWhenGone)
{
    const QString file = sample("two-frames.dxf");
    CWholeDrawings whole(QFileInfo(file).size());
    const auto extracted = [&] {
        HlSmartPtr<CDrawingDoc> doc = accept(CDWGFileAcceptHelper(), file);
        if (doc)
            doc->ReleaseDrawing(false, &whole);
        return doc;
    };
    const auto keptWhole = [](const CDrawingDoc& doc) {
        bool kept = !doc.GetViewPorts().isEmpty();
        for (const HlSmartPtr<CViewPort>& viewPort : doc.GetViewPorts()) {
            const auto& dwg = dynamic_cast<const CDWGViewPort&>(*viewPort);
            kept = kept && dwg.HoldsDatabase() && dwg.HoldsDrawing() && dwg.ReadAgainPath().isEmpty();
        }
        return kept;
    };
    HlSmartPtr<CDrawingDoc> first = extracted();
    ASSERT_TRUE(first);
    EXPECT_TRUE(keptWhole(*first));
    HlSmartPtr<CDrawingDoc> second = extracted();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->GetViewPorts().front()->HoldsDrawing()) << "past the budget: released";
    EXPECT_EQ(second->GetViewPorts().front()->ReadAgainPath(), file);
    HlSmartPtr<CViewPort> kept = first->GetViewPorts().front();
    first = nullptr;
    EXPECT_FALSE(keptWhole(*extracted())) << "a view port of the first still holds its share";
    kept = nullptr;
    EXPECT_TRUE(keptWhole(*extracted()));
}

TEST(Previews, DrawTheWholeFileIntoTheRectangle)
{
    CPLTFilePreview preview;
    ASSERT_TRUE(preview.SetPreviewFile(sample("sample.plt")));
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_TRUE(preview.DrawPreview(&painter, 20, 50, 160, 100));
    painter.end();
    EXPECT_GT(darkPixels(image, QRect(20, 50, 160, 100)), 100);
    EXPECT_EQ(darkPixels(image, QRect(0, 0, 200, 45)), 0);
    EXPECT_FALSE(CDWGFilePreview().SetPreviewFile(sandbox("missing.dxf")));
}

TEST(DWGViewPort, OutputWritesTheFramesDrawingAsDxfThatEzdxfReads)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        GTEST_SKIP() << "outside tool missing: " << python.toStdString();
    HlSmartPtr<CDrawingDoc> doc = accept(CDWGFileAcceptHelper(), sample("two-frames.dxf"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetViewPorts().size(), 2);
    HlSmartPtr<CDWGViewPort> first(doc->GetViewPorts()[0]);
    CReport report;
    CDiggerContex context(nullptr, &report);
    ASSERT_EQ(first->OutputDwg(sandbox("first.dwg"), &context), 0);
    EXPECT_EQ(report.GetRecordCount(), 0);
    ASSERT_TRUE(QFile::exists(sandbox("first.dxf")));  // DWG output writes DXF
    QByteArray out;
    ASSERT_EQ(testkit::runTool(python, {QStringLiteral("-c"),
                                        QStringLiteral("import ezdxf,sys\n"
                                                       "doc = ezdxf.readfile(sys.argv[1])\n"
                                                       "print(' '.join(sorted(e.dxftype() for e in doc.modelspace())))"),
                                        sandbox("first.dxf")}, &out), 0) << out.toStdString();
    // The A3 frame: two polylines, two texts and the circle; the A4's four lines and texts stay out.
    EXPECT_EQ(out.trimmed(), "CIRCLE LWPOLYLINE LWPOLYLINE TEXT TEXT");

    EXPECT_EQ(first->OutputDwg(sandbox("no/such/folder/x.dwg"), &context), -1);
    EXPECT_EQ(context.m_nStatus, kContextFailed);
    ASSERT_EQ(report.GetRecordCount(), 1);
    EXPECT_EQ(report.Records()[0].code, 17);
}

}  // namespace
