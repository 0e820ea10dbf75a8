// The layout view offscreen: pixels of its picture where they are the point, mouse and keys as a user
// gives them, the gate through a host that refuses as the frame's gate does.
#include "../../../core/tests/DocFixture.h"
#include "../../../core/tests/RecordingTaskEvents.h"

#include "platform/drawkit/Database.h"
#include "platform/drawkit/DxfWriter.h"
#include "platform/drawkit/Entities.h"
#include "platform/framework/Configs.h"
#include "platform/system/Clock.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/layout/LayoutScreen.h"
#include "vantrel/layout/export/ExportAbort.h"
#include "vantrel/layout/export/ExportStepQueue.h"
#include "vantrel/layout/view/QuenmarView.h"
#include "vantrel/layout/view/QuenmarViewHost.h"
#include "vantrel/layout/view/tests/RecordingEcho.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using doctest::DocFixture;

namespace {

// The frame refuses drawing while the browser engine draws.
struct HostDouble : CQuenmarViewHost {
    // Answers from a flag at once, as the interface demands, so a test switches the gate by
    // setting busy.
    bool MayDrawSheets() override { return !busy; }
    void OnViewActivate(bool activate, QWidget*) override { activations.append(activate); }
    void OnSetPrintPdfOutput() override { ++settingsRequests; }
    CLayoutSelectionEcho* SelectionEcho() override { return &echo; }

    bool busy = false;
    QList<bool> activations;
    int settingsRequests = 0;
    RecordingEcho echo;
};

// Counts the viewport's paints and keeps the rectangle of the last one.
struct PaintSpy : QObject {
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            // The rectangle bounds the whole painted region, so it shows whether a paint covered
            // the viewport or just a strip.
            last = static_cast<QPaintEvent*>(event)->rect();
        }
        // Returning false lets the event go on to the viewport, so counting does not suppress the
        // painting.
        return false;
    }
    int paints = 0;
    QRect last;
};

// The grey around the sheets, compared exactly with pixels of the grabbed picture.
const QColor kGround(160, 160, 160);

// Shows a real view of the fixture's document with a scripted host and checks what a user would
// see or cause. A test usually fills the layout, makes the view, then sends input and grabs the
// viewport. Window rectangles are in logical coordinates of the whole scroll extent, while mouse
// events and grabbed pixels are relative to the viewport, so positions go through Viewport()
// whenever the view may be scrolled. The view lives in the test body and is therefore gone before
// the host and the document.
class QuenmarViewTest : public DocFixture {
protected:
    QuenmarViewTest()
    {
        // The paper is set before any view exists because a view takes its initial zoom from it;
        // this width gives 50%.
        SetPaper(2970, 4200);
        host.echo.layoutList = &doc.GetQuenmarView()->LayoutList();
    }

    // Sizes are in tenths of a millimetre: 2970 is the 297 mm sheet that the pixel tests calculate
    // with.
    void SetPaper(int width, int length)
    {
        const HlSmartPtr<CPrintSettingConfig> print(doc.Project().PrintSettingConfig().SafeOpenObject(1));
        print->m_nPaperMode = 0;
        print->m_nPaperWidth = width;
        print->m_nPaperLength = length;
    }
    std::unique_ptr<CQuenmarView> MakeView(QSize size = {900, 1000})
    {
        auto view = std::make_unique<CQuenmarView>(doc, &host);
        view->resize(size);
        view->show();
        // Lets the pending show, resize and paint events run, so that sizes, scroll ranges and the
        // first picture are settled before a test measures them.
        QApplication::processEvents();
        return view;
    }
    // Pixels per millimetre at the current zoom. At 96 dpi and 50% this is 96 / 25.4 * 0.5, about
    // 1.89, so a 297 mm sheet is 561 pixels wide once truncated.
    static double Scale(const CQuenmarView& view) { return view.logicalDpiX() / 25.4 * view.Zoom(); }
    static QImage Picture(CQuenmarView& view) { return view.viewport()->grab().toImage(); }
    // Takes the scroll position off a logical point: with the vertical bar at 30, logical y 100 is
    // viewport y 70.
    static QPoint Viewport(const CQuenmarView& view, const QPoint& logical)
    {
        return logical - QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    }
    QRect Rect(const CInforDbObjectID& id) const { return Window(id)->GetLogRectOnScreen(); }
    // A PDF drawing of n A4 landscape pages added and laid out; its laid-out windows.
    QList<CInforDbObjectID> AddPages(int n)
    {
        // The page count is part of the file name, so calls with different counts in one test use
        // different files.
        EXPECT_EQ(doc.AddDrawing(Pdf(QStringLiteral("p%1.pdf").arg(n), QList<QSizeF>(n, QSizeF(297, 210)))), 2);
        doc.ReArrange(nullptr);  // a batch's end arranges; adding without a frame does not
        return LayoutList();
    }

