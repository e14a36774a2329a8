/*
 * Builds the Subtitle Manager screen and keeps it in step with its `SubtitleManagerState`. Control
 * runs in a circle: tab picks and the rescan button call the state, its `changed` signal runs
 * `showState`, and that redraws the tab counts, the FFmpeg banner, the review cards and the sync
 * tab. Review cards are matched to the queue by item id rather than rebuilt, so a card with an
 * action under way survives a redraw. Requests for generation are taken from the state one event
 * loop turn later, and only while the screen is visible.
 */
#include "app/subtitles/ui/manager/subtitle_manager_page.h"

#include "app/subtitles/ui/manager/batch_sync_check_tab.h"
#include "app/subtitles/ui/manager/episode_verify_tab.h"
#include "app/subtitles/ui/manager/model_missing_banner.h"
#include "app/subtitles/ui/manager/speech_guard_banner.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <map>

namespace vlx {
namespace {

// `information` leaves the switch and shares the final return, so a value outside the listed ones
// is shown as Info as well.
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

// "Audio sync" with 12 gives "Audio sync (12)". The label is filled in first and the count is then
// put into the result, so a label must hold no place marker of its own, such as %2.
QString countedLabel(const QString& label, int count) {
    return QStringLiteral("%1 (%2)").arg(label).arg(count);
}

// The stretches above and below the two lines share the spare height, which keeps the message in
// the middle of the tab.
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

// The banner shown while FFmpeg is missing. Its download button installs the
// signed tools where the build can fetch them, and says what to do otherwise;
// while the install runs it says how it goes, with a ring in place of the button.
QWidget* ffmpegRequiredBanner(QWidget* parent, SubtitleSyncActions& sync) {
    auto* banner = new QFrame(parent);
    banner->setObjectName(QStringLiteral("ffmpeg-required-banner"));
    banner->setFrameShape(QFrame::StyledPanel);
    auto* line = new QHBoxLayout(banner);
    auto* text = new QVBoxLayout;
    text->addWidget(toneLabel(QStringLiteral("FFmpeg required"), 14, TextTone::Primary, 600, banner));
    // A build that cannot fetch the tools says how to get them instead of offering a download.
    const QString missing =
        sync.canInstallFfmpeg()
            ? QStringLiteral(
                  "Subtitle generation and audio-sync need FFmpeg/ffprobe, which isn't installed yet. "
                  "Download it now to enable Analyze.")
            : QStringLiteral(
                  "Subtitle generation and audio-sync need FFmpeg/ffprobe, which isn't installed yet. "
                  "Install the \"ffmpeg\" package with your system's package manager, then come back.");
    // The text starts as `missing`, and the handler of `changed` below goes back to the same
    // string whenever no install is running, so a failed install leaves the original advice in
    // place.
    QLabel* words = toneLabel(missing, 12, TextTone::Secondary, 400, banner);
    words->setObjectName(QStringLiteral("ffmpeg-required-text"));
    words->setWordWrap(true);
    text->addWidget(words);
    line->addLayout(text, 1);
    auto* ring = new ProgressRing(16, 2.0, banner);
    ring->setObjectName(QStringLiteral("ffmpeg-install-ring"));
    ring->hide();
    line->addWidget(ring);
    auto* download = new PrimaryButton(QStringLiteral("Download FFmpeg"), banner);
    download->setIcon(appIcon(QStringLiteral("download")));
    download->setObjectName(QStringLiteral("download-ffmpeg"));
    download->setEnabled(sync.canInstallFfmpeg());
    if (!sync.canInstallFfmpeg()) {
        download->setToolTip(
            QStringLiteral("This build cannot fetch signed tools: install the ffmpeg package of "
                           "your system."));
    }
    // The sync actions are the context object as well as the captured reference, so the connection
    // ends with them and a click cannot reach them once they are destroyed.
    QObject::connect(download, &QPushButton::clicked, &sync, [&sync] { sync.installFfmpeg(); });
    // The banner is the context object because the captured label, ring and button are its
    // children: the handler stops when they go. It only swaps the text and the button for the ring
    // and back; whether the banner itself is shown is decided in `showState`.
    QObject::connect(&sync, &SubtitleSyncActions::changed, banner, [words, ring, download, missing, &sync] {
        const bool installing = sync.installingFfmpeg();
        words->setText(installing ? QStringLiteral("Installing FFmpeg… ") + sync.ffmpegInstallStatus() : missing);
        ring->setVisible(installing);
        download->setVisible(!installing);
    });
    line->addWidget(download);
    return banner;
}

}  // namespace

// The state is created first, as a child of the page, because the banners and tabs built below
// take their paths, callbacks and data from it. The signals are connected after the widgets exist,
// and the first `showState` comes last.
SubtitleManagerPage::SubtitleManagerPage(SubtitleManagerServices services, ReviewCardServices cards,
                                         SubtitleSyncTabHooks syncHooks, EpisodeFixServices episodeFix, QWidget* parent)
    : QWidget(parent), cardServices_(std::move(cards)), state_(new SubtitleManagerState(std::move(services), this)) {
    setObjectName(QStringLiteral("subtitle-manager"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toneLabel(QStringLiteral("Subtitle Manager"), 20, TextTone::Primary, 700, this));
    topNotices_ = new QVBoxLayout;
    topNotices_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(topNotices_);
    ffmpegBanner_ = ffmpegRequiredBanner(this, state_->sync());
    layout->addWidget(ffmpegBanner_);
    // Both banners are optional: an empty guard path leaves out the speech guard, and the model
    // banner needs the readiness callback as well as the one that turns online mode on.
    if (!state_->speechGuardPath().isEmpty()) {
        layout->addWidget(new SpeechGuardBanner(state_->speechGuardPath(), state_->runner(), this));
    }
    if (state_->generationReadiness() && state_->enableOnlineMode()) {
        auto* modelMissing =
            new ModelMissingBanner(state_->runner(), state_->generationReadiness(), state_->enableOnlineMode(), this);
        connect(modelMissing, &ModelMissingBanner::readinessChanged, this,
                &SubtitleManagerPage::generationReadinessChanged);
        layout->addWidget(modelMissing);
    }

    topRow_ = new QScrollArea(this);
    topRow_->setObjectName(QStringLiteral("subtitle-manager-top-row"));
    topRow_->setFrameShape(QFrame::NoFrame);
    // Lets the strip grow to the width of the row, so the stretch after the tabs can push the
    // rescan button to the far end. In a window narrower than the strip the row scrolls instead.
    topRow_->setWidgetResizable(true);
    topRow_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    topRow_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* topStrip = new QWidget(topRow_);
    auto* top = new QHBoxLayout(topStrip);
    top->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("subtitle-manager-tabs"));
    // The order is shared by three places: these tabs, the pages added to `bodies_` below and the
    // values of `SubtitleManagerTab`, which are cast to and from the index. Index 1, for example,
    // is "Audio sync" here and `syncTab_` there. A new tab has to take the same place in all
    // three.
    tabs_->addTab(QStringLiteral("Review queue"));
    tabs_->addTab(QStringLiteral("Audio sync"));
    tabs_->addTab(QStringLiteral("Batch sync check"));
    tabs_->addTab(QStringLiteral("Episode verify"));
    top->addWidget(tabs_);
    top->addStretch();
    rescanRing_ = new ProgressRing(14, 2.0, this);
    rescanRing_->setObjectName(QStringLiteral("subtitle-manager-rescan-ring"));
    rescanRing_->hide();
    top->addWidget(rescanRing_);
    rescan_ = secondaryButton(QStringLiteral("Rescan subtitles"), this);
    rescan_->setObjectName(QStringLiteral("subtitle-manager-rescan"));
    rescan_->setIcon(appIcon(QStringLiteral("sync")));
    rescan_->setToolTip(QStringLiteral(
        "Scan your library folders for subtitle files that already exist next to a video (externally added or "
        "generated during audio-sync) and mark those items as having a subtitle."));
    top->addWidget(rescan_);
    topActions_ = top;
    topRow_->setWidget(topStrip);
    // Comes after `setWidget`, since the height is worked out from the strip that the scroll area
    // holds.
    fitTopRow();
    layout->addWidget(topRow_);

    bodies_ = new QStackedWidget(this);
    bodies_->addWidget(makeReviewTab());
    syncTab_ = new SubtitleSyncTab(*state_, std::move(syncHooks), this);
    bodies_->addWidget(syncTab_);
    bodies_->addWidget(makeBatchSyncCheckTab(*state_, this));
    bodies_->addWidget(new EpisodeVerifyTab(state_->episodeVerify(), std::move(episodeFix), this));
    layout->addWidget(bodies_, 1);

    // Passes on a pick made by the user. While `showState` moves the tab bar, `showing_` is set
    // and the change is ignored, since it came from the state in the first place.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (!showing_) state_->chooseTab(static_cast<SubtitleManagerTab>(index));
    });
    connect(rescan_, &QPushButton::clicked, state_, &SubtitleManagerState::rescan);
    // FFmpeg installed from the banner: "Generate with AI" asks whether it may run now.
    connect(&state_->sync(), &SubtitleSyncActions::toolsInstalled, this,
            &SubtitleManagerPage::generationReadinessChanged);
    connect(state_, &SubtitleManagerState::changed, this, &SubtitleManagerPage::showState);
    // A hidden screen takes the request when it is shown.
    connect(state_, &SubtitleManagerState::actionRequested, this, [this] {
        if (isVisible()) takeRequestAfterThisTurn();
    });
    // A rescan that ends while another screen is open gives no notice here; the new counts still
    // arrive through `changed`.
    connect(state_, &SubtitleManagerState::rescanFinished, this, [this](const RescanNotice& notice) {
        if (!isVisible()) return;
        showClosableNotice(this, notice.title, notice.text, severityOf(notice.level));
    });
    // Fills everything in once by hand, as `changed` has not been received yet. It touches the
    // tabs, pages, cards and sync tab, so all of them must exist by now.
    showState();
}

