#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>

class QWidget;

namespace vlx {

// The palette role a screen's text is drawn in.
enum class TextTone { Primary, Secondary, Muted, Accent };

// A plain-text label at a design size and weight in a palette role, kept in
// step with the theme. Wraps unless told otherwise.
QLabel* toneLabel(const QString& text, double size, TextTone tone, int weight = 400, QWidget* parent = nullptr,
                  bool wrap = true);

// The filled accent button of a screen's main action. Return or Space presses
// it while it has the keyboard focus.
class PrimaryButton : public QPushButton {
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& label, QWidget* parent = nullptr);

private:
    void restyle();
};

// A standard button that answers Return as well as Space.
QPushButton* secondaryButton(const QString& label, QWidget* parent = nullptr);

}  // namespace vlx
