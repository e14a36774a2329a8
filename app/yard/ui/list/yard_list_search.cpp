/*
 * Ties a search field and two drop-downs to the state's list filter in both directions. User input
 * takes the current filter, changes one field and writes the whole filter back, while
 * filterChanged leads to showFilter(), which copies the values into the controls. The controls are
 * connected only through signals of user action, so that copying does not start another write.
 */
#include "app/yard/ui/list/yard_list_search.h"

#include "app/db/tables/yard_item_words.h"
#include "app/yard/switching_yard_state.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace vlx {

YardListSearch::YardListSearch(SwitchingYardState& state, QWidget* parent)
    : QWidget(parent), state_(state), search_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("yardListSearch"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    search_->setObjectName(QStringLiteral("yardSearch"));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Starting from the current filter keeps the type, status and sort as they were.
        YardListFilter filter = state_.listFilter();
        filter.search = text;
        state_.setListFilter(filter);
    });
    row->addWidget(search_, 1);
    type_ = filterBox(QStringLiteral("yardTypeFilter"),
                      {QStringLiteral("All"), wordText(YardItemType::Tv), wordText(YardItemType::Movie)});
    status_ = filterBox(QStringLiteral("yardStatusFilter"),
                        {QStringLiteral("All"), wordText(YardStatus::Ready), wordText(YardStatus::Review),
                         wordText(YardStatus::Error), wordText(YardStatus::Duplicate), wordText(YardStatus::NoAction)});
    row->addWidget(type_);
    row->addWidget(status_);
    connect(&state_, &SwitchingYardState::filterChanged, this, &YardListSearch::showFilter);
    showFilter();
}

QComboBox* YardListSearch::filterBox(const QString& name, const QStringList& choices) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->addItems(choices);
    // The lambda looks at type_ when it runs, not when it is connected; at this point the member
    // has not been assigned yet.
    connect(box, &QComboBox::activated, this, [this, box] {
        YardListFilter filter = state_.listFilter();
        (box == type_ ? filter.type : filter.status) = box->currentText();
        state_.setListFilter(filter);
    });
    return box;
}

void YardListSearch::showFilter() {
    const YardListFilter filter = state_.listFilter();
    // setText() moves the cursor to the end. Skipping it for equal text lets the user type in the
    // middle of a word without the cursor jumping.
    if (search_->text() != filter.search) search_->setText(filter.search);
    // On a box that is not editable this picks the entry with the same text and does nothing when
    // there is none, so filter values have to match the listed texts.
    type_->setCurrentText(filter.type);
    status_->setCurrentText(filter.status);
}

void YardListSearch::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The width of the whole window decides, not that of this widget: 960 gives the long hint, 959
    // the short one.
    const bool wide = window()->width() >= 960;
    search_->setPlaceholderText(wide ? QStringLiteral("Search original or proposed name...")
                                     : QStringLiteral("Search..."));
}

}  // namespace vlx