// Puts the empty message and the card list in one column. `showReviewCards` decides which of the
// two is visible, and both can be while a decided card is still finishing.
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
    // Keeps the cards at the top of the list. The stretch counts as a layout item, so a column
    // without cards has a count of 1, and `showReviewCards` compares against that.
    cardColumn_->addStretch();
    scroll->setWidget(cards);
    column->addWidget(scroll, 1);
    return tab;
}

void SubtitleManagerPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) {
        // FFmpeg installed from another screen since: the banner goes.
        state_->sync().recheckTools();
    } else {
        // The signal waits for the next turn of the event loop, so its receivers run after this
        // show event has been handled. The flag is set at once, which keeps a second show from
        // queuing it again.
        shownOnce_ = true;
        QTimer::singleShot(0, this, [this] { Q_EMIT firstShown(); });
    }
    takeRequestAfterThisTurn();
}

// The visibility is tested again when the timer fires, because the screen may have been hidden in
// between. It is tested before `takeGenerateRequest`, so a hidden screen leaves the request where
// it is and the next `showEvent` tries again.
void SubtitleManagerPage::takeRequestAfterThisTurn() {
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && state_->takeGenerateRequest()) Q_EMIT generationRequested();
    });
}

void SubtitleManagerPage::showState() {
    const int reviews = static_cast<int>(state_->pendingReviews().size());
    const int items = static_cast<int>(state_->syncItems().size());
    tabs_->setTabText(0, countedLabel(QStringLiteral("Review queue"), reviews));
    tabs_->setTabText(1, countedLabel(QStringLiteral("Audio sync"), items));
    const int selected = static_cast<int>(state_->selectedTab());
    // Showing the state's tab is no pick of the user's.
    showing_ = true;
    // `setCurrentIndex` emits `currentChanged` before it returns if the index differs, so the flag
    // has to surround exactly this call. Without it the handler would send the tab back to
    // `chooseTab` as if the user had picked it.
    tabs_->setCurrentIndex(selected);
    showing_ = false;
    bodies_->setCurrentIndex(selected);
    rescan_->setVisible(state_->canRescan());
    rescan_->setEnabled(!state_->rescanning());
    rescan_->setIcon(state_->rescanning() ? QIcon() : appIcon(QStringLiteral("sync")));
    // The ring needs both conditions, so a state that cannot rescan shows neither the button nor
    // the ring.
    rescanRing_->setVisible(state_->canRescan() && state_->rescanning());
    // The presence is optional: comparing with false holds only after a check has found the tools
    // missing. While the answer is still unknown the banner stays hidden.
    ffmpegBanner_->setVisible(state_->sync().ffmpegPresent() == false);
    showReviewCards();
    showSyncTab();
}

