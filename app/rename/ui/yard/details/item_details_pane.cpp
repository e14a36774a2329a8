#include "app/rename/ui/yard/details/item_details_pane.h"

#include "app/rename/yard/switching_yard_state.h"
#include "app/ui_kit/basic_controls.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

ItemDetailsPane::ItemDetailsPane(const YardScreenServices& services, ItemDetailsActions actions, QWidget* parent)
    : QWidget(parent), services_(services), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("item-details-pane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    column->addWidget(pages_);

    emptyText_ = toneLabel(QStringLiteral("Select an item to view details"), 13, TextTone::Secondary, 400, pages_);
    emptyText_->setObjectName(QStringLiteral("details-empty"));
    emptyText_->setAlignment(Qt::AlignCenter);
    pages_->addWidget(emptyText_);

    notFoundText_ =
        toneLabel(QStringLiteral("Item not found. It may have been removed."), 13, TextTone::Secondary, 400, pages_);
    notFoundText_->setObjectName(QStringLiteral("details-not-found"));
    notFoundText_->setAlignment(Qt::AlignCenter);
    pages_->addWidget(notFoundText_);

    single_ = new QWidget(pages_);
    auto* singleColumn = new QVBoxLayout(single_);
    singleColumn->addWidget(toneLabel(QStringLiteral("File details"), 20, TextTone::Primary, 700, single_));
    fileName_ = toneLabel({}, 12, TextTone::Primary, 400, single_);
    fileName_->setObjectName(QStringLiteral("details-file-name"));
    status_ = toneLabel({}, 12, TextTone::Secondary, 400, single_);
    status_->setObjectName(QStringLiteral("details-status"));
    proposed_ = toneLabel({}, 12, TextTone::Primary, 400, single_);
    proposed_->setObjectName(QStringLiteral("details-proposed-name"));
    singleColumn->addWidget(fileName_);
    singleColumn->addWidget(status_);
    singleColumn->addWidget(proposed_);
    singleColumn->addStretch(1);
    pages_->addWidget(single_);

    multi_ = new QWidget(pages_);
    auto* multiColumn = new QVBoxLayout(multi_);
    multiColumn->addStretch(1);
    multiTitle_ = toneLabel({}, 20, TextTone::Primary, 700, multi_);
    multiTitle_->setObjectName(QStringLiteral("details-multi-title"));
    multiTitle_->setAlignment(Qt::AlignCenter);
    multiColumn->addWidget(multiTitle_);
    multiColumn->addStretch(1);
    pages_->addWidget(multi_);

    connect(&services_.state, &SwitchingYardState::itemsChanged, this, &ItemDetailsPane::rebuild);
    rebuild();
}

void ItemDetailsPane::setSelection(const QList<qint64>& ids) {
    selection_ = ids;
    rebuild();
}

void ItemDetailsPane::rebuild() {
    if (selection_.isEmpty()) {
        pages_->setCurrentWidget(emptyText_);
        return;
    }
    if (selection_.size() > 1) {
        multiTitle_->setText(QString::number(selection_.size()) + QStringLiteral(" items selected"));
        pages_->setCurrentWidget(multi_);
        return;
    }
    const auto items = services_.state.shownItems();
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const MediaItem& item) { return item.id == selection_.front(); });
    if (found == items.end()) {
        pages_->setCurrentWidget(notFoundText_);
        return;
    }
    fileName_->setText(found->fileName);
    status_->setText(found->status);
    proposed_->setText(found->newName.value_or(QString()));
    pages_->setCurrentWidget(single_);
}

}  // namespace vlx
