#pragma once

#include "app/ui_kit/tap_panel.h"

#include <functional>

class QLabel;

namespace vlx {

// One choice of the audio balance sensitivity picker: its title over a short
// description. The selected card is tinted and bordered in the accent
// colour. The whole card answers a click, and Space or Return once it has the
// keyboard.
class SensitivityOptionCard : public TapPanel {
    Q_OBJECT
public:
    SensitivityOptionCard(const QString& title, const QString& description, bool selected,
                          std::function<void()> onTap, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

private:
    void restyle();

    bool selected_;
};

}  // namespace vlx
