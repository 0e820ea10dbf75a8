// The readers on several threads at once: helpers of their own per worker, and the view ports of one PDF
// (one poppler document behind a lock) used from several threads, the pages of one output job painted on
// several threads. Run under ThreadSanitizer.
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/OutputJob.h"
#include "platform/framework/Progress.h"
#include "platform/plugins/AcceptHelpers.h"
#include "platform/plugins/tests/PlotStyleFixtures.h"
#include "platform/plugins/tests/ReaderTestFiles.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <atomic>
#include <thread>

namespace {

TEST(AcceptHelpers, SeveralWorkersReadAtOnceWithTheirOwnHelpers)
{
    // `files` and `expected` go together by index: expected[i] is the number of view ports in
    // files[i].
    const QStringList files{sample("two-frames.dxf"), sample("title-cn.dxf"), sample("sample.plt"),
                            sample("block-frame.dxf")};
    const QList<int> expected{2, 1, 1, 1};
    std::vector<std::thread> workers;
    std::atomic<int> mismatches{0};
    // `w` is captured by value because the loop changes it while the workers run; the rest is
    // shared by reference and outlives them thanks to the joins below.
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            CDWGFileAcceptHelper dwg;
            CPLTFileAcceptHelper plt;
            for (int round = 0; round < 5; ++round)
                for (int i = 0; i < files.size(); ++i) {
                    // Each worker starts at a different file: worker 0 reads 0, 1, 2, 3 and worker
                    // 1 reads 1, 2, 3, 0. So different files are likely to be in reading at the
                    // same moment, yet each worker covers all four in a round.
                    const int f = (i + w) % files.size();
                    // The cast gives both branches the base type; the two helper classes alone
                    // have no common type for the conditional.
                    CFileAcceptHelper& helper = files[f].endsWith(QLatin1String(".plt"))
                                                    ? static_cast<CFileAcceptHelper&>(plt) : dwg;
                    HlSmartPtr<CDrawingDoc> doc(helper.AcceptFile(files[f], nullptr));
                    // A refused file gives a null document and counts as a mismatch too. Workers
                    // only count; the one check comes after the joins.
                    if (!doc || doc->GetViewPorts().size() != expected[f])
                        ++mismatches;
                }
        });
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(AcceptHelpers, ViewPortsOfOnePdfAreUsedFromSeveralThreads)
{
    const QString path = sandbox("two-pages.pdf");
    {
        // The inner block ends the painter and then the writer, which completes the PDF before it
        // is opened for reading.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 12));
        painter.drawText(600, 600, QStringLiteral("图号 P-01"));
        writer.newPage();
        painter.drawText(600, 600, QStringLiteral("图号 P-02"));
    }
    HlSmartPtr<CDrawingDoc> doc = accept(CPDFFileAcceptHelper(), path);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetViewPorts().size(), 2);
    std::atomic<int> found{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Threads 0 and 1 read the texts of pages 1 and 2 while threads 2 and 3 paint the same
            // two pages, so each view port is used in both ways at once.
            const CViewPort& viewPort = *doc->GetViewPorts()[t % 2];
            for (int round = 0; round < 3; ++round) {
                if (t < 2) {
                    // The whole text must equal the number, though the page holds it after a label
                    // in one string: the reader has to deliver the words separately.
                    for (const CDrawingText& text : viewPort.Texts())
                        found += text.text == (t == 0 ? QStringLiteral("P-01") : QStringLiteral("P-02"));
                } else {
                    QImage image(210, 297, QImage::Format_RGB32);
                    image.fill(Qt::white);
                    QPainter painter(&image);
                    // Flips the y axis, as drawings count millimetres upwards and images rows
                    // downwards: y 297 goes to row 0, y 0 to row 297.
                    viewPort.Paint(painter, QTransform(1, 0, 0, -1, 0, 297), CPaintOptions{});
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    // Two reading threads, three rounds, one match in each: 6. A text lost or doubled under
    // contention changes the sum.
    EXPECT_EQ(found, 6);
}

// Pages of one job on several threads: the table is looked for once, a missing one warned about once.
TEST(DWGViewPort, PagesOfOneJobPaintOnSeveralThreads)
{
    if (!QFile::exists(plotstyles::kPython))
        GTEST_SKIP() << "outside tool missing: " << plotstyles::kPython.toStdString();
    const QString tables = sandbox("threads/tables");
    ASSERT_TRUE(plotstyles::writeFixtures(sandbox("threads"), tables));
    HlSmartPtr<CDrawingDoc> doc = accept(CDWGFileAcceptHelper(), sandbox("threads/colours.dxf"));
    ASSERT_TRUE(doc);
    CInforProject store;
    ASSERT_EQ(store.Initial(CInforProject::kLastSettings), 0);
    auto* settings = new CDwgSettingConfig;
    store.AddCustomConfigId(CInforDbObjectID(store.AppendInforObject(settings)));
    const CViewPort& viewPort = *doc->GetViewPorts()[0];
    for (const QString& table : {tables + "/mono.ctb", tables + "/missing.ctb"}) {
        // Changed only between rounds, when all painting threads have been joined, as they read it
        // through the store.
        settings->m_strPlotStyleFile = table;
        // One report and one job for all four threads of a round. With a job for each thread, the
        // missing table could be warned about four times instead of once.
        CReport report;
        COutputJob job;
        std::atomic<int> black{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                QImage image(210, 297, QImage::Format_RGB32);  // 1 px per mm
                image.fill(Qt::white);
                // Each thread has its own context, image and painter; the store, the report, the
                // job and the view port are shared.
                COutputContex context(&store, &report, job);
                QPainter painter(&image);
                viewPort.Paint(painter, QTransform(1, 0, 0, -1, 0, 297), CPaintOptions{1, 1, kColourFull, 0, &context});
                // Painting has to be finished before the pixel is read from the image.
                painter.end();
                // The line at y 200 lies in row 97. The mask drops the alpha byte, which is FF in
                // an RGB32 image and would keep the value from ever being 0.
                black += (image.pixel(100, 297 - 200) & 0xFFFFFF) == 0;  // the red line
            });
        for (std::thread& t : threads)
            t.join();
        const bool found = table.endsWith(QLatin1String("mono.ctb"));
        // With mono.ctb all four threads find the line black. With the missing table it keeps its
        // red, so none count it, and the report holds a single warning.
        EXPECT_EQ(black, found ? 4 : 0);
        EXPECT_EQ(report.GetRecordCount(), found ? 0 : 1);
    }
}

}  // namespace
