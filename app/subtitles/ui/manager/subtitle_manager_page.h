#pragma once

#include "app/subtitles/manager/subtitle_manager_state.h"
#include "app/subtitles/ui/manager/subtitle_sync_tab.h"
#include "app/subtitles/ui/subtitle_review_card.h"
#include "app/subtitles/ui/verify/episode_fix_action.h"

#include <QWidget>

#include <map>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace vlx {

class ProgressRing;

// The screen titled "Subtitle Manager": the tab strip with "Review queue"
// (one card per generated subtitle waiting for a decision), "Audio sync"
// (the library's episodes and films with a subtitle, grouped by show and
// season, films last, with their timing actions), "Batch sync check" (the
// quick whole-library span check) and "Episode verify" (whether each episode
// file is the episode its name claims, with its fix), "Rescan subtitles", and the
// "FFmpeg required" banner while the tools are missing. Everything it shows
// comes from its `SubtitleManagerState`.
class SubtitleManagerPage : public QWidget {
    Q_OBJECT
public:
    SubtitleManagerPage(SubtitleManagerServices services, ReviewCardServices cards, SubtitleSyncTabHooks syncHooks = {},
                        EpisodeFixServices episodeFix = {}, QWidget* parent = nullptr);

    SubtitleManagerState& state() { return *state_; }
    // Puts a notice of another area (subtitle generation) under the title.
    void addTopNotice(QWidget* notice);
    // Puts a button of another area (subtitle generation) beside "Rescan subtitles".
    void addTopAction(QWidget* action);

Q_SIGNALS:
    // Once, in the turn after the screen was first shown.
    void firstShown();
    // Another screen asked for subtitle generation: the tab is "Audio sync"
    // and the Generate-with-AI flow is to start, over this screen. Said once
    // per request, in the turn after the screen is shown or, while it is
    // shown, after the request.
    void generationRequested();
    // The user turned online mode on or installed FFmpeg from a banner:
    // whether generation can run may have changed.
    void generationReadinessChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeReviewTab();
    void showState();
    void showReviewCards();
    void showSyncTab();
    void takeRequestAfterThisTurn();
    // The top row's strip keeps the row's height and room for its scroll bar.
    void fitTopRow();

    ReviewCardServices cardServices_;
    SubtitleManagerState* state_;
    QTabBar* tabs_;
    QPushButton* rescan_;
    // Turns in place of the rescan icon while the sweep runs.
    ProgressRing* rescanRing_;
    QHBoxLayout* topActions_;
    // Holds the top row, which scrolls sideways in a narrow window.
    QScrollArea* topRow_;
    QStackedWidget* bodies_;
    QVBoxLayout* cardColumn_;
    QWidget* noReviews_;
    QWidget* reviewList_;
    // The shown cards by review item id.
    std::map<qint64, SubtitleReviewCard*> cards_;
    QWidget* ffmpegBanner_;
    QVBoxLayout* topNotices_;
    SubtitleSyncTab* syncTab_;
    int loggedSyncItems_ = -1;  // the "Audio sync" count last logged
    bool shownOnce_ = false;
    bool showing_ = false;
};

}  // namespace vlx
