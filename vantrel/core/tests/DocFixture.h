#pragma once
// A task document with its layout, output-pane lines recorded, and drawings made as PDF pages.
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/HostWindow.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/VantrelDoc.h"

#include <QStringList>
#include <atomic>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace doctest {

class OutputPane : public CHostMainWindow {
public:
    OutputPane() { SetHostMainWindow(this); }
    ~OutputPane() override { SetHostMainWindow(nullptr); }
    void OutPutMsg(const CReport* report) override;
    void SendMeterMessage(int, long long, const QString&) override { ++meterMessages; }
    // The lines as the pane shows them.
    QStringList lines;
    // A progress meter without a dialog reports to the main window, from the engine's workers too.
    std::atomic<int> meterMessages = 0;
};

// A PDF of the given pages (millimetres, width x height), each a drawing frame.
void WritePdf(const QString& path, const QList<QSizeF>& pages);

class DocFixture : public ::testing::Test {
protected:
    DocFixture();
    QString Pdf(const QString& name, const QList<QSizeF>& pages = {{297, 210}});
    // A drawing document of n view ports added at once through the document (laid out).
    CDrawingDoc* AddDocument(const QString& name, int viewPorts);
    CDrawingWindow* Window(const CInforDbObjectID& id) const;
    QList<CInforDbObjectID>& LayoutList() { return doc.GetQuenmarView()->Model().m_layoutList; }

    QTemporaryDir dir;
    OutputPane pane;
    CVantrelDoc doc;
};

}  // namespace doctest
