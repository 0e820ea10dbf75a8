/*
 * Supplies test doubles, dialog and file helpers, and two fixtures for driving the control without
 * a real host. ControlTest hands the control a RecordingFrame, whose view stores what it is told
 * and counts calls, so that a test can call the control by dispatch id and then read the effects
 * from `frame`. ShownControlView uses the control's own frame and view instead, with a generated
 * process document already open. Dialog tests must queue their action with OnNextDialog before
 * they open the dialog, because a modal dialog blocks the caller.
 */
#pragma once
// A control with a recording inner frame, and OSD process-card fixtures.
#include "pellion/PellionCtrl.h"
#include "pellion/PellionView.h"
#include "platform/osd/tests/OsdTestUtil.h"
#include "platform/testkit/TestEnv.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace pelliontest {

// The view of the recording frame: positions and visibility as a real view keeps them.
class RecordingView : public pellion::CControlView {
public:
    void SetScrollBarsVisible(bool visible) override { scrollBarsVisible = visible; }
    // The comparison serves as the index: 0 is horizontal, 1 is vertical.
    int ScrollPosition(Qt::Orientation axis) const override { return position[axis == Qt::Vertical]; }
    void SetScrollPosition(Qt::Orientation axis, int p) override { position[axis == Qt::Vertical] = p; }
    void Repaint() override { ++repaints; }
    void UpdateOverlay() override {}
    void SetRedrawFlag() override { redraw = true; }
    void ClearButtonDown() override { ++buttonDownCleared; }
    void DrawOverPicture(const std::function<void(QPainter&)>& draw) override
    {
        // Paints straight into the picture instead of waiting for a paint event, so the result can
        // be read as soon as the call returns.
        QPainter painter(&picture);
        draw(painter);
        ++overlays;
    }

    bool scrollBarsVisible = false;
    int position[2] = {0, 0};
    int repaints = 0;
    bool redraw = false;
    int buttonDownCleared = 0;
    int overlays = 0;
    // 400 × 300 is the default 408 × 308 of ControlTest::Show less 4 on each side. QImage leaves
    // new pixels uninitialised, so fill the picture before comparing colours.
    QImage picture{400, 300, QImage::Format_RGB32};
};

class RecordingFrame : public pellion::CControlFrame {
public:
    QWidget* CreateFrameWindow(pellion::CPellionCtrl& control) override
    {
        // Setting `refuse` before the window is created plays a frame that cannot be made.
        if (refuse)
            return nullptr;
        // The control is the parent and so deletes the window; the object name lets a test find
        // it.
        auto* w = new QWidget(&control);
        w->setObjectName("EmbeddedFrame");
        return w;
    }
    pellion::CControlView* View() override { return &view; }
    // Kind 0 stands for having no toolbar, so ChooseToolbarForKind(0) takes it away again.
    bool HasCurrentToolbar() const override { return toolbarKind != 0; }
    bool IsCurrentToolbarVisible() const override { return toolbarShown; }
    void ShowCurrentToolbar(bool show) override { toolbarShown = show; }
    void ChooseToolbarForKind(int kind) override { toolbarKind = kind; }
    void ShowTree(bool show) override { treeShown = show; }
    // Only the pointer is kept: the flag stays the caller's and must outlive its use through
    // treeFlag.
    void SetTreeVisibleFlag(bool* flag) override { treeFlag = flag; }
    void RebuildTree() override { ++treeRebuilds; }
    void SelectCurrentPageNode() override { ++nodeSelections; }
    void PreTranslateMouse(QMouseEvent*) override { ++mouseOffered; }

    RecordingView view;
    bool refuse = false;
    int toolbarKind = 0;
    bool toolbarShown = false;
    bool treeShown = true;
    bool* treeFlag = nullptr;
    int treeRebuilds = 0;
    int nodeSelections = 0;
    int mouseOffered = 0;
};

// Runs `act` on the next modal dialog once it shows; `act` must end it.
inline void OnNextDialog(const std::function<void(QDialog&)>& act)
{
    // The zero timer fires in the event loop that the dialog's own exec starts. `act` is captured
    // by copy because the caller's function object may be gone by then.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog";
            return;
        }
        act(*dialog);
        // Rejecting a dialog that `act` left open lets exec return, so the test fails instead of
        // hanging.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->reject();
        }
    });
}

// Finds a child by its numeric id, which the widgets carry as object name. A missing child is
// recorded as a failure but the test goes on, and null is returned.
template <class T>
T* Child(QObject& parent, int id)
{
    T* w = parent.findChild<T*>(QString::number(id));
    EXPECT_TRUE(w) << id;
    return w;
}

inline void Click(QDialog& d, int id)
{
    Child<QPushButton>(d, id)->click();
}

