#pragma once

#include "app/shell/coach_tips.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vlx {

class Clock;
class SettingsStore;

// Decides which coach tip is due. Screens report events; the controller queues
// the tips those events offer, picks the one to show (at most one tip is shown
// per run of the program), and remembers across runs which tips were shown and
// dismissed. Every change is stored under "coach_tips_state" and announced with
// `changed`; a failed store is logged and the state kept in memory.
class CoachTipController : public QObject {
    Q_OBJECT
public:
    static constexpr int kTipsPerSession = 1;

    CoachTipController(SettingsStore& settings, const Clock& clock, const CoachTipCatalogue& catalogue,
                       CoachTipState state, QObject* parent = nullptr);

    // Reads the stored state; one that cannot be read is logged and replaced by
    // the defaults.
    static std::unique_ptr<CoachTipController> load(SettingsStore& settings, const Clock& clock,
                                                    const CoachTipCatalogue& catalogue);

    const CoachTipState& state() const { return state_; }
    // The tip on screen, or nothing when none is due.
    std::optional<CoachTip> currentTip() const;

    // An event happened: its tips join the queue (unless shown, queued or on
    // screen already), and the first queued tip shows when none is on screen
    // and this run has not shown its tip yet. Nothing while tips are off.
    void showCoachTipFor(const QString& event);
    void recordCoachMilestone(CoachMilestone milestone);

    // The tip's overlay appeared; only the current tip counts.
    void tipShown(const QString& tipId);
    // The user closed the current tip: it never shows again.
    void dismissTip(const QString& tipId);

    void setTipsEnabled(bool enabled);
    // Every tip may show again; the queue and the tip on screen are dropped.
    void resetShownTips();

Q_SIGNALS:
    void changed();

private:
    void enqueue(const CoachTip& tip);
    void showNextIfAllowed();
    void persist();

    SettingsStore& settings_;
    const Clock& clock_;
    const CoachTipCatalogue& catalogue_;
    CoachTipState state_;
    std::optional<QString> current_;
    int shownThisSession_ = 0;
};

}  // namespace vlx
