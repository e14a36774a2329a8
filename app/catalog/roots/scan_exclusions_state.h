#pragma once

#include "app/catalog/roots/scan_exclusions.h"
#include "app/core/guarded_continuation.h"

#include <QObject>

#include <deque>
#include <functional>
#include <vector>

namespace vlx {

// The entries newest first: by the time they were added, latest first;
// entries added at the same moment keep their stored order.
std::vector<ScanExclusionEntry> sortExclusionEntries(std::vector<ScanExclusionEntry> entries);

// The texts the section shows for an entry.
// The line under a row's value: its label, then " · Added <date>" when known.
QString exclusionDetailLine(const ScanExclusionEntry& entry);
// The question of "Remove exclusion?": what comes off and what the next scan does.
QString removeExclusionQuestion(const ScanExclusionEntry& entry);
// The texts of the notices after an exclusion was added or removed.
QString exclusionAddedText(const ScanExclusionEntry& entry);
QString exclusionRemovedText(const ScanExclusionEntry& entry);

// What adding a typed exclusion came to. NotSaved: the entry is listed (scans
// skip it) but the settings could not be written yet.
enum class TypedExclusionOutcome { Added, AlreadyListed, NotSaved };

// The state behind the "Scan exclusions" section of the Corvanta settings
// page: the list as last read, newest first, and the add and remove actions.
// Reading and changing the list waits for the disk, so each runs on the
// runner's threads, one after another in the order asked; the outcome arrives
// on the UI thread. A step still running when the state goes ends on its
// thread, its outcome is dropped and the steps still waiting never start.
class ScanExclusionsState : public QObject {
    Q_OBJECT
public:
    ScanExclusionsState(ScanExclusions& exclusions, BackgroundRunner runInBackground, QObject* parent = nullptr);

    // False until the first read has arrived.
    bool loaded() const { return loaded_; }
    const std::vector<ScanExclusionEntry>& entries() const { return entries_; }

    // Reads the list again (moving the lists of earlier versions in).
    void reload();
    // Adds the trimmed text as a typed exclusion; blank text does nothing and
    // yields false.
    bool addTyped(const QString& text);
    void remove(const ScanExclusionEntry& entry);

Q_SIGNALS:
    void entriesChanged();
    // `entry` is the one the text made (listed before for AlreadyListed).
    void addFinished(vlx::TypedExclusionOutcome outcome, const vlx::ScanExclusionEntry& entry);
    void removeFinished(const vlx::ScanExclusionEntry& entry);

private:
    enum class StepKind { Load, Add, Remove };
    struct StepResult {
        StepKind kind = StepKind::Load;
        TypedExclusionOutcome outcome = TypedExclusionOutcome::Added;
        ScanExclusionEntry entry;
        std::vector<ScanExclusionEntry> entries;  // the list after the step
    };

    void enqueue(std::function<StepResult()> step);
    void startNext();
    void finishStep(StepResult result);

    ScanExclusions& exclusions_;
    std::vector<ScanExclusionEntry> entries_;
    bool loaded_ = false;
    std::deque<std::function<StepResult()>> waiting_;
    // From the start of a step until its outcome has been taken in.
    bool stepRunning_ = false;
    // Last: it goes first, so that nothing is delivered to a state half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx
