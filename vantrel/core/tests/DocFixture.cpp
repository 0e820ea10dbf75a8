/*
 * Builds the task document the tests work on and feeds it with drawings. The constructor registers
 * the classes, then gives the document its layout view and starts it as a new task. Drawings come
 * either as real PDF files in the temporary folder or as documents put together in memory.
 * Messages sent to the main window end up as text lines in the pane, where tests compare them.
 */
#include "DocFixture.h"

#include "platform/framework/OutputLine.h"
#include "platform/framework/ViewPort.h"
#include "vantrel/core/CoreClasses.h"

#include <QPainter>
#include <QPdfWriter>

namespace doctest {

void OutputPane::OutPutMsg(const CReport* report)
{
    for (const CReportRecord& record : report->Records())
        lines.append(FormatOutputLine(record).text);
}

void WritePdf(const QString& path, const QList<QSizeF>& pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(pages.first(), QPageSize::Millimeter));
    writer.setPageMargins({});
    QPainter painter(&writer);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // The size must be set before newPage, as it takes effect with the page begun next.
            // The first page has its size from before the painter started.
            writer.setPageSize(QPageSize(pages[i], QPageSize::Millimeter));
            writer.newPage();
        }
        painter.drawRect(QRect(100, 100, 1000, 1000));
    }
}

DocFixture::DocFixture()
{
    RegisterCoreClasses();
    doc.CreateLayoutView();
    doc.SetTitle(QStringLiteral("任务1"));
    // EXPECT, because gtest's ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(doc.OnNewDocument());
}

QString DocFixture::Pdf(const QString& name, const QList<QSizeF>& pages)
{
    const QString path = dir.filePath(name);
    WritePdf(path, pages);
    return path;
}

CDrawingDoc* DocFixture::AddDocument(const QString& name, int viewPorts)
{
    auto* document = new CDrawingDoc;
    document->SetFileName(dir.filePath(name));
    for (int i = 0; i < viewPorts; ++i) {
        auto* viewPort = new CViewPort;
        viewPort->m_paperSize = {297, 210};
        document->AddViewPort(HlSmartPtr<CViewPort>(viewPort));
    }
    doc.AddDrawingDoc(document, 1);
    return document;
}

CDrawingWindow* DocFixture::Window(const CInforDbObjectID& id) const
{
    // The smart pointer ends with this statement, so the result is good only while the project
    // holds the window.
    return HlSmartPtr<CDrawingWindow>(id.SafeOpenObject(0)).get();
}

}  // namespace doctest
