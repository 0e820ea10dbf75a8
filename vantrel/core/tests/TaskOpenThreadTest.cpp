// Opening a task reads its drawing files on several threads: what the reopened task holds and what the
// output pane says must be what reading them one after the other gives, in the files' order.
#include "DocFixture.h"

#include "platform/testkit/TestEnv.h"
#include "vantrel/core/EngineTaskFrame.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimer>

using namespace doctest;

namespace {

QString FileNameOf(const CInforDbObjectID& id)
{
    const HlSmartPtr<CDrawingDoc> document(id.SafeOpenObject(0));
    return document ? QFileInfo(document->GetFileName()).fileName() : QStringLiteral("-");
}

}  // namespace

class TaskOpenThreadTest : public DocFixture {
protected:
    // a (two frames), b, a missing c, an unreadable d, and e's record naming b again (as older files may).
    QString SaveTaskOfFiveDrawings()
    {
        for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"})
            EXPECT_EQ(doc.AddDrawing(Pdf(QString::fromLatin1(name), QLatin1String(name) == QLatin1String("a.pdf")
                                                                         ? QList<QSizeF>{{297, 210}, {420, 297}}
                                                                         : QList<QSizeF>{{297, 210}})),
                      2);
        HlSmartPtr<CDrawingDoc>(doc.Project().m_drawingDocs.last().SafeOpenObject(0))->SetFileName(dir.filePath("b.pdf"));
        const QString path = dir.filePath(QStringLiteral("t.vnt"));
        EXPECT_TRUE(doc.SaveDoc(path));
        EXPECT_TRUE(QFile::remove(dir.filePath("c.pdf")));
        testkit::writeFile(dir.filePath("d.pdf"), "%PDF-1.4 cut short");
        return path;
    }
    static QStringList Documents(CVantrelDoc& task)
    {
        QStringList documents;
        for (const CInforDbObjectID& id : task.Project().m_drawingDocs)
            documents << FileNameOf(id);
        return documents;
    }
    // Each laid-out window by its file and view port; "-" for a window without one (it must not be there).
    static QStringList LaidOut(CVantrelDoc& task)
    {
        QStringList laidOut;
        for (const CInforDbObjectID& id : *task.GetLayoutList()) {
            const HlSmartPtr<CDrawingWindow> window(id.SafeOpenObject(0));
            const HlSmartPtr<CViewPort> viewPort = window ? window->GetViewPort() : nullptr;
            laidOut << (viewPort ? QFileInfo(window->GetFileName()).fileName() + u' ' + viewPort->m_strLabel
                                 : QStringLiteral("-"));
        }
        return laidOut;
    }
};

// The later record of b wins, the records come in the files' order and e's windows leave the layout.
TEST_F(TaskOpenThreadTest, ReadsInParallelButReportsAndBindsInFileOrder)
{
    const QString path = SaveTaskOfFiveDrawings();

    const auto read = [](const char* name) {
        return QStringList{QStringLiteral("正在处理文件%1... 加载成功！").arg(name),
                           QStringLiteral("%1:   图纸信息提取成功").arg(name)};
    };
    const auto refused = [this](const char* name, const char* reason) {
        const QString file = dir.filePath(QString::fromLatin1(name));
        return QStringLiteral("E2:%1:   文件打开错误 (%2), CPDFFileAcceptHelper::AcceptFile, %1").arg(file, reason);
    };
    const QStringList expected = read("a.pdf") + read("b.pdf") + QStringList{refused("c.pdf", "无法打开文件")}
                                 + QStringList{refused("d.pdf", "无法解析PDF文件")} + read("b.pdf");
    for (int round = 0; round < 3; ++round) {
        CVantrelDoc reopened;
        reopened.CreateLayoutView();
        pane.lines.clear();
        const int meterMessages = pane.meterMessages.load();
        ASSERT_TRUE(reopened.OnOpenDocument(path));
        EXPECT_EQ(pane.lines, expected);
        EXPECT_EQ(pane.meterMessages.load(), meterMessages) << "the status bar shows no file's progress from a worker";
        EXPECT_EQ(Documents(reopened), (QStringList{"a.pdf", "-", "-", "-", "b.pdf"}));
        QStringList laidOut;
        for (const CInforDbObjectID& id : *reopened.GetLayoutList())
            laidOut << QFileInfo(Window(id)->GetFileName()).fileName();
        EXPECT_EQ(laidOut, (QStringList{"a.pdf", "a.pdf", "b.pdf"}));
        EXPECT_EQ(reopened.Project().m_drawingWindows.size(), 6) << "the task keeps every window";
    }
}

