#pragma once

#include <QToolButton>

namespace vlx {

// One of a list page's view toggles ("List", "Cards"): flat and checkable,
// its text in the accent colour while its view is the one shown, and again
// in the right colours after a theme change.
class ViewModeButton : public QToolButton {
    Q_OBJECT
public:
    ViewModeButton(const QString& text, const QString& tooltip, QWidget* parent = nullptr);

    void setActive(bool active);

private:
    void restyle();
};

}  // namespace vlx
