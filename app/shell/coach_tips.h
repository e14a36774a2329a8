#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "app/base/result.h"

namespace vlx {

// The moments of a user's first steps that can make a coach tip due. Each
// milestone is also the event name a screen reports ("dashboardOpened").
enum class CoachMilestone {
    AppLaunch,
    DashboardOpened,
    FirstTipDismissed,
    InspectorOpened,
    LibraryOpened,
    PinSetup,
    SubtitleManagerOpened,
    SupportOpened,
    SwitchingYardOpened,
    TrackRecordOpened,
    TranscodeOpened,
};

QString coachMilestoneName(CoachMilestone milestone);

// One coach tip: its id (also the id of the view it points at, when it has
// one), the event that offers it, its texts and its place in the queue (a
// smaller priority value shows earlier).
struct CoachTip {
    QString id;
    QString event;
    QString title;
    QString text;
    int priority = 0;
    bool anchored = false;  // points at a view registered under `id`
};

// The tips this build knows. Each feature adds its own tips when it is wired
// in; a tip of a feature that is not present never exists.
class CoachTipCatalogue {
public:
    // A second tip with an id already present replaces the first.
    void add(const CoachTip& tip);
    const CoachTip* find(const QString& id) const;
    // The tips offered by an event, in the order they were added.
    std::vector<CoachTip> tipsFor(const QString& event) const;

private:
    std::vector<CoachTip> tips_;
};

// What the controller keeps across runs, under the settings key
// "coach_tips_state".
struct CoachTipState {
    static constexpr int kSchemaVersion = 1;

    QStringList shownIds;   // tips shown and dismissed
    QStringList queuedIds;  // tips waiting, in showing order
    std::optional<QDateTime> lastShownAt;
    bool globallyEnabled = true;
    bool firstDismissRecorded = false;
    int schemaVersion = kSchemaVersion;

    bool operator==(const CoachTipState&) const = default;
};

QString encodeCoachTipState(const CoachTipState& state);
// Fails with a plain reason for text that is not a state document.
Result<CoachTipState> decodeCoachTipState(const QString& text);

}  // namespace vlx
