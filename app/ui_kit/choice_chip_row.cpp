/*
 * Shows a wrapping row of chips and reports taps by position. showChips matches chips_ to the
 * faces by index, rebuilding or reusing the widgets, and stores the handler; a tap goes from the
 * chip through tapped to that handler, which may come straight back into showChips.
 */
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

void ChoiceChipStrip::showChips(const std::vector<ChoiceChipFace>& faces, std::optional<std::size_t> selected,
                                std::function<void(std::size_t)> onTap) {
    onTap_ = std::move(onTap);
    // A tap's handler can lead back here while the tapped chip is still running its callback, so
    // old chips go through deleteLater and not delete.
    if (chips_.size() != faces.size()) {
        for (ToggleChip* chip : chips_) {
            layout_->removeWidget(chip);
            chip->deleteLater();
        }
        chips_.clear();
        for (std::size_t index = 0; index < faces.size(); ++index) {
            // The chip captures its position and not its face, so a chip that is kept still
            // reports correctly after its text changes.
            auto* chip = new ToggleChip(QString(), false, [this, index] { tapped(index); }, this);
            layout_->addWidget(chip);
            chips_.push_back(chip);
        }
    }
    for (std::size_t index = 0; index < faces.size(); ++index) {
        ToggleChip* chip = chips_[index];
        chip->setText(faces[index].text);
        chip->setObjectName(faces[index].key);
        // An empty `selected` equals no index, so every chip is then shown as not chosen.
        chip->setSelected(selected == index);
        chip->setEnabled(static_cast<bool>(onTap_));
    }
}

void ChoiceChipStrip::tapped(std::size_t index) {
    // A copy: the owner's handler usually redraws the row, which replaces onTap_.
    const auto onTap = onTap_;
    if (onTap) onTap(index);
}

void ChoiceChipStrip::restyle() {
    const int spacing = qRound(responsiveScaleOf(this).scaledSpacing(kChipSpacing));
    layout_->setItemSpacing(spacing);
    layout_->setLineSpacing(spacing);
}

}  // namespace vlx
