/*
 * Runs the Yard's intakes from the UI thread: the slow part goes to a worker through calls_, and
 * the result returns to the UI thread, where hooks and callers are told. Dropped and picked paths
 * take processPaths, which checks them against the guard, walks them and can be stopped; library
 * files take sendLibraryFilesToYard, which admits them directly. The screen-facing sends are thin
 * layers over these two that turn the result into a notice. The running count is touched on the UI
 * thread alone, while the list of stop sources is shared between threads under a mutex.
 */
#include "app/yard/intake/switching_yard_intake.h"

#include "app/catalog/scan/path_access_guard.h"
#include "app/core/path_helpers.h"
#include "app/db/library_database.h"
#include "app/yard/intake/library_send.h"
#include "app/yard/intake/same_episode_duplicates.h"

#include <QDebug>
#include <QFileInfo>

namespace vlx {
namespace {

// Work that throws still ends its intake, so the Yard is never left busy.
template <class Work>
auto failureAsError(Work work) -> decltype(work()) {
    // The work must return a Result whose error is a QString, as the message of the exception
    // becomes that error. Only exceptions derived from std::exception are caught.
    try {
        return work();
    } catch (const std::exception& failure) {
        return tl::make_unexpected(QString::fromUtf8(failure.what()));
    }
}

// A screen that gave no `shown` callback counts as still on view.
bool stillShown(const IntakeScreenCalls& screen) {
    return !screen.shown || screen.shown();
}

void tell(const IntakeScreenCalls& screen, IntakeNoticeKind kind, IntakeNoticeText text, int seconds = 0,
          bool dismiss = false) {
    // The view is asked at the moment of telling, not when the send began, because the screen may
    // have closed in between.
    if (screen.showNotice && stillShown(screen)) screen.showNotice({kind, std::move(text), seconds, dismiss});
}

// Whether a path may be taken in, or why not. A dropped link is walked at its
// target, so the target must be allowed as well as the path; a guard whose
// folders were never collected allows nothing.
Result<void> checkIntake(const QString& path, const PathAccessGuard& guard) {
    if (!guard.isActive()) {
        return tl::make_unexpected(
            QStringLiteral("VLX has not read yet which folders it may take files from. Try again in a moment."));
    }
    if (auto access = guard.checkPathAccess(path); !access) return access;
    const QString target = QFileInfo(path).canonicalFilePath();
    // Qt gives an empty canonical path for a file that does not exist; the check of the path
    // itself then decides alone.
    if (target.isEmpty()) return {};
    return guard.checkPathAccess(target);
}

}  // namespace

QStringList allowedIntakePaths(const QStringList& paths, const PathAccessGuard& guard,
                               std::optional<QString>* firstRefusal) {
    QStringList kept;
    int blocked = 0;
    for (const QString& path : paths) {
        if (auto access = checkIntake(path, guard); !access) {
            // Only the first refusal is handed out; the later ones are just counted for the log.
            if (firstRefusal && blocked == 0) *firstRefusal = std::move(access.error());
            ++blocked;
            continue;
        }
        const QString resolved = resolveOnDiskCase(path);
        // Compared after resolving, so two spellings that resolve to one path are walked once.
        if (!kept.contains(resolved)) kept << resolved;
    }
    if (blocked > 0) qInfo().noquote() << "processPaths: blocked" << blocked << "path(s) outside sandbox";
    return kept;
}

struct SwitchingYardIntake::Outcome {
    QStringList kept;
    std::optional<QString> refusal;  // why the first path left out was refused
    // Starts as an empty success, so an intake whose paths were all refused ends with 0 added and
    // the refusal, not as a failure.
    Result<IntakeRunResult> run = IntakeRunResult{};
};

// The guard is held by reference and read on the worker, so it must outlive both this object and
// the work it started.
SwitchingYardIntake::SwitchingYardIntake(std::shared_ptr<LibraryDatabase> database, BackgroundRunner runner,
                                         SwitchingYardIntakeHooks hooks, const PathAccessGuard& guard, QObject* parent)
    : QObject(parent),
      database_(std::move(database)),
      hooks_(std::move(hooks)),
      guard_(guard),
      calls_(this, std::move(runner)) {}

void SwitchingYardIntake::processPaths(const QStringList& paths, AddDone done) {
    // Raised here on the UI thread and lowered in intakeEnded; the two must stay paired, or the
    // Yard would remain busy.
    ++runningIntakes_;
    call(hooks_.setBusy, true);
    // Shared by the list, where stopAdding finds it, and the delivery below, which takes it off
    // again.
    auto stop = std::make_shared<std::stop_source>();
    {
        std::lock_guard lock(stopsMutex_);
        stops_.push_back(stop);
    }
    // A copy for each intake, so that its stop token does not end up in the options of the next.
    IntakeWalkOptions options = walkOptions_;
    options.stop = stop->get_token();
    const auto post = calls_.poster();
    // The worker gets copies of the database pointer and the hooks instead of `this`, since this
    // object may be gone before the walk ends. The runner's own token goes unused; the walk heeds
    // the one in `options`.
    calls_.run<Outcome>(
        [database = database_, paths, &guard = guard_, options, post, folderAdded = hooks_.folderAdded,
         addingStarted = hooks_.addingStarted](std::stop_token) {
            Outcome outcome;
            outcome.kept = allowedIntakePaths(paths, guard, &outcome.refusal);
            // Returns before addingStarted is posted; intakeEnded skips addingEnded on the same
            // condition, so the two hooks stay paired.
            if (outcome.kept.isEmpty()) return outcome;
            // Hooks belong to the UI thread, so the worker posts them instead of calling them.
            post([addingStarted, kept = outcome.kept] {
                if (addingStarted) addingStarted(kept);
            });
            const auto walked = [post, folderAdded](const QString& path, int found) {
                post([folderAdded, path, found] {
                    if (folderAdded) folderAdded(path, found);
                });
            };
            outcome.run = failureAsError([&] { return runIntakeWalks(*database, outcome.kept, walked, options); });
            return outcome;
        },
        [this, stop, done = std::move(done)](const Outcome& outcome) {
            {
                // The lock ends with this block, before intakeEnded calls any hook: a hook that
                // called stopAdding would otherwise wait for the mutex its own thread holds.
                std::lock_guard lock(stopsMutex_);
                std::erase(stops_, stop);
            }
            intakeEnded(outcome, done);
        });
}

// Only asks for the stop. The sources stay listed until their intakes are delivered, so a second
// call does no harm.
void SwitchingYardIntake::stopAdding() {
    std::lock_guard lock(stopsMutex_);
    for (const auto& stop : stops_) stop->request_stop();
}

void SwitchingYardIntake::intakeEnded(const SwitchingYardIntake::Outcome& outcome, const AddDone& done) {
    const QStringList& kept = outcome.kept;
    const Result<IntakeRunResult>& run = outcome.run;
    if (!kept.isEmpty()) call(hooks_.addingEnded, kept);
    // With two intakes under way, the first to end brings the count to 1 and the Yard stays busy;
    // the second brings it to 0 and frees it.
    call(hooks_.setBusy, --runningIntakes_ > 0);
    if (!run) {
        qWarning().noquote() << "processPaths: the intake failed:" << run.error();
        call(done, Result<IntakeAdded>(tl::make_unexpected(run.error())));
        return;
    }
    if (!kept.isEmpty()) call(hooks_.intakeSummary, run->counters);
    if (run->added > 0) call(hooks_.startEnrichment);
    // A success may still carry a refusal, when some paths were left out and the others walked.
    call(done, Result<IntakeAdded>(IntakeAdded{run->added, run->stopped, outcome.refusal, run->ids, run->counters}));
}

// Shows its progress through the incoming count, not the busy state, and is not reached by
// stopAdding.
void SwitchingYardIntake::sendLibraryFilesToYard(
    const QStringList& paths, std::function<void(const Result<IntakeCounters>&)> done) {
    call(hooks_.resetListFilter);
    call(hooks_.setIncomingCount, static_cast<int>(paths.size()));
    calls_.run<Result<LibraryAdmission>>(
        [database = database_, paths](std::stop_token) {
            return failureAsError([&] { return admitLibraryFiles(*database, paths); });
        },
        [this, done = std::move(done)](const Result<LibraryAdmission>& admitted) {
            // Cleared before the result is looked at, so a failed send leaves no incoming count
            // behind.
            call(hooks_.setIncomingCount, 0);
            if (!admitted) {
                call(done, Result<IntakeCounters>(tl::make_unexpected(admitted.error())));
                return;
            }
            // When nothing was added, batchTotal may still be its default 0, which must not
            // replace the total on view.
            if (admitted->added > 0) {
                call(hooks_.setBatchTotal, admitted->batchTotal);
                call(hooks_.startEnrichment);
            }
            call(done, Result<IntakeCounters>(admitted->counters));
        });
}

void SwitchingYardIntake::sendFilesToSwitchingYard(const QStringList& paths, const IntakeScreenCalls& screen) {
    if (paths.isEmpty()) return;
    // Opened before the send has ended, so the user sees the items arrive; the review send opens
    // it only after success.
    call(screen.openYard);
    const int sent = static_cast<int>(paths.size());
    sendLibraryFilesToYard(paths, [screen, sent](const Result<IntakeCounters>& counters) {
        if (!counters) {
            tell(screen, IntakeNoticeKind::Error, sendFailureNotice(sent, counters.error()));
            return;
        }
        // Nothing left out: the opened Yard shows the new items.
        if (const auto notice = sendOutcomeNotice(*counters, sent)) {
            tell(screen, IntakeNoticeKind::Warning, *notice, 20, true);
        }
    });
}

void SwitchingYardIntake::sendReviewItemsToYard(const QStringList& paths, const IntakeScreenCalls& screen,
                                                std::function<void(bool)> done) {
    if (paths.isEmpty()) {
        call(done, false);
        return;
    }
    const int sent = static_cast<int>(paths.size());
    sendLibraryFilesToYard(
        paths, [this, paths, screen, sent, done](const Result<IntakeCounters>& counters) {
            if (!counters) {
                tell(screen, IntakeNoticeKind::Error, reviewSendFailureNotice(sent, counters.error()));
                call(done, false);
                return;
            }
            // Comes before the question whether the screen is still shown, because the decisions
            // hold even if the user has closed the list. It covers the paths as sent, including
            // those counted as already or missing.
            call(hooks_.markAccepted, paths);
            if (stillShown(screen)) {
                tell(screen, IntakeNoticeKind::Success, reviewSendNotice(sent, *counters), 6);
                call(screen.openYard);
            }
            call(done, true);
        });
}

void SwitchingYardIntake::sendOneFileToYard(const QString& path, const QString& shownName,
                                            const IntakeScreenCalls& screen) {
    processPaths({path}, [screen, path, shownName](const Result<IntakeAdded>& added) {
        if (!added) {
            tell(screen, IntakeNoticeKind::Error, oneFileFailureNotice(added.error()));
            return;
        }
        // Nothing added is no error here: it is told as information, and the text is chosen by the
        // count.
        tell(screen, added->added == 0 ? IntakeNoticeKind::Information : IntakeNoticeKind::Success,
             oneFileSentNotice(added->added, shownName, QFileInfo(path).fileName()), 0, true);
    });
}

void SwitchingYardIntake::sendNamingIssuesToYard(const QStringList& paths, const IntakeScreenCalls& screen) {
    if (paths.isEmpty()) return;
    processPaths(paths, [screen, count = static_cast<int>(paths.size())](const Result<IntakeAdded>& added) {
        if (!added) {
            tell(screen, IntakeNoticeKind::Error, sendFailureNotice(count, added.error()));
            return;
        }
        tell(screen, IntakeNoticeKind::Success, namingIssuesSentNotice(added->added));
    });
}

void SwitchingYardIntake::checkSameEpisodeDuplicates(const std::optional<QSet<qint64>>& onlyIds, CountDone done) {
    calls_.run<Result<int>>(
        [database = database_, onlyIds](std::stop_token) {
            // The `vlx::` is needed: inside the class, the member of the same name hides the free
            // functions.
            return onlyIds ? vlx::checkSameEpisodeDuplicates(*database, *onlyIds)
                           : vlx::checkSameEpisodeDuplicates(*database);
        },
        [done = std::move(done)](const Result<int>& changed) { call(done, changed); });
}

}  // namespace vlx
