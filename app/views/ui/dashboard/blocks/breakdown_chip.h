#pragma once

#include "app/ui_kit/tap_panel.h"

#include <QColor>

#include <functional>
#include <optional>

class QLabel;

namespace vlx {

// One entry of a breakdown as a rounded chip, "<label>: <count>" and a
// chevron; tapping it opens the files behind the entry. A coloured chip
// reads in its colour and semi-bold, a plain one in the primary text colour.
class BreakdownChip : public TapPanel {
    Q_OBJECT
public:
    BreakdownChip(const QString& label, qint64 count, std::function<void()> onTap,
                  std::optional<QColor> colour = std::nullopt, QWidget* parent = nullptr);

    QLabel* textLabel() const { return text_; }

private:
    void restyle();

    std::optional<QColor> colour_;
    QLabel* text_;
};

}  // namespace vlx
