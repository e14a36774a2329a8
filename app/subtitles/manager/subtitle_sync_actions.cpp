/*
 * Keeps one verdict per item key and feeds it from three sources: single analyses, the library's
 * batch and the results stored by earlier sessions. Each verdict is held with the lane's stamp of
 * the moment it arrived, which a row's fix hands back to the lane as the basis of its write. Row
 * fixes, group shifts and apply-all runs all write through that lane, and their callbacks drop the
 * verdicts that no longer fit. The FFmpeg banner has its own small state beside this: install,
 * follow the progress, then look for the tools again.
 */
#include "app/subtitles/manager/subtitle_sync_actions.h"

#include "app/core/online_mode.h"
#include "app/subtitles/sync/apply/subtitle_apply_all_job.h"
#include "app/subtitles/sync/apply/subtitle_offset_lane.h"
#include "app/subtitles/sync/batch/subtitle_sync_batch.h"
#include "app/subtitles/sync/subtitle_audio_sync.h"

#include <QDebug>
#include <QPointer>

#include <memory>

namespace vlx {
namespace {

using SingleSync = Result<std::optional<SharedAudioSyncResult>>;
using Persisted = Result<std::optional<AudioSyncResult>>;

SyncBatchKind batchKindOf(SyncItemKind kind) {
    return kind == SyncItemKind::episode ? SyncBatchKind::episode : SyncBatchKind::movie;
}

}  // namespace

SubtitleSyncActions::SubtitleSyncActions(SubtitleSyncServices services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      store_(services_.resultFolder),
      calls_(this, services_.runInBackground) {
    if (services_.lane) connect(services_.lane, &SubtitleOffsetLane::busyChanged, this, &SubtitleSyncActions::changed);
    if (services_.batch) {
        // The batch says so from its worker; the list follows on its own thread.
        connect(services_.batch, &SubtitleSyncBatch::stateChanged, this, &SubtitleSyncActions::followBatch,
                Qt::QueuedConnection);
        // Set before the first followBatch, so a batch that had ended before this screen opened is
        // not announced, while one still running is announced when it ends.
        batchWasRunning_ = services_.batch->state()->running;
        followBatch();
    }
    lookForTools();
    const FfmpegInstaller& installer = services_.ffmpegInstaller;
    // Both functions are needed: follow only says that something changed, and state says what it
    // is now.
    if (installer.state && installer.follow) {
        installer.follow(this, [this] { showInstallState(services_.ffmpegInstaller.state()); });
        // An install started before this screen opened shows at once.
        showInstallState(installer.state());
    }
}

void SubtitleSyncActions::lookForTools(std::function<void()> then) {
    // Both tools must be found: ffmpeg without ffprobe counts as absent. The previous answer stays
    // in ffmpegPresent_ until this one arrives.
    calls_.run<bool>([tools = services_.tools](std::stop_token) { return tools.ffmpegPath() && tools.ffprobePath(); },
                     [this, then = std::move(then)](bool present) {
                         ffmpegPresent_ = present;
                         Q_EMIT changed();
                         if (then) then();
                     });
}

void SubtitleSyncActions::installFfmpeg() {
    const FfmpegInstaller& installer = services_.ffmpegInstaller;
    if (installingFfmpeg_ || !installer.install || (installer.busy && installer.busy())) return;
    // Asked before any state is set, so a refusal leaves nothing to undo.
    if (!onlineModeAllows(installer.onlineModeOn)) {
        Q_EMIT notice(ffmpegOfflineNotice(), QString());
        return;
    }
    installingFfmpeg_ = true;
    ffmpegStatus_.clear();
    Q_EMIT changed();
    // The worker only posts to this screen, which drops what comes after it went.
    calls_.run<FfmpegInstallOutcome>(
        [install = installer.install, toScreen = calls_.poster(), this](std::stop_token) {
            // The status text arrives on the installing thread. This object is only carried
            // through there and is first touched inside the function posted to the screen.
            return install([toScreen, this](const QString& status) {
                toScreen([this, status] {
                    ffmpegStatus_ = status;
                    Q_EMIT changed();
                });
            });
        },
        [this](const FfmpegInstallOutcome& outcome) {
            // A published state told its end already, before the install returned.
            if (!services_.ffmpegInstaller.follow) endInstall(outcome);
        });
}

void SubtitleSyncActions::showInstallState(const FfmpegInstallProgress& state) {
    if (state.busy) {
        installingFfmpeg_ = true;
        ffmpegStatus_ = state.status;
        Q_EMIT changed();
        return;
    }
    // An idle state ends something only when an install was being shown, so opening the screen
    // beside an idle installer announces nothing, and a repeated idle report is silent too. No
    // error text reads as installed; any error text reads as failed.
    if (installingFfmpeg_) endInstall(FfmpegInstallOutcome{!state.error.has_value(), state.error});
}

void SubtitleSyncActions::endInstall(const FfmpegInstallOutcome& outcome) {
    // No changed signal is sent from here: the screen hears of the cleared fields when the look
    // for the tools, started on both paths below, comes back.
    installingFfmpeg_ = false;
    ffmpegStatus_.clear();
    if (!outcome.installed) {
        Q_EMIT notice(ffmpegInstallFailedNotice(outcome.error), QString());
        lookForTools();
        return;
    }
    // The tools are looked for first, so the banner is gone when the notice shows.
    lookForTools([this] {
        Q_EMIT toolsInstalled();
        Q_EMIT notice(ffmpegInstalledNotice(), QString());
    });
}

bool SubtitleSyncActions::applying() const { return services_.lane && services_.lane->busy(); }

SharedAudioSyncResult SubtitleSyncActions::resultFor(const SubtitleSyncItem& item) const {
    // The caller gets a shared pointer, so a verdict it is still showing stays valid after its
    // entry is removed or replaced.
    const auto held = results_.constFind(item.key());
    return held == results_.cend() ? nullptr : held->result;
}

SharedAudioSyncResult SubtitleSyncActions::currentResultFor(const SubtitleSyncItem& item) const {
    SharedAudioSyncResult result = resultFor(item);
    // Paths are compared as Linux names them: case and all.
    if (!result || result->subtitlePath != item.subtitlePath) return nullptr;
    return result;
}

bool SubtitleSyncActions::isAnalysed(const SubtitleSyncItem& item) const {
    const SharedAudioSyncResult result = resultFor(item);
    // A verdict with confidence 0 is held but does not count as analysed, so the item goes on
    // needing attention.
    return result && result->confidence > 0;
}

bool SubtitleSyncActions::needsAdjustment(const SubtitleSyncItem& item) const {
    const SharedAudioSyncResult result = resultFor(item);
    return result && result->needsSync();
}

bool SubtitleSyncActions::needsAttention(const SubtitleSyncItem& item) const {
    const SharedAudioSyncResult result = resultFor(item);
    return !result || result->confidence <= 0 || result->needsSync();
}

void SubtitleSyncActions::keep(const QString& key, SharedAudioSyncResult result) {
    // Replaces an older verdict under the same key together with its stamp. The stamp has to be
    // read now, not when a fix is applied, since it marks what the lane had done when this verdict
    // came in.
    results_.insert(key, Held{std::move(result), services_.lane ? services_.lane->stamp() : 0});
}

void SubtitleSyncActions::forget(const SubtitleSyncItem& item) {
    if (results_.remove(item.key()) > 0) Q_EMIT changed();
}

double SubtitleSyncActions::manualAlignStart(const SubtitleSyncItem& item) const {
    const SharedAudioSyncResult stored = resultFor(item);
    if (!stored) return 0;
    // With confidence 0.9 and an offset of 1.5 the answer is 1.5. With an offset of 0, or with
    // confidence 0, it falls to the guess, say 2.0, and without a guess to 0.
    if (stored->confidence > 0 && stored->suggestedOffset != 0) return stored->suggestedOffset;
    return stored->guessOffset.value_or(0.0);
}

// The caller has checked that there is a batch and that this key is not running yet.
void SubtitleSyncActions::runAnalysis(const SubtitleSyncItem& item) {
    const QString key = item.key();
    analyzing_.insert(key);
    Q_EMIT changed();
    // Through the library's batch: the check waits for one of the two
    // measurement slots the batch's own runs take, and a subtitle found gone
    // is cleared from its library row.
    continueOnThreadOf(
        this, services_.batch->syncLibraryItemLater(batchKindOf(item.kind), item.id, true),
        [this, key](const SingleSync& analysed) {
            // Cleared before the outcome is looked at, so the item can be analysed again after a
            // failure as well.
            analyzing_.remove(key);
            if (!analysed) {
                // A failure is only logged: a verdict held from before stays as it was.
                qWarning().noquote()
                    << QStringLiteral("subtitle_manager: analysis of %1 failed: %2").arg(key, analysed.error());
            } else if (!*analysed || (**analysed)->note == QString::fromLatin1(kSyncNoSubtitle)) {
                // The verdict of a file that is gone describes nothing.
                results_.remove(key);
            } else {
                // The three stars pass the Result, its optional and the shared pointer, in that
                // order; the branches above have ruled out an error and an empty optional.
                qInfo().noquote()
                    << QStringLiteral("subtitle_manager: %1 analysed: %2").arg(key, syncVerdictLine(***analysed).text);
                keep(key, **analysed);
            }
            Q_EMIT changed();
        });
}

void SubtitleSyncActions::analyze(const SubtitleSyncItem& item) {
    if (!services_.batch || analyzing_.contains(item.key())) return;
    runAnalysis(item);
}

void SubtitleSyncActions::analyzeAll(const std::vector<SubtitleSyncItem>& items) {
    // batchTotal_ is this screen's last look at the batch and can lag behind it, since changes
    // arrive queued. The answer of start below is the one that decides.
    if (!services_.batch || batchTotal_ > 0 || items.empty()) return;
    std::vector<SyncBatchItem> batch;
    for (const SubtitleSyncItem& item : items) batch.push_back({batchKindOf(item.kind), item.id, item.title});
    // Fresh: every item is measured again, none answers from a kept verdict.
    if (!services_.batch->start(std::move(batch), true).started) return;  // another batch is running
    // Started here: its end is reported even when it ends before the list
    // first looks at it (its changes arrive queued, in order).
    batchWasRunning_ = true;
    batchDone_ = 0;
    batchTotal_ = static_cast<int>(items.size());
    Q_EMIT changed();
}

void SubtitleSyncActions::stopAnalyzeAll() {
    // The counters are left alone here; followBatch sets them to 0 once the batch reports that it
    // no longer runs.
    if (services_.batch) services_.batch->cancel();
}

void SubtitleSyncActions::followBatch() {
    // Asked for once, so the counts, the results and the end are all read from the same state.
    const SharedSyncBatchState next = services_.batch->state();
    batchDone_ = next->running ? next->done : 0;
    batchTotal_ = next->running ? next->total : 0;
    batchInFlight_ = next->inFlightKeys;
    // Only what the batch measured since it was last looked at: an older
    // result never replaces a verdict this screen measured after it.
    for (auto result = next->results.cbegin(); result != next->results.cend(); ++result) {
        // Results are compared by pointer, not by content. Say the batch delivered A and the user
        // then measured B: A turns up again at the next change, equals the one in batchSeen_ and
        // is skipped, so B stays. A new run delivers a new object, which is kept. Because
        // batchSeen_ holds A alive, its address cannot be reused for a later result.
        if (!result.value() || batchSeen_.value(result.key()) == result.value()) continue;
        batchSeen_.insert(result.key(), result.value());
        keep(result.key(), result.value());
    }
    // A run stopped before it measured anything has nothing to tell.
    const bool ended = batchWasRunning_ && !next->running && next->done > 0;
    // Updated before the signals, so one end gives one notice: a later change with the batch still
    // idle finds false here.
    batchWasRunning_ = next->running;
    Q_EMIT changed();
    if (!ended) return;
    Q_EMIT notice(analyzedAllNotice(next->total, next->results), QString());
}

void SubtitleSyncActions::loadPersistedResults(const std::vector<SubtitleSyncItem>& items) {
    // An empty list does not use up the single load, so a call made before the library rows are
    // there can be repeated.
    if (persistedLoaded_ || items.empty()) return;
    persistedLoaded_ = true;
    // Stored back to front because items are taken from the end: A, B, C is held as C, B, A, and A
    // is loaded first.
    toLoad_.assign(items.rbegin(), items.rend());
    loadNextPersisted();
}

void SubtitleSyncActions::loadNextPersisted() {
    while (!toLoad_.empty() && results_.contains(toLoad_.back().key())) toLoad_.pop_back();
    if (toLoad_.empty()) return;
    // A copy, since pop_back destroys the element and the worker still needs its paths.
    const SubtitleSyncItem item = toLoad_.back();
    toLoad_.pop_back();
    calls_.run<Persisted>(
        [store = store_, item](std::stop_token) {
            return store.loadCachedSyncResult(item.subtitlePath, item.videoPath);
        },
        [this, key = item.key()](const Persisted& kept) {
            // A verdict that cannot be read is as good as none.
            if (kept && *kept && !results_.contains(key)) {
                // The key was checked again after the read: an analysis may have delivered a
                // verdict meanwhile, and a fresh one outranks the stored one.
                keep(key, std::make_shared<const AudioSyncResult>(**kept));
                Q_EMIT changed();
            }
            // Goes on whatever came back, so an item without a stored verdict does not end the
            // chain. Starting the next read only here keeps them one at a time.
            loadNextPersisted();
        });
}

std::optional<SyncActionNotice> SubtitleSyncActions::refuseStaleFix(const SubtitleSyncItem& item,
                                                                    const AudioSyncResult& shown) {
    // Both the held verdict and the one on display must name the item's present file. If the row
    // shows a verdict for film.en.srt and the item now points to film.srt, the fix is refused.
    if (currentResultFor(item) && shown.subtitlePath == item.subtitlePath) return std::nullopt;
    results_.remove(item.key());
    Q_EMIT changed();
    return staleResultNotice(item.title);
}

std::optional<SubtitleOffsetRequest> SubtitleSyncActions::requestFor(const SubtitleSyncItem& item) const {
    const SharedAudioSyncResult current = currentResultFor(item);
    if (!current) return std::nullopt;
    return offsetRequestFromSyncResult(*current);
}

void SubtitleSyncActions::applyFix(const SubtitleSyncItem& item) {
    const auto held = results_.constFind(item.key());
    const std::optional<SubtitleOffsetRequest> asked = requestFor(item);
    // The iterator may be used below only because of this check, and only until results_ changes.
    if (!canApply() || held == results_.cend() || !asked) return;
    // The lane can reach this request after the screen has gone. The guarded pointer is then null,
    // and the callbacks below test it before using the object.
    QPointer<SubtitleSyncActions> self(this);
    QueuedOffset offset;
    offset.subtitlePath = item.subtitlePath;
    // The stamp of the verdict's arrival, not of this click: it tells the lane which look at the
    // file the offset rests on.
    offset.basedOn = held->seenAt;
    // The screen may be gone when the turn comes; what the user confirmed is
    // still written.
    offset.current = [self, item, asked]() { return self ? self->requestFor(item) : asked; };
    offset.settled = [self, key = item.key()](const QueuedOffsetResult& result) {
        // Only an offset that was really written drops the verdict. After an error, or any other
        // outcome, it stays and the row can be tried again.
        if (!self || !result || !*result || **result != SubtitleOffsetOutcome::applied) return;
        // The verdict describes the file before the write. Were a 1.5 s fix kept and applied once
        // more, the subtitle would end up 3 s away from where it began.
        self->results_.remove(key);
        Q_EMIT self->changed();
    };
    // This continuation only words the outcome for a screen that still lives; the bookkeeping is
    // done in settled above.
    continueOnThreadOf(this, services_.lane->enqueue(std::move(offset)),
                       [this, key = item.key(), title = item.title](const QueuedOffsetResult& result) {
                           if (!result) {
                               qWarning().noquote()
                                   << QStringLiteral("subtitle_manager: apply offset failed: %1").arg(result.error());
                               Q_EMIT notice(applyFixNotice(tl::make_unexpected(result.error())), key);
                           } else if (!*result) {
                               // Success without an outcome is told as a stale verdict, not as a
                               // failure.
                               Q_EMIT notice(staleResultNotice(title), key);
                           } else {
                               Q_EMIT notice(applyFixNotice(**result), key);
                           }
                       });
}

void SubtitleSyncActions::shiftGroup(const std::vector<SubtitleSyncItem>& items, const QString& groupLabel,
                                     double offset) {
    if (!canApply() || items.empty()) return;
    QPointer<SubtitleSyncActions> self(this);
    std::vector<OffsetRunItem> run;
    for (const SubtitleSyncItem& item : items) {
        SubtitleOffsetRequest request;
        request.videoPath = item.videoPath;
        request.subtitlePath = item.subtitlePath;
        // The same typed value goes to each file and rests on no verdict, so items that were never
        // analysed are shifted as well.
        request.offsetSeconds = offset;
        request.confidence = 1.0;
        request.source = SubtitleOffsetSource::manualGroup;
        // The request is fixed at this point and copied into the run. Unlike a row's fix it is not
        // worked out again at its turn, so it stays the same whether or not the screen lives.
        run.push_back({item.title, item.subtitlePath, [request] { return std::optional(request); },
                       [self, key = item.key()] {
                           if (!self) return;
                           // What was measured before the shift no longer fits the file, so the
                           // item counts as needing attention until it is analysed again.
                           self->results_.remove(key);
                           Q_EMIT self->changed();
                       }});
    }
    qInfo().noquote() << QStringLiteral("[Group shift] %1 offset=%2 s").arg(groupLabel, shortestDecimal(offset));
    const int files = static_cast<int>(items.size());
    continueOnThreadOf(this, runOffsetsInTurn(*services_.lane, OffsetRunKind::groupShift, std::move(run)),
                       [this, files, offset](const OffsetRunTally& tally) {
                           Q_EMIT notice(groupShiftSummary(tally, files, offset), QString());
                       });
}

std::vector<SubtitleSyncItem> SubtitleSyncActions::fixCandidates(const std::vector<SubtitleSyncItem>& items) const {
    std::vector<SubtitleSyncItem> candidates;
    for (const SubtitleSyncItem& item : items) {
        // Only the verdict is looked at here, not the path it was measured on; requestFor checks
        // that later.
        if (needsAdjustment(item)) candidates.push_back(item);
    }
    return candidates;
}

void SubtitleSyncActions::applyAll(const std::vector<SubtitleSyncItem>& candidates) {
    if (!canApply() || candidates.empty()) return;
    QPointer<SubtitleSyncActions> self(this);
    std::vector<OffsetRunItem> run;
    for (const SubtitleSyncItem& item : candidates) {
        // Empty when the verdict was measured under another path; the item joins the run all the
        // same. While the screen lives the request is worked out anew when the run asks for it,
        // and this copy serves only once the screen has gone.
        const std::optional<SubtitleOffsetRequest> asked = requestFor(item);
        run.push_back({item.title, item.subtitlePath,
                       [self, item, asked] { return self ? self->requestFor(item) : asked; },
                       [self, key = item.key()] {
                           if (!self) return;
                           self->results_.remove(key);
                           Q_EMIT self->changed();
                       }});
    }
    // Both pointers may be followed because canApply requires both.
    continueOnThreadOf(this, runApplyAllFixes(*services_.lane, *services_.processing, std::move(run)),
                       [this](const OffsetRunTally& tally) { Q_EMIT notice(applyAllSummary(tally), QString()); });
}

}  // namespace vlx
