#pragma once

#include "app/core/guarded_continuation.h"
#include "app/db/tables/subtitle_review_items.h"
#include "app/subtitles/ui/edit_align_dialog.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace vlx {

class SettingsStore;

// What a review card needs of the application.
struct ReviewCardServices {
    EditAlignEnvironment editor;
    // Where "cvn_target_server" is read; none: the "plex" convention.
    const SettingsStore* settings = nullptr;
};

// One subtitle waiting for review: the video's name, where the subtitle came
// from, a short preview, and "Approve", "View & align" and "Reject". Each
// action runs off the UI thread with the card's buttons disabled, and its
// notice shows only while the card is still shown.
class SubtitleReviewCard : public QFrame {
    Q_OBJECT
public:
    SubtitleReviewCard(const SubtitleReviewItem& item, ReviewCardServices services, QWidget* parent = nullptr);

    const SubtitleReviewItem& item() const { return item_; }
    // Shows the item as it is stored now; every later action starts from it.
    void showItem(const SubtitleReviewItem& item);
    // An action of the card is under way.
    bool running() const { return running_; }

Q_SIGNALS:
    // An action of the card ended (also when it failed).
    void actionFinished();

private:
    void approve();
    void reject();
    void viewAndAlign();
    void setRunning(bool running);

    SubtitleReviewItem item_;
    ReviewCardServices services_;
    QLabel* facts_;
    QLabel* preview_;
    QPushButton* approve_;
    QPushButton* viewAndAlign_;
    QPushButton* reject_;
    bool running_ = false;
    // Last: it goes first, so nothing returns to a card half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx
