/*
 * Shows the verify state as a toolbar and a scrolling list of cards, and sends filter and run
 * requests back to it. Each changed signal starts a zero-length timer, whose timeout runs
 * showState; that refreshes the toolbar, discards the old cards and calls addCardsInSight for the
 * first batch. Scrolling calls the same method for further batches. The list layout always ends in
 * a stretch, and cardsShown_ counts the cards before it, so clearing and inserting both depend on
 * that order.
 */
#include "app/subtitles/ui/manager/episode_verify_tab.h"

#include "app/core/error_handlers.h"
#include "app/subtitles/manager/episode_verify_state.h"
#include "app/subtitles/ui/manager/episode_verify_card.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace vlx {
namespace {

// Cards are made this many at a time, the next batch when the list nears its end.
constexpr int kVerifyCardBatch = 30;

// A count chip in its role's colours while it counts something, muted at 0.
void paintVerifyChip(QLabel* chip, bool counts, PaletteColour text, PaletteColour background) {
    setChipColours(chip, counts ? std::move(text) : PaletteColour(&AppPalette::textMutedColor),
                   counts ? std::move(background) : PaletteColour(&AppPalette::subtleSurfaceColor));
}

}  // namespace

// The services are stored as a member because every card keeps a reference to them.
EpisodeVerifyTab::EpisodeVerifyTab(EpisodeVerifyState& state, EpisodeFixServices fix, QWidget* parent)
    : QWidget(parent), state_(state), fix_(std::move(fix)) {
    setObjectName(QStringLiteral("episode-verify-tab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(toneLabel(
        QStringLiteral("Checks that each file really is the episode its name claims: the subtitle dialogue is "
                       "compared against episode synopses from your connected media server, and mismatches sort to "
                       "the top."),
        12, TextTone::Secondary, 400, this));

    auto* toolbar = new QFrame(this);
    toolbar->setFrameShape(QFrame::StyledPanel);
    auto* bar = new QHBoxLayout(toolbar);
    filter_ = new QLineEdit(toolbar);
    filter_->setObjectName(QStringLiteral("episode-verify-filter"));
    filter_->setPlaceholderText(QStringLiteral("Filter by show or filename…"));
    connect(filter_, &QLineEdit::textChanged, &state_, &EpisodeVerifyState::setFilter);
    bar->addWidget(filter_, 1);
    verifiedChip_ = toneLabel(QString(), 12, TextTone::Primary, 600, toolbar, false);
    mismatchChip_ = toneLabel(QString(), 12, TextTone::Primary, 600, toolbar, false);
    for (QLabel* chip : {verifiedChip_, mismatchChip_}) {
        chip->setContentsMargins(8, 2, 8, 2);
        bar->addWidget(chip);
    }
    progress_ = toneLabel(QString(), 12, TextTone::Secondary, 400, toolbar, false);
    bar->addWidget(progress_);
    stop_ = secondaryButton(QStringLiteral("Stop"), toolbar);
    connect(stop_, &QPushButton::clicked, &state_, &EpisodeVerifyState::stopRun);
    bar->addWidget(stop_);
    verifyAll_ = secondaryButton(QStringLiteral("Verify all"), toolbar);
    deepAll_ = new PrimaryButton(QStringLiteral("Deep check all"), toolbar);
    // Both buttons start the same verifyVisible run and are enabled under the same condition.
    for (QPushButton* run : {verifyAll_, deepAll_}) {
        connect(run, &QPushButton::clicked, &state_, &EpisodeVerifyState::verifyVisible);
        bar->addWidget(run);
    }
    column->addWidget(toolbar);

    empty_ = toneLabel(QStringLiteral("No TV episodes found."), 13, TextTone::Secondary, 400, this);
    empty_->setAlignment(Qt::AlignCenter);
    column->addWidget(empty_);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("episode-verify-list"));
    scroll_->setWidgetResizable(true);
    auto* list = new QWidget(scroll_);
    cards_ = new QVBoxLayout(list);
    // Keeps a short list at the top. It stays the last item for good: showState clears down to it
    // and new cards go in before it.
    cards_->addStretch();
    scroll_->setWidget(list);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &EpisodeVerifyTab::addCardsInSight);
    column->addWidget(scroll_, 1);

    // Changes come in bursts (a click, a batch of results): one rebuild for all.
    rebuild_.setSingleShot(true);
    // A zero interval fires when control returns to the event loop. Restarting a pending timer
    // does not add a second timeout, so five changes emitted in one handler cause one rebuild.
    rebuild_.setInterval(0);
    connect(&rebuild_, &QTimer::timeout, this, &EpisodeVerifyTab::showState);
    connect(&state_, &EpisodeVerifyState::changed, this, &EpisodeVerifyTab::scheduleShow);
    connect(&state_, &EpisodeVerifyState::runFinished, this, [this](const EpisodeVerifyRunNotice& notice) {
        // A run that finishes while the window is hidden leaves no notice behind, though the cards
        // are still refreshed through the changed signal.
        if (!window()->isVisible()) return;
        NoticeHost::of(this)->show(NoticeSpec{notice.text, nullptr,
                                              notice.warning ? NoticeSeverity::Warning : NoticeSeverity::Success,
                                              false, true});
    });
    connect(&state_, &EpisodeVerifyState::verifyFailed, this, [](const QString& error) {
        reportUncaughtError(QStringLiteral("Episode verification failed: %1").arg(error));
    });
    // Fills the tab directly, since the state may already hold rows and need not emit a change.
    showState();
}