// Works in three steps: each waiting id gets an empty slot in `kept`, shown cards then fill their
// slot or leave, and the last loop creates what is missing and puts all in queue order. With cards
// 1, 2, 3 and a queue of 3, 1, 4, card 2 goes, card 4 is made and the column reads 3, 1, 4.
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
        // The card leaves the map before anything is done to it, so `cards_` never holds a card
        // that is about to be deleted. `erase` also gives the iterator for the next round.
        it = cards_.erase(it);
        // The queue changes as soon as a decision is stored, before the card
        // that made it has said what came of it: such a card goes after that.
        if (card->running()) {
            // Such a card stays in the column without being in `cards_`. The last loop inserts the
            // waiting cards from place 0, which moves it below them until it has finished.
            connect(card, &SubtitleReviewCard::actionFinished, card, &QObject::deleteLater);
            // No state change need follow when the late card goes, so the list is checked again
            // here. `destroyed` is sent from the QObject destructor, when the card no longer
            // counts as a `SubtitleReviewCard`, so the search finds only the others.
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
        // A reference to the slot, so a null here means that the item has no card yet.
        SubtitleReviewCard*& card = kept[item.id];
        if (!card) {
            card = new SubtitleReviewCard(item, cardServices_, this);
            cards_[item.id] = card;
        } else {
            // A card with its editor open takes what that editor saved when it closes.
            if (!card->running()) card->showItem(item);
            // Removing takes the card out of the layout without deleting it; the insert below puts
            // it back at its place in the current queue.
            cardColumn_->removeWidget(card);
        }
        cardColumn_->insertWidget(place++, card);
    }
    // A card that is still saying what came of its decision keeps the list shown.
    reviewList_->setVisible(cardColumn_->count() > 1);
}