inline QString writeFile(const QString& path, const QByteArray& bytes)
{
    // Missing parent directories are created first, as opening a file does not create them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed open or a short write gives an empty path, which callers can test for.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

// A drawing of a 100 × 100 square with its diagonal, written by ezdxf (Debian's python3 with python3-ezdxf);
// empty when it cannot be written.
inline QString WriteDxf(const QString& path)
{
    // The path travels as an argument, not inside the script text, so quotes or spaces in it need
    // no escaping.
    const QString script = "import ezdxf,sys\n"
                           "d=ezdxf.new('R2000'); m=d.modelspace()\n"
                           "m.add_lwpolyline([(0,0),(100,0),(100,100),(0,100)], close=True)\n"
                           "m.add_line((0,0),(100,100))\n"
                           "d.saveas(sys.argv[1])\n";
    QByteArray out;
    return testkit::runTool("/usr/bin/python3", {"-c", script, path}, &out) == 0 ? path : QString();
}

// A process document of the given type: cover 1 page, process cards 2, operation cards 3 (pages 1; 2-3; 4-6).
inline QByteArray processCards(const QString& type, bool cover = true, bool process = true, bool operation = true)
{
    // The page count is summed while the parts are added, so the page lines below match the parts
    // chosen. Without the cover there are 5 pages, and the process cards then start at page 1.
    QStringList body{"[总体信息]", "图纸类型=" + type, "源版本号=1", "尺寸数目=0", "[内容]"};
    int pages = 0;
    if (cover) {
        body << "0,0,1,封面";
        pages += 1;
    }
    if (process) {
        body << "0,0,2,过程卡";
        pages += 2;
    }
    if (operation) {
        body << "0,0,3,工序卡";
        pages += 3;
    }
    body << "[页信息]";
    // Page names count from 1: P1 to P6 for a full document.
    for (int p = 1; p <= pages; ++p)
        body << QString("P%1,0,0,200,100#0,0,1,1,").arg(p);
    return osdtest::osdText(body);
}

class ControlTest : public testing::Test {
protected:
    ControlTest()
    {
        auto f = std::make_unique<RecordingFrame>();
        // The raw pointer is taken before the frame moves into the control, which owns it from
        // then on; `frame` is valid only while the control lives.
        frame = f.get();
        control = std::make_unique<pellion::CPellionCtrl>(nullptr, std::move(f));
    }
    // Gives the control a client area and its window, as a host's first show does.
    void Show(int w = 408, int h = 308)
    {
        // The size is set before showing, so the window is created with its final client area.
        control->resize(w, h);
        control->show();
        ASSERT_TRUE(control->IsWindowCreated());
    }
    QString Fixture(const QString& name, const QByteArray& bytes) { return writeFile(dir.filePath(name), bytes); }
    QVariant Call(int dispid, QVariantList args = {})
    {
        QVariant result;
        // 0 is success. A failing call is recorded with its dispatch id, and the test goes on with
        // whatever `result` holds.
        EXPECT_EQ(control->invoke(dispid, args, &result), 0) << dispid;
        return result;
    }
    QVariant Get(int dispid)
    {
        QVariantList none;
        QVariant result;
        // The flag marks this as a property read, where Call uses the default kind of invocation.
        EXPECT_EQ(control->invoke(dispid, none, &result, pellion::CPellionCtrl::PropertyGet), 0) << dispid;
        return result;
    }
    void Put(int dispid, const QVariant& value)
    {
        QVariantList args{value};
        EXPECT_EQ(control->invoke(dispid, args, nullptr, pellion::CPellionCtrl::PropertyPut), 0) << dispid;
    }
    int Page() { return control->Documents().m_baseDoc.m_nCurrentPage; }
    QString LastError() { return Call(48).toString(); }

    // Members are destroyed in reverse order, so the control goes before the directory that holds
    // its files.
    QTemporaryDir dir;
    RecordingFrame* frame = nullptr;
    std::unique_ptr<pellion::CPellionCtrl> control;
};

// A shown control with its own frame and view, a process document opened for markup.
class ShownControlView : public testing::Test {
protected:
    void SetUp() override
    {
        control.resize(500, 400);
        control.show();
        // The document is loaded after the control is shown; an answer other than 1 ends SetUp at
        // once, leaving `view` null.
        ASSERT_EQ(control.LoadOSDFile(writeFile(dir.filePath("card.osd"), processCards("GXK")), ""), 1);
        // The view belongs to the control's widget tree, so the fixture must not delete it.
        view = control.findChild<pellion::CPellionView*>();
        ASSERT_TRUE(view);
    }
    QTemporaryDir dir;
    pellion::CPellionCtrl control;
    pellion::CPellionView* view = nullptr;
};

}  // namespace pelliontest
