// Opening a task reads its drawing files on several threads: what the reopened task holds and what the
// output pane says must be what reading them one after the other gives, in the files' order.
#include "DocFixture.h"

#include "platform/testkit/TestEnv.h"

#include <QFile>

using namespace doctest;

namespace {

QString FileNameOf(const CInforDbObjectID& id)
{
    const HlSmartPtr<CDrawingDoc> document(id.SafeOpenObject(0));
    return document ? QFileInfo(document->GetFileName()).fileName() : QStringLiteral("-");
}

}  // namespace

class TaskOpenThreadTest : public DocFixture {};

// a (two frames), b, a missing c, an unreadable d, and e's record naming b again (as older files may):
// the later record of b wins, the records come in the files' order and e's windows leave the layout.
TEST_F(TaskOpenThreadTest, ReadsInParallelButReportsAndBindsInFileOrder)
{
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"})
        ASSERT_EQ(doc.AddDrawing(Pdf(QString::fromLatin1(name), QLatin1String(name) == QLatin1String("a.pdf") ? QList<QSizeF>{{297, 210}, {420, 297}}
                                                                             : QList<QSizeF>{{297, 210}})),
                  2);
    HlSmartPtr<CDrawingDoc>(doc.Project().m_drawingDocs.last().SafeOpenObject(0))->SetFileName(dir.filePath("b.pdf"));
    const QString path = dir.filePath(QStringLiteral("t.vnt"));
    ASSERT_TRUE(doc.SaveDoc(path));
    ASSERT_TRUE(QFile::remove(dir.filePath("c.pdf")));
    testkit::writeFile(dir.filePath("d.pdf"), "%PDF-1.4 cut short");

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
        const int meterMessages = pane.meterMessages;
        ASSERT_TRUE(reopened.OnOpenDocument(path));
        EXPECT_EQ(pane.lines, expected);
        EXPECT_EQ(pane.meterMessages, meterMessages) << "the status bar shows no file's progress from a worker";
        QStringList documents;
        for (const CInforDbObjectID& id : reopened.Project().m_drawingDocs)
            documents << FileNameOf(id);
        EXPECT_EQ(documents, (QStringList{"a.pdf", "-", "-", "-", "b.pdf"}));
        QStringList laidOut;
        for (const CInforDbObjectID& id : *reopened.GetLayoutList())
            laidOut << QFileInfo(Window(id)->GetFileName()).fileName();
        EXPECT_EQ(laidOut, (QStringList{"a.pdf", "a.pdf", "b.pdf"}));
        EXPECT_EQ(reopened.Project().m_drawingWindows.size(), 6) << "the task keeps every window";
    }
}