    HostDouble host;
};

TEST_F(QuenmarViewTest, AnEmptyLayoutShowsOneCentredPaperWithItsShadow)
{
    const auto view = MakeView();
    const double s = Scale(*view);
    ASSERT_DOUBLE_EQ(view->Zoom(), 0.5);
    // The positions are truncated in the same way as the drawing; rounding them would put the edge
    // checks below off by a pixel. At 96 dpi the top is int(37.8) = 37 and the shadow's offset
    // int(18.9) = 18.
    const int x = int((view->TotalSize().width() - 297 * s) * 0.5), y = int(20 * s);
    const int width = int(297 * s), shadow = int(10 * s);
    const QImage image = Picture(*view);
    EXPECT_EQ(image.pixelColor(x + 3, y + 3), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(x + width - 1, y + 3), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(x + 3, y - 1), kGround) << "the paper's top is trunc(20 s) below the view's top";
    EXPECT_EQ(image.pixelColor(x - 1, y + 3), kGround);
    // One pixel beyond the paper's right edge the ground stays grey until the shadow begins,
    // int(10 s) below the paper's top; the two checks sit on either side of that start.
    EXPECT_EQ(image.pixelColor(x + width + 1, y + shadow + 3), QColor(Qt::black)) << "the shadow";
    EXPECT_EQ(image.pixelColor(x + width + 1, y + shadow - 2), kGround);
}

TEST_F(QuenmarViewTest, ATurnedSheetShowsItsLengthAcrossAndTakesTheTopMarginAtTheLeft)
{
    const CInforDbObjectID id = AddPages(1).first();
    const QMRect window = Window(id)->GetRect();
    auto sheet = std::make_unique<PrintSheet>(210, 297, SheetMargins{}, SheetMargins{});
    sheet->Turn({0, 4, 0, 6, 0, 9, 0, 2});  // left 4, right 6, top 9, bottom 2 once turned
    auto row = std::make_unique<PrintSheetRow>();
    // The row starts at the window's own left and top, so the window lands exactly in the corner
    // of the printable area and its offset from the paper is the margins alone.
    row->m_dLeft = window.left;
    row->m_dTop = window.top;
    row->m_windows = {id};
    sheet->AddRow(std::move(row));
    CLayoutModel& model = doc.GetQuenmarView()->Model();
    const auto view = MakeView();
    model.m_sheets.clear();
    model.m_sheets.push_back(std::move(sheet));
    // Replacing the sheets directly in the model notifies nobody. This call makes the view work
    // out its extent and the window rectangles again, on which everything below relies.
    model.Observer().SheetsChanged();
    const double s = Scale(*view);
    // Uses the view's new total width, since the sheets are centred in it; a width read before the
    // notification could give another origin.
    const QPoint paper = layout::SheetOrigins(model.m_sheets, view->TotalSize().width(), s).first();
    // Each margin is scaled and truncated by itself: at 96 dpi and 50%, 9 mm becomes 17 pixels and
    // 6 mm becomes 11.
    EXPECT_EQ(Rect(id).left(), paper.x() + int(9 * s)) << "the top margin at the left";
    EXPECT_EQ(Rect(id).top(), paper.y() + int(6 * s)) << "the right margin at the top";
    const QImage image = Picture(*view);
    const QPoint across = Viewport(*view, paper + QPoint(int(297 * s) - 2, 2));
    EXPECT_EQ(image.pixelColor(across), QColor(Qt::white)) << "297 mm across";
    // Sampled near the left end of the lower edge, where the shadow does not reach, so the pixel
    // just under the paper is plain ground.
    EXPECT_EQ(image.pixelColor(Viewport(*view, paper + QPoint(2, int(210 * s) + 1))), kGround) << "210 mm down";
    EXPECT_EQ(image.pixelColor(Viewport(*view, paper + QPoint(2, int(210 * s) - 2))), QColor(Qt::white));
}

