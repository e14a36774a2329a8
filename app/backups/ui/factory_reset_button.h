#pragma once

#include <QPushButton>

namespace vlx {

// "Factory reset (clear app data)", its label and icon in the theme's error
// text colour. Pressing it starts the factory reset from the screen that
// holds it, with every option at its default.
class FactoryResetButton : public QPushButton {
    Q_OBJECT
public:
    explicit FactoryResetButton(QWidget* parent = nullptr);

private:
    void restyle();
};

}  // namespace vlx
