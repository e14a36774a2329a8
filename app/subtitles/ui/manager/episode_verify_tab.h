#pragma once

#include "app/subtitles/ui/verify/episode_fix_action.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vlx {

class EpisodeVerifyState;

// The "Episode verify" tab: the filter, the verified and mismatch chips, the
// two run buttons with the run's progress and "Stop", and one card per shown
// episode, made in batches as the list scrolls. Everything it shows comes
// from its `EpisodeVerifyState`; its notices appear only while it is shown.
class EpisodeVerifyTab : public QWidget {
    Q_OBJECT
public:
    EpisodeVerifyTab(EpisodeVerifyState& state, EpisodeFixServices fix, QWidget* parent = nullptr);

private:
    void scheduleShow();
    void showState();
    void addCardsInSight();

    EpisodeVerifyState& state_;
    EpisodeFixServices fix_;
    QLineEdit* filter_;
    QLabel* verifiedChip_;
    QLabel* mismatchChip_;
    QLabel* progress_;
    QPushButton* stop_;
    QPushButton* verifyAll_;
    QPushButton* deepAll_;
    QLabel* empty_;
    QScrollArea* scroll_;
    QVBoxLayout* cards_;
    int cardsShown_ = 0;
    QTimer rebuild_;
};

}  // namespace vlx
