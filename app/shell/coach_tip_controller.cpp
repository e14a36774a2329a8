#include "app/shell/coach_tip_controller.h"

#include "app/core/clock.h"
#include "app/core/settings_store.h"

#include <QDebug>

namespace vlx {
namespace {

const QString kStateKey = QStringLiteral("coach_tips_state");

}  // namespace

CoachTipController::CoachTipController(SettingsStore& settings, const Clock& clock, const CoachTipCatalogue& catalogue,
                                       CoachTipState state, QObject* parent)
    : QObject(parent), settings_(settings), clock_(clock), catalogue_(catalogue), state_(std::move(state)) {}

std::unique_ptr<CoachTipController> CoachTipController::load(SettingsStore& settings, const Clock& clock,
                                                             const CoachTipCatalogue& catalogue) {
    CoachTipState state;
    if (const auto stored = settings.getString(kStateKey)) {
        if (auto decoded = decodeCoachTipState(*stored)) {
            state = *decoded;
        } else {
            qWarning().noquote() << QStringLiteral(
                                        "CoachTipController: failed to decode state (%1); resetting to defaults")
                                        .arg(decoded.error());
        }
    }
    return std::make_unique<CoachTipController>(settings, clock, catalogue, std::move(state));
}

std::optional<CoachTip> CoachTipController::currentTip() const {
    if (!current_) return std::nullopt;
    if (const CoachTip* tip = catalogue_.find(*current_)) return *tip;
    return std::nullopt;
}

void CoachTipController::enqueue(const CoachTip& tip) {
    QStringList& queue = state_.queuedIds;
    for (qsizetype i = 0; i < queue.size(); ++i) {
        const CoachTip* queued = catalogue_.find(queue.at(i));
        if (queued && queued->priority > tip.priority) {
            queue.insert(i, tip.id);
            return;
        }
    }
    queue.append(tip.id);
}

void CoachTipController::showCoachTipFor(const QString& event) {
    if (!state_.globallyEnabled) return;
    for (const CoachTip& tip : catalogue_.tipsFor(event)) {
        if (state_.shownIds.contains(tip.id) || state_.queuedIds.contains(tip.id) || current_ == tip.id) continue;
        enqueue(tip);
    }
    showNextIfAllowed();
    persist();
    Q_EMIT changed();
}

void CoachTipController::recordCoachMilestone(CoachMilestone milestone) {
    showCoachTipFor(coachMilestoneName(milestone));
}

void CoachTipController::showNextIfAllowed() {
    if (current_ || shownThisSession_ >= kTipsPerSession) return;
    QStringList& queue = state_.queuedIds;
    while (!queue.isEmpty()) {
        const QString id = queue.takeFirst();
        // A tip of a feature that is not in this build stays out of the queue.
        if (catalogue_.find(id)) {
            current_ = id;
            return;
        }
    }
}

void CoachTipController::tipShown(const QString& tipId) {
    if (current_ != tipId) return;
    state_.lastShownAt = clock_.now();
    ++shownThisSession_;
    persist();
    Q_EMIT changed();
}

void CoachTipController::dismissTip(const QString& tipId) {
    if (current_ != tipId) return;
    current_.reset();
    if (!state_.shownIds.contains(tipId)) state_.shownIds << tipId;
    const bool firstDismiss = !state_.firstDismissRecorded;
    state_.firstDismissRecorded = true;
    persist();
    Q_EMIT changed();
    if (firstDismiss) recordCoachMilestone(CoachMilestone::FirstTipDismissed);
}

void CoachTipController::setTipsEnabled(bool enabled) {
    if (state_.globallyEnabled == enabled) return;
    state_.globallyEnabled = enabled;
    if (!enabled) current_.reset();
    persist();
    Q_EMIT changed();
}

void CoachTipController::resetShownTips() {
    state_.shownIds.clear();
    state_.queuedIds.clear();
    state_.firstDismissRecorded = false;
    state_.lastShownAt.reset();
    current_.reset();
    persist();
    Q_EMIT changed();
}

void CoachTipController::persist() {
    if (!settings_.setString(kStateKey, encodeCoachTipState(state_))) {
        qWarning().noquote() << QStringLiteral(
            "CoachTipController: failed to persist state (the settings file could not be written)");
    }
}

}  // namespace vlx
