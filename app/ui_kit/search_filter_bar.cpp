/*
 * Lays out a search box, an optional filter button and the caller's action widgets in a wrapping
 * row, with an optional widget below. The constructor builds the lasting parts and ends with
 * refreshFilters, which then creates, refreshes or drops the button according to what the filter
 * source returns at each call.
 */
#include "app/ui_kit/search_filter_bar.h"

#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace vlx {

namespace {
constexpr double kSearchWidth = 180;
constexpr int kGap = 6;
constexpr int kLineUnderGap = 4;
}  // namespace

SearchFilterBar::SearchFilterBar(Config config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), row_(new WrappingRowLayout), search_(new QLineEdit(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kLineUnderGap);
    row_->setItemSpacing(kGap);
    row_->setLineSpacing(kGap);
    column->addLayout(row_);
    search_->setObjectName(QStringLiteral("search-filter-bar-search"));
    search_->setPlaceholderText(config_.hint);
    search_->setClearButtonEnabled(true);
    // Connected only when set, since calling an empty std::function throws.
    if (config_.onSearchChanged) connect(search_, &QLineEdit::textChanged, this, config_.onSearchChanged);
    row_->addWidget(search_);
    for (QWidget* action : std::as_const(config_.actions)) row_->addWidget(action);
    if (config_.lineUnder != nullptr) column->addWidget(config_.lineUnder, 0, config_.lineUnderAlignment);
    new RestyleHook(this, [this] { restyle(); });
    refreshFilters();
}

void SearchFilterBar::refreshFilters() {
    const bool offered = config_.filters && !config_.filters().isEmpty();
    if (!offered) {
        // The button may be in the middle of a change it passed on to the
        // screen: it goes once that change has returned.
        if (filterButton_ != nullptr) {
            filterButton_->hide();
            filterButton_->deleteLater();
            // Cleared at once, so filterButton() reports null and a later refresh builds a new
            // button while the old one still awaits deletion.
            filterButton_ = nullptr;
        }
        return;
    }
    if (filterButton_ == nullptr) {
        filterButton_ = new FilterMenuButton(config_.filters, config_.filterButtonKey, this);
        // Index 1 is right after the search box, ahead of the actions, which the constructor has
        // already added.
        row_->insertWidget(1, filterButton_);
        filterButton_->show();
        return;
    }
    filterButton_->refresh();
}

void SearchFilterBar::restyle() {
    search_->setFixedWidth(px(responsiveScaleOf(this).scaleByWidth(kSearchWidth)));
}

}  // namespace vlx
