#pragma once
// Answers the program's modal dialogs and questions as they open, the way a person at the screen would:
// a handler sees each new one; one still open at the next look is cancelled, then hidden.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace apptest {

class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(std::function<void(QWidget&)> onModal) : m_onModal(std::move(onModal))
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] { Look(); });
        m_timer.start();
    }

    // Cancel: Esc's answer.
    static void Dismiss(QWidget& modal)
    {
        if (auto* dialog = qobject_cast<QDialog*>(&modal))
            dialog->reject();
        else
            modal.close();
    }
    // A question takes the button's code (QMessageBox::Yes ...), a dialog QDialog::Accepted or Rejected.
    static void Answer(QWidget& modal, int answer)
    {
        if (auto* box = qobject_cast<QMessageBox*>(&modal); box && answer != QDialog::Rejected)
            box->done(answer);
        else if (auto* dialog = qobject_cast<QDialog*>(&modal); dialog && answer == QDialog::Accepted)
            dialog->accept();
        else
            Dismiss(modal);
    }

private:
    // The answer runs from the event loop, not inside this timer's signal: a dialog the answer opens (a
    // question from OK) is then looked at by the timer too.
    void Look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || m_queued)
            return;
        m_queued = true;
        QMetaObject::invokeMethod(this, [this, target = QPointer<QWidget>(modal)] {
            m_queued = false;
            if (!target || target != QApplication::activeModalWidget())
                return;
            if (target != m_last) {
                m_last = target;
                m_looks = 0;
                m_onModal(*target);
            } else if (++m_looks == 1) {
                Dismiss(*target);
            } else {
                target->hide();
            }
        }, Qt::QueuedConnection);
    }

    std::function<void(QWidget&)> m_onModal;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    int m_looks = 0;
    bool m_queued = false;
};

}  // namespace apptest
