/*
 * Sorts and words the scan exclusions for the settings page, and runs the reads and changes of the
 * list off the UI thread. reload, addTyped and remove each pack their work into a step that
 * enqueue puts in a queue and startNext hands to the runner. Each step ends by reading the list
 * again, and finishStep takes that list over on the UI thread before it emits the signals.
 */
#include "app/catalog/roots/scan_exclusions_state.h"

#include "app/catalog/roots/library_display_helpers.h"

#include <algorithm>

namespace vlx {

std::vector<ScanExclusionEntry> sortExclusionEntries(std::vector<ScanExclusionEntry> entries) {
    // Entries without a known time carry 0 and so end up last: times 0, 300, 500 come out as 500,
    // 300, 0.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ScanExclusionEntry& a, const ScanExclusionEntry& b) { return a.addedAt > b.addedAt; });
    return entries;
}

QString exclusionDetailLine(const ScanExclusionEntry& entry) {
    const std::optional<QDateTime> added = exclusionAddedDate(entry);
    if (!added) return exclusionLabel(entry);
    return exclusionLabel(entry) + QStringLiteral(" · Added ") + formatShortDate(added->date());
}

QString removeExclusionQuestion(const ScanExclusionEntry& entry) {
    QString text = QStringLiteral("\"%1\" comes off the exclusions list. ").arg(entry.value);
    switch (entry.kind) {
        case ScanExclusionKind::pattern:
            return text + QStringLiteral("Files and folders matching it are scanned again.");
        case ScanExclusionKind::file:
            return text + QStringLiteral("The next library scan includes it again.");
        case ScanExclusionKind::folder:
            return text + QStringLiteral("That lets every file under it back in on the next scan.");
    }
    // Reached only by a value outside the three kinds; the question then ends after its first
    // sentence.
    return text;
}

QString exclusionAddedText(const ScanExclusionEntry& entry) {
    return QStringLiteral("Listed as \"%1\". Scans skip it from now on.").arg(exclusionLabel(entry));
}

QString exclusionRemovedText(const ScanExclusionEntry& entry) {
    return entry.kind == ScanExclusionKind::folder ? QStringLiteral("The next scan brings back every file under it.")
                                                   : QStringLiteral("The next scan includes it again.");
}

ScanExclusionsState::ScanExclusionsState(ScanExclusions& exclusions, BackgroundRunner runInBackground, QObject* parent)
    : QObject(parent), exclusions_(exclusions), calls_(this, std::move(runInBackground)) {}

void ScanExclusionsState::reload() {
    // Captures the exclusions and not the state, because a running step may outlive the state; the
    // exclusions must outlive every step.
    enqueue([&exclusions = exclusions_] {
        StepResult result;
        result.kind = StepKind::Load;
        result.entries = exclusions.loadScanExclusions();
        return result;
    });
}

bool ScanExclusionsState::addTyped(const QString& text) {
    if (text.trimmed().isEmpty()) return false;
    enqueue([&exclusions = exclusions_, text] {
        StepResult result;
        result.kind = StepKind::Add;
        // Blank was ruled out above, so the text always makes an entry.
        result.entry = exclusions.typedScanExclusion(text).value();
        // No value means the list was not saved, an empty one that the key was already listed, so
        // the two cases stay apart.
        const auto added = exclusions.addScanExclusions({result.entry});
        result.outcome = !added           ? TypedExclusionOutcome::NotSaved
                         : added->empty() ? TypedExclusionOutcome::AlreadyListed
                                          : TypedExclusionOutcome::Added;
        result.entries = exclusions.loadScanExclusions();
        return result;
    });
    return true;
}

void ScanExclusionsState::remove(const ScanExclusionEntry& entry) {
    enqueue([&exclusions = exclusions_, entry] {
        StepResult result;
        result.kind = StepKind::Remove;
        result.entry = entry;
        // This call gives no result, so removeFinished tells that the step ended, not that the
        // change reached the disk.
        exclusions.removeScanExclusion(entry);
        result.entries = exclusions.loadScanExclusions();
        return result;
    });
}

void ScanExclusionsState::enqueue(std::function<StepResult()> step) {
    waiting_.push_back(std::move(step));
    if (!stepRunning_) startNext();
}

void ScanExclusionsState::startNext() {
    if (waiting_.empty()) return;
    std::function<StepResult()> step = std::move(waiting_.front());
    waiting_.pop_front();
    stepRunning_ = true;
    // The stop token is ignored: a step once started runs to its end.
    calls_.run<StepResult>([step = std::move(step)](std::stop_token) { return step(); },
                           [this](const StepResult& result) { finishStep(result); });
}

void ScanExclusionsState::finishStep(StepResult result) {
    stepRunning_ = false;
    // The new list is in place before the first signal, so a slot that calls entries() sees the
    // state after the step.
    entries_ = sortExclusionEntries(std::move(result.entries));
    loaded_ = true;
    Q_EMIT entriesChanged();
    if (result.kind == StepKind::Add) Q_EMIT addFinished(result.outcome, result.entry);
    if (result.kind == StepKind::Remove) Q_EMIT removeFinished(result.entry);
    startNext();
}

}  // namespace vlx
