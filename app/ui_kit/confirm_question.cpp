#include "app/ui_kit/confirm_question.h"

#include "app/ui_kit/list_rows.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace vlx {

namespace {

// A message box sizes itself when it is shown, past any maximum set on it;
// this one then narrows to its cap, its text wrapped to fit.
class CappedMessageBox : public QMessageBox {
public:
    CappedMessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent, QSize cap)
        : QMessageBox(icon, title, text, QMessageBox::NoButton, parent), cap_(cap) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        fitCap();
    }
    // The box sizes itself again at each layout request.
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest) fitCap();
        return handled;
    }

private:
    void fitCap() {
        if (!cap_.isValid() || (width() <= cap_.width() && height() <= cap_.height())) return;
        if (auto* text = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) text->setWordWrap(true);
        const int wide = std::min(width(), cap_.width());
        const int high = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(wide) : height();
        setFixedSize(wide, std::min(high, cap_.height()));
    }

    QSize cap_;
};

// The box of a question with its two buttons; `yes` is the accepting one.
QMessageBox* questionBox(QWidget* parent, const ConfirmQuestion& question, QPushButton*& yes) {
    const QMessageBox::Icon icon =
        question.tone == QuestionTone::warning ? QMessageBox::Warning : QMessageBox::Question;
    auto* box = new CappedMessageBox(icon, question.title, question.text, parent, question.maximumSize);
    if (!question.boxName.isEmpty()) box->setObjectName(question.boxName);
    box->setTextFormat(question.format);
    QPushButton* no = box->addButton(question.cancel, QMessageBox::RejectRole);
    if (question.destructive) {
        // The box answers the click itself; the button's own callback has nothing to do.
        yes = new DangerButton(question.accept, [] {});
        box->addButton(yes, QMessageBox::DestructiveRole);
    } else {
        yes = box->addButton(question.accept, QMessageBox::AcceptRole);
    }
    if (!question.cancelName.isEmpty()) no->setObjectName(question.cancelName);
    if (!question.acceptName.isEmpty()) yes->setObjectName(question.acceptName);
    box->setDefaultButton(question.returnAnswers == QuestionDefault::accept ? yes : no);
    box->setEscapeButton(no);
    if (question.checkBox) {
        auto* check = new QCheckBox(question.checkBox->label, box);
        if (!question.checkBox->name.isEmpty()) check->setObjectName(question.checkBox->name);
        check->setChecked(question.checkBox->checked);
        box->setCheckBox(check);
    }
    return box;
}

}  // namespace

std::optional<bool> askToConfirmWithCheck(QWidget* parent, const ConfirmQuestion& question) {
    // On the heap and watched: a parent deleted while the question is open
    // deletes the box with it, and a box on the stack would be deleted twice.
    QPushButton* yes = nullptr;
    QPointer<QMessageBox> box = questionBox(parent, question, yes);
    box->exec();
    if (!box) return std::nullopt;
    const bool confirmed = box->clickedButton() == yes;
    const bool ticked = box->checkBox() != nullptr && box->checkBox()->isChecked();
    delete box;
    if (!confirmed) return std::nullopt;
    return ticked;
}

bool askToConfirm(QWidget* parent, const ConfirmQuestion& question) {
    return askToConfirmWithCheck(parent, question).has_value();
}

void openConfirmAnswer(QWidget* parent, const ConfirmQuestion& question, std::function<void(bool accepted)> answered) {
    QPushButton* yes = nullptr;
    QMessageBox* box = questionBox(parent, question, yes);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // The parent as the context: a page gone before the answer hears nothing.
    QObject::connect(box, &QMessageBox::finished, parent, [box, yes, answered = std::move(answered)] {
        if (answered) answered(box->clickedButton() == yes);
    });
    box->open();
}

void openConfirmQuestion(QWidget* parent, const ConfirmQuestion& question, std::function<void()> onAccepted) {
    openConfirmAnswer(parent, question, [onAccepted = std::move(onAccepted)](bool accepted) {
        if (accepted && onAccepted) onAccepted();
    });
}

bool askToConfirm(QWidget* parent, const QString& title, const QString& text, const QString& cancel,
                  const QString& accept, Qt::TextFormat format) {
    ConfirmQuestion question;
    question.title = title;
    question.text = text;
    question.cancel = cancel;
    question.accept = accept;
    question.format = format;
    return askToConfirm(parent, question);
}

void showMessage(QWidget* parent, const MessageToRead& message) {
    // On the heap and watched, as a question is.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, message.title, message.text, QMessageBox::NoButton,
                                                parent);
    if (!message.boxName.isEmpty()) box->setObjectName(message.boxName);
    box->setTextFormat(Qt::PlainText);
    box->setEscapeButton(box->addButton(message.close, QMessageBox::AcceptRole));
    box->exec();
    delete box;
}

bool pageStillShown(const QPointer<QWidget>& page) {
    return page && page->isVisible();
}

}  // namespace vlx
