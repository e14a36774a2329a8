#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <Qt>

#include <functional>
#include <optional>

class QWidget;

namespace vlx {

enum class QuestionTone { question, warning };

// Which answer Return gives. Cancel unless the screen's own flow makes the
// accepting answer the expected one (and then it is never a loss of data).
enum class QuestionDefault { cancel, accept };

// A checkbox under a question's text, for a choice that goes with the answer.
struct QuestionCheckBox {
    QString label;
    bool checked = false;
    QString name;  // for tests and walkthroughs; empty for none
};

struct ConfirmQuestion {
    QString title;
    QString text;
    QString cancel = QStringLiteral("Cancel");
    QString accept;
    QuestionTone tone = QuestionTone::question;
    QuestionDefault returnAnswers = QuestionDefault::cancel;
    // The accepting button is a danger button in the destructive place (a delete, a removal).
    bool destructive = false;
    Qt::TextFormat format = Qt::PlainText;
    // Names tests and walkthroughs find the box and its buttons by; empty for none.
    QString boxName;
    QString cancelName;
    QString acceptName;
    QSize maximumSize;
    std::optional<QuestionCheckBox> checkBox;
};

// A question the user answers with one of two buttons; Escape and closing the
// dialog any other way answer "cancel". True only for "accept", and never when
// the parent went away while the question was open.
bool askToConfirm(QWidget* parent, const ConfirmQuestion& question);

// The same question without waiting for it: shown window-modal over `parent`,
// `onAccepted` runs once it is accepted and never when `parent` went away first.
void openConfirmQuestion(QWidget* parent, const ConfirmQuestion& question, std::function<void()> onAccepted);
// The same for a caller that must hear "cancel" too: `answered` runs once with
// whether it was accepted, and never when `parent` went away first.
void openConfirmAnswer(QWidget* parent, const ConfirmQuestion& question, std::function<void(bool accepted)> answered);

// A question with its checkbox: none unless accepted, else whether the box
// was ticked then (false for a question without one).
std::optional<bool> askToConfirmWithCheck(QWidget* parent, const ConfirmQuestion& question);

bool askToConfirm(QWidget* parent, const QString& title, const QString& text, const QString& cancel,
                  const QString& accept, Qt::TextFormat format = Qt::PlainText);

// A message the user reads and closes with its one button.
struct MessageToRead {
    QString title;
    QString text;
    QString close = QStringLiteral("Close");
    QString boxName;  // for tests and walkthroughs; empty for none
};

// Shows the message in plain text and waits until it is closed.
void showMessage(QWidget* parent, const MessageToRead& message);

// Whether the page that asked is still there and shown, so that an answer
// that arrives later is worth acting on.
bool pageStillShown(const QPointer<QWidget>& page);

}  // namespace vlx
