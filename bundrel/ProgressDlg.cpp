/*
 * Supplies the progress window of a long call, either from an installed factory or as a Qt dialog.
 * The dialog repaints itself as soon as its text or position changes, so progress shows even
 * though the working call does not return to the event loop in between.
 */
#include "bundrel/ProgressDlg.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace bundrel {
namespace {

CProgressDlg::Factory& factory()
{
    // Built on first use, so a factory can be set during static initialisation without depending
    // on the order of source files.
    static CProgressDlg::Factory f;
    return f;
}

// A title-less box centred on the screen: a group with the step text (1000) and a smooth bar (1001).
class QtProgressDlg : public CProgressDlg {
public:
    QtProgressDlg()
    {
        m_dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
        // The widgets made here get the dialog or the group as parent and are deleted with
        // m_dialog; the raw pointers kept to them own nothing.
        auto* group = new QGroupBox(&m_dialog);
        auto* inner = new QVBoxLayout(group);
        m_text = new QLabel(group);
        m_text->setObjectName(QStringLiteral("1000"));
        m_text->setMinimumWidth(360);
        m_bar = new QProgressBar(group);
        m_bar->setObjectName(QStringLiteral("1001"));
        m_bar->setTextVisible(false);
        inner->addWidget(m_text);
        inner->addWidget(m_bar);
        (new QVBoxLayout(&m_dialog))->addWidget(group);
        // The size must be settled before the move, which centres the box by half of its own
        // rectangle.
        m_dialog.adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            m_dialog.move(screen->availableGeometry().center() - m_dialog.rect().center());
        m_dialog.show();
        paint();
    }
    void setText(const QString& text) override
    {
        m_text->setText(text);
        paint();
    }
    void setRange(int lower, int upper) override { m_bar->setRange(lower, upper); }
    void setStep(int step) override { m_step = step; }
    void setPos(int pos) override
    {
        m_bar->setValue(pos);
        paint();
    }
    void stepIt() override { setPos(m_bar->value() + m_step); }

private:
    void paint() { m_dialog.repaint(); }

    QDialog m_dialog;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    int m_step = 10;
};

bool canShowWindows()
{
    // The cast gives null for a plain QCoreApplication as well as for no application, and both
    // mean no window.
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

std::unique_ptr<CProgressDlg> CProgressDlg::create()
{
    // An installed factory is asked before the thread check, so it also works without a
    // QApplication.
    if (factory())
        return factory()();
    if (!canShowWindows())
        return nullptr;
    return std::make_unique<QtProgressDlg>();
}

void CProgressDlg::setFactory(Factory f)
{
    factory() = std::move(f);
}

}  // namespace bundrel