TEST_F(QuenmarViewTest, InitialZoomFollowsThePaperAndTheSameZoomEntryDoesNotRepaint)
{
    // Widths in tenths of a millimetre: 25 mm starts at 100%, 30 mm at 50% and 420 mm at 30%. With
    // 297 mm also giving 50%, the zoom changes somewhere between 25 and 30 mm and again between
    // 297 and 420 mm.
    for (auto [width, zoom] : {std::pair{250, 1.0}, std::pair{300, 0.5}, std::pair{4200, 0.3}}) {
        SetPaper(width, 4200);
        EXPECT_DOUBLE_EQ(MakeView()->Zoom(), zoom) << width;
    }
    SetPaper(2970, 4200);
    const auto view = MakeView();
    PaintSpy spy;
    view->viewport()->installEventFilter(&spy);
    // The first two entries equal the current zoom, with and without the percent sign; the others
    // are no number and not positive.
    for (const char* same : {"50%", "50", "abc", "0%"})
        view->OnSelectShowScale(QString::fromLatin1(same));
    // Repaints are delivered through the event loop, so the count of zero means something only
    // after the pending events have run.
    QApplication::processEvents();
    EXPECT_EQ(spy.paints, 0);
    view->OnSelectShowScale(QStringLiteral("100%"));
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(view->Zoom(), 1.0);
    EXPECT_GT(spy.paints, 0);
}

TEST_F(QuenmarViewTest, ScrollingWithTheBriefInformationRepaintsTheWholeView)
{
    AddPages(2);
    // The view is kept small so that the sheets do not fit and the bars have room to move.
    const auto view = MakeView({500, 400});
    view->OnBriefInfo();
    PaintSpy spy;
    view->viewport()->installEventFilter(&spy);
    QApplication::processEvents();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 20);
    QApplication::processEvents();
    EXPECT_GT(spy.paints, 0);
    // A plain scroll would uncover a strip of 20 pixels; with the brief information on, the last
    // paint has to span the whole viewport.
    EXPECT_EQ(spy.last, view->viewport()->rect());
}

