#pragma once

#include "app/catalog/scan/intake_walk.h"
#include "app/core/guarded_continuation.h"
#include "app/yard/intake/intake_texts.h"
#include "app/yard/intake/intake_walks.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

#include "app/base/result.h"

namespace vlx {

class LibraryDatabase;
class PathAccessGuard;

// What an intake tells the rest of the Yard while it runs; each hook is called
// on the UI thread and may be empty.
struct SwitchingYardIntakeHooks {
    std::function<void(bool busy)> setBusy;
    std::function<void(const QStringList& paths)> addingStarted;  // each path once
    std::function<void(const QString& path, int found)> folderAdded;
    std::function<void(const QStringList& paths)> addingEnded;  // also after a failure
    std::function<void(int count)> setIncomingCount;
    std::function<void(int total)> setBatchTotal;
    std::function<void(const IntakeCounters& counters)> intakeSummary;  // the last intake's counters
    std::function<void()> resetListFilter;
    std::function<void()> startEnrichment;                       // started, not waited for
    std::function<void(const QStringList& paths)> markAccepted;  // review decisions of sent review items
};

enum class IntakeNoticeKind { Information, Success, Warning, Error };

struct IntakeNotice {
    IntakeNoticeKind kind = IntakeNoticeKind::Information;
    IntakeNoticeText text;
    int seconds = 0;  // 0: the notice host's own time
    bool dismissAction = false;
};

// How a screen that asked for a send hears back. Each callback runs on the UI
// thread; `shown` says whether the screen is still on view (a screen closed
// meanwhile is told nothing).
struct IntakeScreenCalls {
    std::function<bool()> shown;
    std::function<void(const IntakeNotice& notice)> showNotice;
    std::function<void()> openYard;
};

// What one processPaths brought in.
struct IntakeAdded {
    int added = 0;
    bool stopped = false;  // the user stopped it; `added` is what was found by then
    // Why the first path left out was refused, and how to allow its folder.
    std::optional<QString> refusal = std::nullopt;
    QList<qint64> ids = {};  // of the items that came in, in their order
    IntakeCounters counters = {};  // what the walks left out, and why
    bool operator==(const IntakeAdded&) const = default;
};

// The Switching Yard's intake, used from the UI thread: paths from drops,
// pickers, watch folders and pipelines, and files straight from the library.
// Walks, look-ups and inserts run through the runner; results come back on the
// UI thread only while this object exists.
class SwitchingYardIntake final : public QObject {
    Q_OBJECT
public:
    SwitchingYardIntake(std::shared_ptr<LibraryDatabase> database, BackgroundRunner runner,
                        SwitchingYardIntakeHooks hooks, const PathAccessGuard& guard, QObject* parent = nullptr);

    using CountDone = std::function<void(const Result<int>& added)>;
    using AddDone = std::function<void(const Result<IntakeAdded>& added)>;

    // Drops the paths the guard refuses (logged only), walks the others and
    // hands over how many items came in; 0 when every path was refused.
    void processPaths(const QStringList& paths, AddDone done = {});

    // Any thread. Every adding under way ends its walk before its next file;
    // the files found by then come in as usual and the adding ends as after a
    // normal walk, telling its caller it was stopped. An adding started later
    // is not affected.
    void stopAdding();

    // Library files straight into the Yard, carrying the user's matches over;
    // hands over what was left out.
    void sendLibraryFilesToYard(const QStringList& paths,
                                std::function<void(const Result<IntakeCounters>&)> done);

    // The library views' send: opens the Yard, sends, and tells the screen
    // what was left out or why the send failed.
    void sendFilesToSwitchingYard(const QStringList& paths, const IntakeScreenCalls& screen);
    // The review list's send: marks the sent paths accepted and hands over
    // whether the send succeeded (false for an empty list).
    void sendReviewItemsToYard(const QStringList& paths, const IntakeScreenCalls& screen,
                               std::function<void(bool sent)> done);
    // One file from its details, through processPaths.
    void sendOneFileToYard(const QString& path, const QString& shownName, const IntakeScreenCalls& screen);
    // The files of the naming-issues list, through processPaths; the screen
    // hears how many came in, or why the send failed.
    void sendNamingIssuesToYard(const QStringList& paths, const IntakeScreenCalls& screen);

    // Marks repeated episodes; with ids, only the groups holding one of them.
    void checkSameEpisodeDuplicates(const std::optional<QSet<qint64>>& onlyIds, CountDone done = {});

    // For tests: the limits of the walks.
    void setWalkOptions(const IntakeWalkOptions& options) { walkOptions_ = options; }

private:
    // What one intake's walk found: the paths kept, why the first left out was refused, the run.
    struct Outcome;
    void intakeEnded(const Outcome& outcome, const AddDone& done);
    template <class F>
    static void call(const F& hook, auto&&... arguments) {
        if (hook) hook(std::forward<decltype(arguments)>(arguments)...);
    }

    std::shared_ptr<LibraryDatabase> database_;
    SwitchingYardIntakeHooks hooks_;
    const PathAccessGuard& guard_;
    IntakeWalkOptions walkOptions_;
    int runningIntakes_ = 0;                                // the Yard is busy while any intake runs
    std::mutex stopsMutex_;                                 // guards `stops_`: stopAdding may come from any thread
    std::vector<std::shared_ptr<std::stop_source>> stops_;  // one for each adding under way
    BackgroundCalls calls_;  // last: its flag falls before the members the deliveries use
};

// The allowed paths of an intake (the path and, for a link, its target inside
// the guard's folders; nothing while the guard has no folders), each with its
// last component in the letter case found on disk; logs "processPaths: blocked <n> path(s) outside sandbox"
// for the refused ones, and gives why the first was refused in `firstRefusal`. Touches the disk.
QStringList allowedIntakePaths(const QStringList& paths, const PathAccessGuard& guard,
                               std::optional<QString>* firstRefusal = nullptr);

}  // namespace vlx