// Read on the engine's workers, the open returns before any drawing is bound and the laid-out windows wait
// outside the layout; once the batch is done the task holds what reading at once gives, unmodified, and
// the output pane has the same refusals.
TEST_F(TaskOpenThreadTest, OnWorkersBindsWhatReadingAtOnceBinds)
{
    const QString path = SaveTaskOfFiveDrawings();
    const auto refusals = [this] {
        QStringList lines = pane.lines.filter(QRegularExpression(QStringLiteral("^[EW]")));
        lines.sort();
        return lines;
    };
    CVantrelDoc atOnce;
    atOnce.CreateLayoutView();
    pane.lines.clear();
    ASSERT_TRUE(atOnce.OnOpenDocument(path));
    const QStringList refusedAtOnce = refusals();
    ASSERT_EQ(refusedAtOnce.size(), 2) << pane.lines.join(u'\n').toStdString();

    CEngineTaskFrame frame;
    ASSERT_TRUE(frame.IsRunning());
    for (int round = 0; round < 3; ++round) {
        CVantrelDoc reopened(&frame);
        frame.AddTaskDocument(&reopened);
        reopened.CreateLayoutView();
        pane.lines.clear();
        ASSERT_TRUE(reopened.OnOpenDocument(path, DrawingReading::OnWorkers));
        EXPECT_EQ(Documents(reopened), QStringList(5, QStringLiteral("-")));
        EXPECT_EQ(LaidOut(reopened), QStringList());
        frame.RunUntilIdle();
        EXPECT_EQ(Documents(reopened), Documents(atOnce));
        EXPECT_EQ(LaidOut(reopened), LaidOut(atOnce));
        EXPECT_EQ(reopened.Project().m_drawingWindows.size(), 6) << "the task keeps every window";
        EXPECT_FALSE(reopened.IsModified());
        EXPECT_FALSE(reopened.GetLayoutModel()->m_sheets.empty()) << "an opened task is arranged";
        EXPECT_EQ(refusals(), refusedAtOnce) << pane.lines.join(u'\n').toStdString();
        reopened.OnCloseDocument();
        frame.RemoveTaskDocument(&reopened);
    }
}

// A cancelled open keeps the drawings that came; the others stay unread and their windows leave the
// layout, so no laid-out window is without its view port.
TEST_F(TaskOpenThreadTest, CancelledOpenOnWorkersKeepsWhatCame)
{
    const QString path = SaveTaskOfFiveDrawings();
    CVantrelDoc atOnce;
    atOnce.CreateLayoutView();
    ASSERT_TRUE(atOnce.OnOpenDocument(path));

    CEngineTaskFrame frame;
    ASSERT_TRUE(frame.IsRunning());
    CVantrelDoc reopened(&frame);
    frame.AddTaskDocument(&reopened);
    reopened.CreateLayoutView();
    ASSERT_TRUE(reopened.OnOpenDocument(path, DrawingReading::OnWorkers));
    frame.StopExtraction(&reopened);
    frame.RunUntilIdle();
    const QStringList laidOut = LaidOut(reopened);
    EXPECT_FALSE(laidOut.contains(QStringLiteral("-")));
    for (const QString& window : laidOut)
        EXPECT_TRUE(LaidOut(atOnce).contains(window)) << window.toStdString();
    EXPECT_EQ(reopened.Project().m_drawingWindows.size(), 6) << "the task keeps every window";
    // Idle once the cancelled batch has ended: nothing of it comes later.
    frame.RunUntilIdle();
    EXPECT_TRUE(frame.TryToDoCommandExclusively()) << "the engine takes the next batch";
    reopened.OnCloseDocument();
    frame.RemoveTaskDocument(&reopened);
}

// The task file is read on a thread of its own: the interface thread runs its timers meanwhile, and the
// task opens whole.
TEST_F(TaskOpenThreadTest, TimersRunWhileTheTaskFileIsRead)
{
    for (int i = 0; i < 300; ++i)
        AddDocument(QStringLiteral("n%1.pdf").arg(i), 2);
    const QString path = dir.filePath(QStringLiteral("large.vnt"));
    ASSERT_TRUE(doc.SaveDoc(path));
    CEngineTaskFrame frame;
    CVantrelDoc reopened(&frame);
    frame.AddTaskDocument(&reopened);
    reopened.CreateLayoutView();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    ASSERT_TRUE(reopened.OnOpenDocument(path, DrawingReading::OnWorkers));
    EXPECT_GT(ticks, 0);
    timer.stop();
    frame.RunUntilIdle();
    EXPECT_EQ(reopened.Project().m_drawingWindows.size(), 600) << "the task keeps every window";
    reopened.OnCloseDocument();
    frame.RemoveTaskDocument(&reopened);
}