// A scroll moves the picture and draws only what it uncovers: after scrolls of every kind, what the view
// showed is moved pixel for pixel and what it uncovers is what drawing the view whole shows there (slanted
// lines, circles, turned texts and the brief information crossing the strips' edges). A whole drawing is
// not compared everywhere: lines may round a pixel differently at another scroll position.
TEST_F(QuenmarViewTest, AScrollMovesWhatWasShownAndDrawsWhatItUncovers)
{
    drawkit::Database drawing;
    auto frame = std::make_unique<drawkit::Polyline>();
    frame->vertices = {{0, 0}, {420, 0}, {420, 297}, {0, 297}};
    frame->closed = true;
    drawing.append(std::move(frame));
    // Each pass shifts a line's start right by 9.7 and its end left by 6.1, so the slopes differ
    // from line to line. The first runs from x 10 to 400, the last from 388.3 to 162.1, which puts
    // slanted pixels across any strip a scroll may uncover.
    for (int i = 0; i < 40; ++i) {
        auto line = std::make_unique<drawkit::Line>();
        line->start = {10.0 + i * 9.7, 10, 0};
        line->end = {400.0 - i * 6.1, 285, 0};
        drawing.append(std::move(line));
        auto circle = std::make_unique<drawkit::Circle>();
        circle->centre = {20.0 + i * 9.5, 150.0 + (i % 7) * 13.3, 0};
        circle->radius = 3.3 + i % 5;
        drawing.append(std::move(circle));
        auto text = std::make_unique<drawkit::Text>();
        text->data.text = QStringLiteral("切线 %1").arg(i);
        text->data.position = {15.0 + (i % 8) * 50.3, 20.0 + (i / 8) * 47.7, 0};
        text->data.height = 3.5 + i % 3;
        text->data.rotation = (i % 4) * 0.3;
        drawing.append(std::move(text));
    }
    for (const char* name : {"slanted-1.dxf", "slanted-2.dxf"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        drawkit::dxf::writeFile(drawing, path, 25);
        ASSERT_EQ(doc.AddDrawing(path), 2);
    }
    doc.ReArrange(nullptr);
    const auto view = MakeView({500, 400});
    view->ZoomScale(1.0, 1);
    view->OnBriefInfo();
    QScrollBar* across = view->horizontalScrollBar();
    QScrollBar* down = view->verticalScrollBar();
    // Covers single axes, both axes at once, a move of one pixel, one of 450 that exceeds the
    // view's height of 400, and a large move back that the bar may cut short.
    const struct {
        int dx, dy;
    } scrolls[] = {{0, 37}, {0, 41}, {23, 0}, {-11, 29}, {7, -53}, {0, 1}, {0, 450}, {-600, -3}};
    QImage before = Picture(*view);
    for (const auto& scroll : scrolls) {
        const QPoint from(across->value(), down->value());
        across->setValue(across->value() + scroll.dx);
        down->setValue(down->value() + scroll.dy);
        // The distance really moved, which can be smaller than asked because a scroll bar clamps
        // its value to its range.
        const QPoint by = QPoint(across->value(), down->value()) - from;
        // Must be grabbed before UpdateAllViews, since this is the picture put together from moved
        // and newly drawn parts.
        const QImage shown = Picture(*view);
        doc.UpdateAllViews();
        const QImage whole = Picture(*view);
        int kept = 0, drawn = 0, wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                // After scrolling down by 37, the pixel at y 0 shows what was at y 37. Where y +
                // 37 falls outside the earlier picture, the pixel was uncovered and has to match
                // the whole drawing instead.
                const QPoint was = QPoint(x, y) + by;
                const bool uncovered = !before.rect().contains(was);
                ++(uncovered ? drawn : kept);
                wrong += shown.pixel(x, y) != (uncovered ? whole.pixel(x, y) : before.pixel(was)) ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0) << "after " << scroll.dx << ", " << scroll.dy << ": " << kept << " kept, " << drawn
                            << " drawn";
        // UpdateAllViews has made the view draw itself afresh, so the next scroll moves this
        // picture and not the patched one.
        before = whole;
    }
}

TEST_F(QuenmarViewTest, ABandInvertsThePaperItCrossesEitherWay)
{
    const auto view = MakeView();
    const double s = Scale(*view);
    // Starts 40 pixels inside the paper, so the band's edge runs over plain white and a changed
    // pixel can only come from the band.
    const QPoint corner(int((view->TotalSize().width() - 297 * s) * 0.5) + 40, int(20 * s) + 40);
    for (int direction : {1, -1}) {
        const QPoint start = corner + QPoint(direction < 0 ? 200 : 0, 0);
        const QPoint end = start + QPoint(200 * direction, 150);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(view->viewport(), end);
        // Grabbed while the button is still down, because the band is shown only during the drag.
        const QImage image = Picture(*view);
        int changed = 0;
        // Walks along the band's edge at the height of the press, leaving out the corners. More
        // than 50 of these 199 pixels must differ, so the line need not be solid.
        for (int x = std::min(start.x(), end.x()) + 1; x < std::max(start.x(), end.x()); ++x)
            changed += image.pixelColor(x, start.y()) != QColor(Qt::white) ? 1 : 0;
        EXPECT_GT(changed, 50) << "direction " << direction;
        // Ends the drag, so that the second direction starts without a band on the view.
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, end);
    }
}