// The count is logged only when it differs from the last one, since this runs on every state
// change. `loggedSyncItems_` starts at -1, so the first call logs even an empty list.
void SubtitleManagerPage::showSyncTab() {
    const int items = static_cast<int>(state_->syncItems().size());
    if (items != loggedSyncItems_) {
        loggedSyncItems_ = items;
        qInfo().noquote() << QStringLiteral("SubtitleManagerPage: \"Audio sync\" lists %1 items").arg(items);
    }
    syncTab_->showState();
}

// Inserts directly before the rescan button, so actions keep the order in which they were added: A
// and then B gives A, B, "Rescan subtitles". The height is worked out again because the new button
// may be taller than the row was.
void SubtitleManagerPage::addTopAction(QWidget* action) {
    topActions_->insertWidget(topActions_->indexOf(rescan_), action);
    fitTopRow();
}

// Room for the horizontal scroll bar is included even while none is shown, so the row does not
// change height when the window gets narrow. A strip of 32 pixels and a bar of 14 give a fixed 46.
// Call it again whenever the content of the strip changes.
void SubtitleManagerPage::fitTopRow() {
    topRow_->setFixedHeight(topRow_->widget()->sizeHint().height() +
                            topRow_->horizontalScrollBar()->sizeHint().height());
}

// The page becomes the parent and so owns the notice from here on. Notices stack below the title
// in the order they are added.
void SubtitleManagerPage::addTopNotice(QWidget* notice) {
    notice->setParent(this);
    topNotices_->addWidget(notice);
}

}  // namespace vlx
