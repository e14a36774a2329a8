#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;

namespace vlx {

// What a number stepper passes on for a typed text: the trimmed text read as
// a whole number and clamped to [minimum, maximum]; nothing for any other text.
std::optional<int> steppedValueFromText(const QString& text, int minimum, int maximum);

// "−", a box with the value, "+". The buttons pass the value one lower or
// higher, the box passes what the user typed once submitted (Enter) or left;
// each clamped to the minimum and 999. A typed text that is no whole number
// puts the value back and passes nothing. The stepper shows the value its
// owner gives it (setValue) and changes nothing on its own.
class NumberStepper : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaximum = 999;

    NumberStepper(int value, int minimum, std::function<void(int)> onChange, QWidget* parent = nullptr);

    void setValue(int value);
    int value() const { return value_; }
    QLineEdit* textBox() const { return box_; }
    QToolButton* minusButton() const { return minus_; }
    QToolButton* plusButton() const { return plus_; }

private:
    void pass(int value);
    void submitText();
    void restyle();

    int value_;
    int minimum_;
    std::function<void(int)> onChange_;
    QToolButton* minus_;
    QLineEdit* box_;
    QToolButton* plus_;
};

}  // namespace vlx