TEST_F(QuenmarViewTest, ASelectedWindowShowsItsGripsAfterAFullRepaint)
{
    AddPages(1);
    const CInforDbObjectID id = LayoutList().first();
    const auto view = MakeView();
    // One pixel inside the window's top left corner, where a grip is expected to cover the page.
    const QPoint corner = Viewport(*view, Rect(id).topLeft()) + QPoint(1, 1);
    const QColor before = Picture(*view).pixelColor(corner);
    doc.SelectDrawing({id}, 1, 1, nullptr);
    // Forces the sheets to be drawn again, which shows that the grips are put on top of a new
    // picture and not lost with the old one.
    doc.UpdateAllViews();
    EXPECT_NE(Picture(*view).pixelColor(corner), before);
}

TEST_F(QuenmarViewTest, DragsLeftwardsTakeTouchingWindowsAndRightwardsEnclosedOnes)
{
    AddPages(2);
    const QList<CInforDbObjectID> w = LayoutList();
    const auto view = MakeView({900, 1400});
    const QRect a = Rect(w[0]), b = Rect(w[1]);
    // The windows must lie apart, or a band enclosing the first could touch the second as well.
    ASSERT_FALSE(a.intersects(b));
    auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, Viewport(*view, from));
        QTest::mouseMove(view->viewport(), Viewport(*view, to));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, Viewport(*view, to));
        return doc.GetQuenmarView()->SelectionList();
    };
    // The two points lie just right and just left of both centres, level with one window each, so
    // the band between them crosses both windows and encloses neither. Only the drag direction
    // then separates the two results.
    const QPoint right(std::max(a.center().x(), b.center().x()) + 1, a.center().y());
    const QPoint left(std::min(a.center().x(), b.center().x()) - 1, b.center().y());
    EXPECT_EQ(drag(right, left), w) << "leftwards: both touched";
    EXPECT_TRUE(drag(left, right).isEmpty()) << "rightwards: neither enclosed";
    EXPECT_EQ(drag(a.topLeft() - QPoint(2, 2), a.bottomRight() + QPoint(2, 2)), QList<CInforDbObjectID>{w[0]});
    const QPoint inside = a.center();
    EXPECT_EQ(drag(inside + QPoint(0, 0), inside + QPoint(30, 0)), QList<CInforDbObjectID>{w[0]})
        << "a pure horizontal drag shows no band: the button-up point is clicked";
}

TEST_F(QuenmarViewTest, TheContextMenuFollowsTheSelection)
{
    AddPages(1);
    const auto view = MakeView();
    for (auto [selected, menu] : {std::pair{false, "150"}, std::pair{true, "386"}}) {
        if (selected)
            doc.SelectDrawing({LayoutList().first()}, 1, 1, nullptr);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), view->mapToGlobal(QPoint(10, 10)));
        // Control comes back here while the menu is still open, so the menu must not block in a
        // loop of its own; otherwise the popup could not be examined.
        QApplication::sendEvent(view->viewport(), &event);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->objectName(), QString::fromLatin1(menu));
        const QList<QAction*> actions = popup->actions();
        EXPECT_EQ(actions.last()->objectName(), QStringLiteral("33081"));
        EXPECT_TRUE(std::any_of(actions.cbegin(), actions.cend(), [](QAction* a) { return a->objectName() == "32966"; }))
            << "the split output is reachable";
        // The popup has to be gone before the next round, or the search for the active popup could
        // find this one again.
        popup->close();
        QApplication::processEvents();
    }
    // The commands can be found as descendants of the view by their number and work without an
    // open menu.
    view->findChild<QAction*>(QStringLiteral("33081"))->trigger();
    EXPECT_EQ(host.settingsRequests, 1);
    EXPECT_FALSE(view->findChild<QAction*>(QStringLiteral("1326"))->isEnabled()) << "until its handler is set";
    int disabled = 0;
    view->SetCommand(CQuenmarView::ID_DISABLE_PRINT, [&] { ++disabled; });
    view->findChild<QAction*>(QStringLiteral("1326"))->trigger();
    EXPECT_EQ(disabled, 1);
}

