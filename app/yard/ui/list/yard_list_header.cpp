/*
 * Puts a select-all box and three sort buttons over the list. Clicks go out to the actions or to
 * the state's filter, and what the header displays is read back in refresh(). The header listens
 * to no signal of the model or the state, so refresh() has to be called after the rows, the
 * selection or the sort change; only a click on the box does that here.
 */
#include "app/yard/ui/list/yard_list_header.h"

#include "app/yard/switching_yard_state.h"
#include "app/yard/ui/actions/yard_screen_actions.h"
#include "app/yard/ui/list/yard_list_model.h"
#include "app/yard/ui/list/yard_row_delegate.h"
#include "app/yard/yard_list_frame.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace vlx {

YardListHeader::YardListHeader(SwitchingYardState& state, const YardListModel& rows, YardScreenActions& actions,
                               QWidget* parent)
    : QWidget(parent), state_(state), rows_(rows), actions_(actions), selectAll_(new QCheckBox(this)) {
    setObjectName(QStringLiteral("yardListHeader"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(8);
    selectAll_->setObjectName(QStringLiteral("yardSelectAll"));
    selectAll_->setTristate(true);
    // The left margin of 8 and this width add up to the delegate's kCheckZone, so the box fills
    // the same strip as the check zone of the rows.
    selectAll_->setFixedWidth(YardRowDelegate::kCheckZone - 8);
    // The box shows the state; a click decides from the counts, not from the
    // box's own cycle of states.
    connect(selectAll_, &QCheckBox::clicked, this, [this] {
        const YardListCounts counts = yardListCounts(rows_.shownItems(), rows_.visibleSelection());
        if (selectAllClickClears(counts)) {
            actions_.clearYardSelection();
        } else {
            actions_.selectAllShown();
        }
        // Qt has already moved the box to its next state by the time this handler runs, so the box
        // is set again from the counts.
        refresh();
    });
    layout->addWidget(selectAll_);
    layout->addWidget(addHeader(QStringLiteral("Original name"), QStringLiteral("oldname")), 3);
    layout->addWidget(addHeader(QStringLiteral("Proposed name"), QStringLiteral("newname")), 3);
    layout->addWidget(addHeader(QStringLiteral("Status"), QStringLiteral("status")), 2);
    refresh();
}

QPushButton* YardListHeader::addHeader(const QString& text, const QString& key) {
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("yardSortHeader_") + key);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; font-weight: bold; border: none; }"));
    // The bare title is kept apart because refresh() appends an arrow to the visible text;
    // building on that text would add another arrow each time.
    button->setProperty("headerText", text);
    connect(button, &QPushButton::clicked, this,
            [this, key] { state_.setListFilter(sortedByHeader(state_.listFilter(), key)); });
    headers_.append({button, key});
    return button;
}

void YardListHeader::refresh() {
    const YardListCounts counts = yardListCounts(rows_.shownItems(), rows_.visibleSelection());
    const SelectAllState shown = yardSelectAllState(counts);
    // Setting the state from code does not emit clicked, so this cannot start the select-all
    // handler.
    selectAll_->setCheckState(shown == SelectAllState::All    ? Qt::Checked
                              : shown == SelectAllState::Some ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
    selectAll_->setEnabled(counts.shown > 0);
    selectAll_->setToolTip(selectAllTooltip(counts));
    const YardListFilter filter = state_.listFilter();
    for (const auto& [button, key] : headers_) {
        const QString text = button->property("headerText").toString();
        const QString arrow = filter.ascending ? QStringLiteral(" ↑") : QStringLiteral(" ↓");
        // Sorted by "status" ascending, the third header reads "Status ↑" while the other two show
        // their bare titles.
        button->setText(filter.sortKey == key ? text + arrow : text);
    }
}

}  // namespace vlx
