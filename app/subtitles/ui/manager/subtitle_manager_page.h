#pragma once

#include "app/subtitles/manager/subtitle_manager_state.h"
#include "app/subtitles/ui/subtitle_review_card.h"

#include <QWidget>

#include <map>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace vlx {

// The screen titled "Subtitle Manager": the tab strip with "Review queue"
// (one card per generated subtitle waiting for a decision) and "Audio sync"
// (the library's episodes and films with a subtitle, grouped by show and
// season, films last), and "Rescan subtitles". Everything it shows comes
// from its `SubtitleManagerState`.
class SubtitleManagerPage : public QWidget {
    Q_OBJECT
public:
    SubtitleManagerPage(SubtitleManagerServices services, ReviewCardServices cards, QWidget* parent = nullptr);

    SubtitleManagerState& state() { return *state_; }

Q_SIGNALS:
    // Once, in the turn after the screen was first shown.
    void firstShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeReviewTab();
    QWidget* makeAudioSyncTab();
    void showState();
    void showReviewCards();
    void showSyncList();
    void rowActivated(QListWidgetItem* row);

    ReviewCardServices cardServices_;
    SubtitleManagerState* state_;
    QTabBar* tabs_;
    QPushButton* rescan_;
    QStackedWidget* bodies_;
    QVBoxLayout* cardColumn_;
    QWidget* noReviews_;
    QWidget* reviewList_;
    // The shown cards by review item id.
    std::map<qint64, SubtitleReviewCard*> cards_;
    QWidget* noSyncItems_;
    QWidget* syncControls_;
    QLabel* syncCount_;
    QLineEdit* filter_;
    QListWidget* syncList_;
    QLabel* noMatch_;
    int loggedSyncItems_ = -1;  // the "Audio sync" count last logged
    bool shownOnce_ = false;
    bool showing_ = false;
};

}  // namespace vlx