TEST_F(QuenmarViewTest, WhileAnotherThreadDrawsPaintsShowThePreviousPictureAndScrollsAreTakenBack)
{
    // The scripted clock records sleeps, so a wait made through it during a paint or scroll shows
    // up in the list instead of slowing the test.
    sys::ScriptedClock clock;
    const sys::ScopedClock scopedClock(clock);
    const auto view = MakeView({500, 400});
    const QImage blank = Picture(*view);
    // The gate closes before the pages are added, so the view learns of the new sheets but may not
    // draw them yet.
    host.busy = true;
    AddPages(2);
    EXPECT_EQ(Picture(*view), blank) << "nothing drawn while the browser engine draws";
    EXPECT_TRUE(clock.sleeps.empty()) << "a paint never waits";
    const int position = view->verticalScrollBar()->value();
    view->verticalScrollBar()->setValue(position + 30);
    // The view may not draw the strip this scroll would uncover, so it puts the bar back to where
    // it was.
    EXPECT_EQ(view->verticalScrollBar()->value(), position);
    EXPECT_TRUE(clock.sleeps.empty()) << "a scroll never waits for the engines";
    host.busy = false;
    // The pages held back earlier appear with the next paint once the host allows it; no further
    // change of the document is needed.
    EXPECT_NE(Picture(*view), blank);
}

TEST_F(QuenmarViewTest, DontAskAgainInTheRemoveDialogMakesTheNextDeleteRemoveAtOnce)
{
    AddPages(3);
    const auto view = MakeView();
    view->setFocus();
    int dialogs = 0;
    auto answerDialog = [&] {
        // The key press below does not return while the dialog is open, so the answer is queued
        // first and runs inside the dialog's own event loop. In the second round no dialog opens;
        // the timer then finds no modal widget and does nothing.
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++dialogs;
                EXPECT_EQ(dialog->objectName(), QStringLiteral("1319"));
                dialog->findChild<QCheckBox*>(QStringLiteral("1320"))->setChecked(true);
                dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
            }
        });
    };
    for (int i = 0; i < 2; ++i) {
        // The first window is looked up anew in each round because the one before has been
        // removed; two rounds take three pages down to one.
        doc.SelectDrawing({LayoutList().first()}, 1, 1, nullptr);
        answerDialog();
        QTest::keyClick(view.get(), Qt::Key_Delete);
        QApplication::processEvents();
    }
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(LayoutList().size(), 1);
    EXPECT_EQ(RemoveDrawingFlags::s_bNoAskRemoveFromLayout, 1);
    // The flag is static, so leaving it set would silence the question in later tests.
    RemoveDrawingFlags::s_bNoAskRemoveFromLayout = 0;
}

TEST_F(QuenmarViewTest, ActivationTellsTheHostAndTheTasksAutomationObject)
{
    const auto view = MakeView();
    CRecordingTaskEvents events;
    doc.SetAutoTask(&events);
    view->OnActivateView(true);
    view->OnActivateView(false);
    // Without an automation object the third activation reaches the host alone. This also
    // withdraws the pointer to a local object before the test ends.
    doc.SetAutoTask(nullptr);
    view->OnActivateView(true);
    EXPECT_EQ(host.activations, (QList<bool>{true, false, true}));
    EXPECT_EQ(events.log, (QStringList{"Activate", "Deactivate"}));
}

// Records the steps it runs; each reports done through the event loop.
struct SplitStep : CExportStep {
    void Run(CExportStepQueue& queue, int stepType) override
    {
        // Noted before the step reports done, so the list shows which steps have started even
        // while the run goes on.
        ran.append(stepType);
        queue.PostStepDone();
    }
    QList<int> ran;
};

