#include "app/subtitles/ui/manager/subtitle_manager_page.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <map>

namespace vlx {
namespace {

constexpr int kGroupKeyRole = Qt::UserRole + 1;

NoticeSeverity severityOf(RescanNoticeLevel level) {
    switch (level) {
        case RescanNoticeLevel::error:
            return NoticeSeverity::Error;
        case RescanNoticeLevel::success:
            return NoticeSeverity::Success;
        case RescanNoticeLevel::information:
            break;
    }
    return NoticeSeverity::Info;
}

QString countedLabel(const QString& label, int count) {
    return QStringLiteral("%1 (%2)").arg(label).arg(count);
}

QWidget* twoLineMessage(const QString& first, const QString& second, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->addStretch();
    for (QLabel* line :
         {toneLabel(first, 15, TextTone::Primary, 600, box), toneLabel(second, 12, TextTone::Secondary, 400, box)}) {
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    column->addStretch();
    return box;
}

}  // namespace

SubtitleManagerPage::SubtitleManagerPage(SubtitleManagerServices services, ReviewCardServices cards, QWidget* parent)
    : QWidget(parent), cardServices_(std::move(cards)), state_(new SubtitleManagerState(std::move(services), this)) {
    setObjectName(QStringLiteral("subtitle-manager"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toneLabel(QStringLiteral("Subtitle Manager"), 20, TextTone::Primary, 700, this));

    auto* top = new QHBoxLayout;
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("subtitle-manager-tabs"));
    tabs_->addTab(QStringLiteral("Review queue"));
    tabs_->addTab(QStringLiteral("Audio sync"));
    top->addWidget(tabs_);
    top->addStretch();
    rescan_ = secondaryButton(QStringLiteral("Rescan subtitles"), this);
    rescan_->setObjectName(QStringLiteral("subtitle-manager-rescan"));
    rescan_->setToolTip(QStringLiteral(
        "Scan your library folders for subtitle files that already exist next to a video (externally added or "
        "generated during audio-sync) and mark those items as having a subtitle."));
    top->addWidget(rescan_);
    layout->addLayout(top);

    bodies_ = new QStackedWidget(this);
    bodies_->addWidget(makeReviewTab());
    bodies_->addWidget(makeAudioSyncTab());
    layout->addWidget(bodies_, 1);

    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (!showing_) state_->chooseTab(static_cast<SubtitleManagerTab>(index));
    });
    connect(rescan_, &QPushButton::clicked, state_, &SubtitleManagerState::rescan);
    connect(state_, &SubtitleManagerState::changed, this, &SubtitleManagerPage::showState);
    connect(state_, &SubtitleManagerState::rescanFinished, this, [this](const RescanNotice& notice) {
        if (!isVisible()) return;
        showClosableNotice(this, notice.title, notice.text, severityOf(notice.level));
    });
    showState();
}

QWidget* SubtitleManagerPage::makeReviewTab() {
    auto* tab = new QWidget(this);
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    noReviews_ =
        twoLineMessage(QStringLiteral("No subtitles pending review"),
                       QStringLiteral("Use \"Generate with AI\" to produce subtitles for items in your library"), tab);
    column->addWidget(noReviews_);
    auto* scroll = new QScrollArea(tab);
    reviewList_ = scroll;
    scroll->setObjectName(QStringLiteral("subtitle-review-list"));
    scroll->setWidgetResizable(true);
    auto* cards = new QWidget(scroll);
    cardColumn_ = new QVBoxLayout(cards);
    cardColumn_->addStretch();
    scroll->setWidget(cards);
    column->addWidget(scroll, 1);
    return tab;
}

QWidget* SubtitleManagerPage::makeAudioSyncTab() {
    auto* tab = new QWidget(this);
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    noSyncItems_ = twoLineMessage(QStringLiteral("No library items with subtitles found."),
                                  QStringLiteral("Auto-fetch subtitles first, then return here to align timing."), tab);
    column->addWidget(noSyncItems_);

    syncControls_ = new QWidget(tab);
    auto* controls = new QVBoxLayout(syncControls_);
    controls->setContentsMargins(0, 0, 0, 0);
    syncCount_ = toneLabel(QString(), 13, TextTone::Primary, 600, syncControls_);
    controls->addWidget(syncCount_);
    filter_ = new QLineEdit(syncControls_);
    filter_->setObjectName(QStringLiteral("subtitle-sync-filter"));
    filter_->setFixedWidth(260);
    filter_->setPlaceholderText(QStringLiteral("Filter by name or file"));
    filter_->addAction(appIcon(QStringLiteral("filter")), QLineEdit::LeadingPosition);
    connect(filter_, &QLineEdit::textChanged, state_, &SubtitleManagerState::setSyncFilter);
    controls->addWidget(filter_);
    noMatch_ = toneLabel(QStringLiteral("No subtitles match the filter."), 13, TextTone::Secondary, 400, syncControls_);
    controls->addWidget(noMatch_);
    // A list view paints only the rows in sight, so a large library opens at once.
    syncList_ = new QListWidget(syncControls_);
    syncList_->setObjectName(QStringLiteral("subtitle-sync-list"));
    connect(syncList_, &QListWidget::itemActivated, this, &SubtitleManagerPage::rowActivated);
    controls->addWidget(syncList_, 1);
    column->addWidget(syncControls_, 1);
    return tab;
}

void SubtitleManagerPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    QTimer::singleShot(0, this, [this] { Q_EMIT firstShown(); });
}

void SubtitleManagerPage::showState() {
    const int reviews = static_cast<int>(state_->pendingReviews().size());
    const int items = static_cast<int>(state_->syncItems().size());
    tabs_->setTabText(0, countedLabel(QStringLiteral("Review queue"), reviews));
    tabs_->setTabText(1, countedLabel(QStringLiteral("Audio sync"), items));
    const int selected = static_cast<int>(state_->selectedTab());
    // Showing the state's tab is no pick of the user's.
    showing_ = true;
    tabs_->setCurrentIndex(selected);
    showing_ = false;
    bodies_->setCurrentIndex(selected);
    rescan_->setVisible(state_->canRescan());
    rescan_->setEnabled(!state_->rescanning());
    showReviewCards();
    showSyncList();
}

void SubtitleManagerPage::showReviewCards() {
    const std::vector<SubtitleReviewItem>& reviews = state_->pendingReviews();
    noReviews_->setVisible(reviews.empty());
    std::map<qint64, SubtitleReviewCard*> kept;
    for (const SubtitleReviewItem& item : reviews) kept[item.id] = nullptr;
    for (auto it = cards_.begin(); it != cards_.end();) {
        SubtitleReviewCard* card = it->second;
        if (kept.contains(it->first)) {
            kept[it->first] = card;
            ++it;
            continue;
        }
        it = cards_.erase(it);
        // The queue changes as soon as a decision is stored, before the card
        // that made it has said what came of it: such a card goes after that.
        if (card->running()) {
            connect(card, &SubtitleReviewCard::actionFinished, card, &QObject::deleteLater);
            connect(card, &QObject::destroyed, this,
                    [this] { reviewList_->setVisible(!findChildren<SubtitleReviewCard*>().isEmpty()); });
        } else {
            delete card;
        }
    }
    // Cards of items still waiting are kept, so an action under way on one
    // of them is never torn down by a change elsewhere in the queue.
    int place = 0;
    for (const SubtitleReviewItem& item : reviews) {
        SubtitleReviewCard*& card = kept[item.id];
        if (!card) {
            card = new SubtitleReviewCard(item, cardServices_, this);
            cards_[item.id] = card;
        } else {
            cardColumn_->removeWidget(card);
        }
        cardColumn_->insertWidget(place++, card);
    }
    // A card that is still saying what came of its decision keeps the list shown.
    reviewList_->setVisible(cardColumn_->count() > 1);
}

void SubtitleManagerPage::showSyncList() {
    const int items = static_cast<int>(state_->syncItems().size());
    noSyncItems_->setVisible(items == 0);
    syncControls_->setVisible(items > 0);
    syncCount_->setText(QStringLiteral("%1 items with subtitles").arg(items));
    if (items != loggedSyncItems_) {
        loggedSyncItems_ = items;
        qInfo().noquote() << QStringLiteral("SubtitleManagerPage: \"Audio sync\" lists %1 items").arg(items);
    }
    const std::vector<SyncListRow> rows = state_->visibleSyncRows();
    noMatch_->setVisible(rows.empty());
    syncList_->setVisible(!rows.empty());
    // The rows are remade on every change; the keyboard stays where it was.
    const int current = syncList_->currentRow();
    syncList_->clear();
    for (const SyncListRow& row : rows) {
        auto* entry = new QListWidgetItem(syncList_);
        if (!row.item) {
            entry->setText(QStringLiteral("%1  ·  %2").arg(row.group.label).arg(row.itemsInGroup));
            entry->setData(kGroupKeyRole, row.group.key);
            QFont bold = entry->font();
            bold.setBold(true);
            entry->setFont(bold);
            continue;
        }
        entry->setText(QStringLiteral("    %1\n    %2").arg(row.item->title, row.item->subtitleFileName));
        entry->setToolTip(row.item->subtitlePath);
    }
    if (current >= 0) syncList_->setCurrentRow(std::min(current, syncList_->count() - 1));
}

void SubtitleManagerPage::rowActivated(QListWidgetItem* row) {
    const QString groupKey = row->data(kGroupKeyRole).toString();
    if (!groupKey.isEmpty()) state_->toggleGroupFolded(groupKey);
}

}  // namespace vlx
