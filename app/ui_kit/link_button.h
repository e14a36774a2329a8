#pragma once

#include <QPushButton>

namespace vlx {

// A text-only button in the accent colour, the way lists offer small actions
// ("Select all", "Show more"); muted while disabled.
class LinkButton : public QPushButton {
    Q_OBJECT
public:
    explicit LinkButton(const QString& label, QWidget* parent = nullptr, double size = 12);

private:
    void restyle();

    double size_;
};

}  // namespace vlx