// Split output: the chosen kinds in the order PDF, plot files, DWG, begun before the command returns;
// Cancel or no box queues nothing; the abort flag is clear afterwards either way; refused during a run.
TEST_F(QuenmarViewTest, SplitOutputRunsTheChosenKindsAtOnce)
{
    const auto view = MakeView();
    CExportStepQueue& queue = doc.GetQuenmarView()->ExportQueue();
    SplitStep step;
    // Registered in another order than the expected one, so the order of a run cannot come from
    // the registration.
    for (int type : {kStepPlotFile, kStepDwg, kStepPdf})
        queue.SetStep(type, &step);
    QAction* split = view->findChild<QAction*>(QStringLiteral("32966"));
    ASSERT_NE(split, nullptr);
    // In the last case the box for plot files, 1046, is ticked first and PDF still runs first, so
    // the order of ticking does not count. The first case ticks boxes and then cancels, which must
    // queue nothing.
    const struct {
        const char* name;
        QList<int> ticked;  // check box ids
        bool ok;
        QList<int> steps;
    } cases[] = {
        {"Cancel", {1047, 1048}, false, {}},
        {"no box", {}, true, {}},
        {"PDF and DWG", {1048, 1047}, true, {kStepPdf, kStepDwg}},
        {"all", {1046, 1047, 1048}, true, {kStepPdf, kStepPlotFile, kStepDwg}},
    };
    for (const auto& c : cases) {
        step.ran.clear();
        // Stands for an abort left over from an earlier run; if it stayed set, it could affect the
        // next one. It has to be cleared even when the dialog is cancelled.
        UserAbortFlag() = 1;
        QString opened;
        // Triggering the command does not return until the dialog closes, so the ticking and the
        // closing click are queued beforehand and run in the dialog's event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            opened = dialog->objectName();
            for (int id : c.ticked)
                dialog->findChild<QCheckBox*>(QString::number(id))->setChecked(true);
            dialog->findChild<QPushButton*>(c.ok ? QStringLiteral("1") : QStringLiteral("2"))->click();
        });
        ASSERT_TRUE(split->isEnabled()) << c.name;
        split->trigger();
        EXPECT_EQ(opened, QStringLiteral("393")) << c.name;
        EXPECT_EQ(UserAbortFlag(), 0) << c.name;
        EXPECT_EQ(queue.Steps(), c.steps) << c.name;
        EXPECT_EQ(queue.IsRunActive(), !c.steps.isEmpty()) << c.name;
        // Taking at most one entry gives the first expected step, or an empty list where nothing
        // is queued. Later steps wait for the event loop, which has not run since the dialog
        // closed.
        EXPECT_EQ(step.ran, c.steps.mid(0, 1)) << c.name << ": the first step ran before the command returned";
        EXPECT_FALSE(split->isEnabled() && queue.IsRunActive()) << c.name;
        // Steps report done through the event loop, so the run moves on only while events are
        // processed.
        while (queue.IsRunActive())
            QApplication::processEvents();
        EXPECT_EQ(step.ran, c.steps) << c.name;
        // The command's state is not relied on to follow the run's end by itself; this refresh is
        // what the check at the top of the next round builds on.
        view->UpdateCommandStates();
    }

    // A run of this task (as a scripted step that has not reported done) disables the command.
    queue.SetStep(kStepPdf, nullptr);
    // Never reports done, so the run stays active for as long as the test needs it.
    struct HangingStep : CExportStep {
        void Run(CExportStepQueue&, int) override {}
    } hanging;
    queue.SetStep(kStepLayoutPrint, &hanging);
    queue.OnPrintBegin();
    QApplication::processEvents();
    ASSERT_TRUE(queue.IsRunActive());
    view->UpdateCommandStates();
    EXPECT_FALSE(split->isEnabled());
    view->OnDisassemDrawing();  // a stale trigger opens nothing and keeps the running queue
    EXPECT_EQ(queue.Steps(), QList<int>{kStepLayoutPrint});
    // Reports done in place of the hanging step; without this the loop below would never end.
    queue.PostStepDone();
    while (queue.IsRunActive())
        QApplication::processEvents();
    view->UpdateCommandStates();
    EXPECT_TRUE(split->isEnabled());
}

}  // namespace
