#include "app/ui_kit/choice_chip_row.h"

#include "app/ui_kit/list_rows.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"

namespace vlx {

namespace {
constexpr double kChipSpacing = 8;
}  // namespace

QString choiceChipText(const QString& label, std::optional<int> count) {
    return count ? label + QStringLiteral(" (%1)").arg(*count) : label;
}

ChoiceChipStrip::ChoiceChipStrip(QWidget* parent) : QWidget(parent), layout_(new WrappingRowLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    new RestyleHook(this, [this] { restyle(); });
    restyle();
}

void ChoiceChipStrip::showChips(const std::vector<QString>& texts, std::optional<std::size_t> selected,
                                std::function<void(std::size_t)> onTap) {
    for (ToggleChip* chip : chips_) {
        layout_->removeWidget(chip);
        chip->deleteLater();
    }
    chips_.clear();
    for (std::size_t index = 0; index < texts.size(); ++index) {
        std::function<void()> pressed;
        if (onTap) pressed = [onTap, index] { onTap(index); };
        auto* chip = new ToggleChip(texts[index], selected == index, std::move(pressed), this);
        layout_->addWidget(chip);
        chips_.push_back(chip);
    }
}

void ChoiceChipStrip::restyle() {
    const int spacing = qRound(responsiveScaleOf(this).scaledSpacing(kChipSpacing));
    layout_->setItemSpacing(spacing);
    layout_->setLineSpacing(spacing);
}

}  // namespace vlx
