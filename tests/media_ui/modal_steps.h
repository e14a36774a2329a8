#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

namespace vlx::test {

// Answers the modal dialogs a screen opens, one step per dialog, in order;
// a dialog other than the expected one is rejected (and its step used up).
class ModalSteps {
public:
    struct Step {
        QString dialog;                     // its object name
        std::function<void(QWidget*)> act;  // what the user does there
    };
    explicit ModalSteps(std::deque<Step> steps) : steps_(std::move(steps)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(20);
    }
    bool done() const { return steps_.empty(); }
    QStringList seen;

private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == last_ || steps_.empty()) return;
        last_ = modal;
        seen << modal->objectName();
        const Step step = steps_.front();
        steps_.pop_front();
        if (modal->objectName() != step.dialog) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            return;
        }
        // Acted on after this poll returns: a dialog the step opens runs
        // its own loop, in which this poll must go on.
        QTimer::singleShot(0, modal, [modal, act = step.act] { act(modal); });
    }

    std::deque<Step> steps_;
    QTimer poll_;
    QPointer<QWidget> last_;
};

}  // namespace vlx::test
