#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace vlx::test {

// Answers the modal dialogs a gate opens, in order, as a person would: each
// step names the dialog it expects and what to do with it. A dialog nobody
// expected is cancelled and noted, so a test never hangs. Every dialog seen
// is kept with the texts of its labels.
class GateDialogAnswerer : public QObject {
public:
    struct Step {
        QString dialog;
        std::function<void(QDialog*)> act;
    };

    GateDialogAnswerer();

    void expect(Step step) { steps_.push_back(std::move(step)); }
    // Types `entry` into the prompt's box and presses Enter.
    void enter(const QString& entry);
    void cancelPrompt();
    void closeLockout();

    bool allAnswered() const { return steps_.empty(); }
    QStringList seen;        // object names, in order
    QStringList texts;       // every label of every dialog seen
    QStringList unexpected;  // dialogs nobody expected

private:
    void look();

    QTimer poll_;
    std::deque<Step> steps_;
};

inline GateDialogAnswerer::GateDialogAnswerer() {
    connect(&poll_, &QTimer::timeout, this, [this] { look(); });
    poll_.start(10);
}

inline void GateDialogAnswerer::enter(const QString& entry) {
    expect({QStringLiteral("credential-prompt"), [entry](QDialog* dialog) {
                auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("credential-secret"));
                QTest::keyClicks(box, entry);
                QTest::keyClick(box, Qt::Key_Return);
            }});
}

inline void GateDialogAnswerer::cancelPrompt() {
    expect({QStringLiteral("credential-prompt"),
            [](QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("credential-cancel"))->click(); }});
}

inline void GateDialogAnswerer::closeLockout() {
    expect({QStringLiteral("lockout-dialog"),
            [](QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("lockout-close"))->click(); }});
}

inline void GateDialogAnswerer::look() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool()) return;
    dialog->setProperty("answered", true);
    seen << dialog->objectName();
    for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
    if (steps_.empty() || steps_.front().dialog != dialog->objectName()) {
        unexpected << dialog->objectName();
        dialog->reject();
        return;
    }
    const Step step = std::move(steps_.front());
    steps_.pop_front();
    step.act(dialog);
}

}  // namespace vlx::test