void EpisodeVerifyTab::scheduleShow() {
    rebuild_.start();
}

void EpisodeVerifyTab::showState() {
    const EpisodeVerifyCounts counts = state_.counts();
    verifiedChip_->setText(verifiedChipText(counts.verified));
    paintVerifyChip(verifiedChip_, counts.verified > 0, &AppPalette::successColor, &AppPalette::successBackgroundColor);
    mismatchChip_->setText(mismatchChipText(counts.mismatches));
    paintVerifyChip(mismatchChip_, counts.mismatches > 0, &AppPalette::errorTextColor,
                    &AppPalette::errorBackgroundColor);
    // Being busy is not enough: with a total of 0 there is no count to show, so the progress text
    // and "Stop" stay hidden.
    const bool running = state_.busy() && state_.runTotal() > 0;
    progress_->setVisible(running);
    progress_->setText(QStringLiteral("Verifying %1 of %2…").arg(state_.runDone()).arg(state_.runTotal()));
    stop_->setVisible(running);
    stop_->setEnabled(!state_.stopping());
    verifyAll_->setEnabled(state_.canRunAll());
    deepAll_->setEnabled(state_.canRunAll());

    const bool none = state_.visibleEpisodes().empty();
    empty_->setVisible(none);
    scroll_->setVisible(!none);
    // The cards are made again from the state; those of a click still being
    // handled go once it returns.
    while (cards_->count() > 1) {
        QWidget* card = cards_->takeAt(0)->widget();
        // takeAt() only removes the card from the layout. It remains a child of the list until the
        // deferred deletion, so it is hidden at once to keep it from showing among the new cards.
        card->hide();
        card->deleteLater();
    }
    // Has to be reset before the call below, because a count of 0 is what lets the first batch
    // through regardless of the scroll position.
    cardsShown_ = 0;
    addCardsInSight();
}

void EpisodeVerifyTab::addCardsInSight() {
    const std::vector<LibraryEpisode>& rows = state_.visibleEpisodes();
    QScrollBar* bar = scroll_->verticalScrollBar();
    // Near the end means less than one viewport height left to scroll: with a maximum of 5000, a
    // value of 4500 and a viewport of 600, 500 is below 600 and the next batch is made.
    const bool nearEnd = bar->maximum() - bar->value() < scroll_->viewport()->height();
    if (cardsShown_ > 0 && !nearEnd) return;
    // With 70 rows the count goes 30, 60, 70; after that the limit equals the count and the loop
    // adds nothing.
    const int until = std::min(static_cast<int>(rows.size()), cardsShown_ + kVerifyCardBatch);
    for (; cardsShown_ < until; ++cardsShown_) {
        // The stretch sits at index cardsShown_, so inserting there puts the card after the
        // earlier ones and before the stretch.
        cards_->insertWidget(cardsShown_, new EpisodeVerifyCard(state_, rows[cardsShown_], fix_, this, this));
    }
}

}  // namespace vlx
