/*
 * Turns one video into subtitle text, from probing its length to emitting the finished SRT.
 * `generate` builds a Road on the stack, and its `go` claims a job, plans the chunks, loads the
 * model, transcribes what is not stored yet and stitches the result. Progress and the final text
 * leave through the listener's events, while the job store keeps what a later run can resume from.
 * Roads on different threads share `running_` and `cancelled_`, both guarded by `mutex_`. The road
 * never writes the Completed status itself; markCompleted does that as a separate call.
 */
#include "app/subtitles/generation/subtitle_gen_service.h"

#include "app/subtitles/generation/chunk_transcription.h"
#include "app/subtitles/generation/generated_srt.h"
#include "app/subtitles/generation/generation_audio.h"

#include <QStringList>

#include <future>

namespace vlx {
namespace {

constexpr auto kListeningPhase = "Listening for the gaps between lines…";

// A failed store write, as the reason the road ended.
template <typename T>
QString storeError(const DbResult<T>& result) {
    return QStringLiteral("[SubtitleGen] the job store could not be written: %1").arg(result.error().message);
}

}  // namespace

// Picks in three steps: the requested profile, else the first recommended one, else the first in
// the list. A requested id that is not in the list is no error; it falls through to the other two.
// None comes back only for an empty list.
std::optional<ModelProfile> pickAsrProfile(const std::vector<ModelProfile>& asrProfiles,
                                           const std::optional<QString>& requestedId) {
    if (asrProfiles.empty()) return std::nullopt;
    if (requestedId) {
        for (const ModelProfile& profile : asrProfiles)
            if (profile.profileId == *requestedId) return profile;
    }
    for (const ModelProfile& profile : asrProfiles)
        if (profile.tier == ModelTier::recommended) return profile;
    return asrProfiles.front();
}

// One run of the road; `go` is the whole of it.
class SubtitleGenService::Road {
public:
    // `run` and `listener` are kept as references, so both must outlive the road. In `generate`
    // they do, as the road is a local there.
    Road(SubtitleGenService& service, const SubtitleGenRun& run, const SubtitleGenListener& listener,
         std::stop_token shutdown, std::function<bool()> cancelRequested)
        : service_(service),
          run_(run),
          listener_(listener),
          shutdown_(std::move(shutdown)),
          cancelRequested_(std::move(cancelRequested)) {}

    // The stop has to be requested before the members go: `silences_` comes from std::async, so
    // dropping its last reference blocks until the detector returns.
    ~Road() {
        // A silence pass still running is not needed any more.
        stop_.request_stop();
        // Without a claim there is nothing to release, and erasing by a refused job's id would
        // remove another road's entry. Only `running_` is cleared; a cancelled id stays in
        // `cancelled_`.
        if (!jobId_) return;
        const std::lock_guard lock(service_.mutex_);
        service_.running_.erase(*jobId_);
    }

    // Success means the run was dealt with, not that subtitles exist: a cancel, a listener that
    // stops listening and a model that will not load all return success. Errors stand for a
    // shutdown, an unusable duration, a store failure or a failed stitch.
    Result<void> go() {
        const DurationProbe probe = probeDurationMs(service_.locator_, run_.videoPath, stop_.get_token());
        // Tested before the duration, because a probe cut short by the shutdown may have none and
        // would be reported as a bad file. `halt` cannot be used yet: it asks about `job_`, which
        // is not set.
        if (shutdown_.stop_requested()) return stopped();
        if (probe.durationMs < 1) return tl::make_unexpected(durationFailureMessage(probe, run_.videoPath));
        auto job = takeJob(probe.durationMs);
        if (!job) return tl::make_unexpected(job.error());
        // takeJob has already sent the cancelled event, so nothing is left to report.
        if (!*job) return {};
        job_ = **job;
        if (auto halted = halt()) return *halted;

        emit(SubtitleGenEventKind::phase, QString::fromUtf8(kListeningPhase));
        // The detector reads the whole file: it runs beside the road, waited
        // for only by a plan its silences can change and by the clean-up.
        silences_ = std::async(std::launch::async, [this, stop = stop_.get_token()] {
                        return detectSilences(service_.locator_.ffmpegPath(), run_.videoPath,
                                              std::chrono::seconds(600), stop);
                    }).share();
        // Planning comes before the model is loaded, so a job that ends during the load already
        // has its chunk rows and resumes with the same spans.
        auto plan = planFor(probe.durationMs);
        if (!plan) return tl::make_unexpected(storeError(plan));
        if (auto halted = halt()) return *halted;
        emit(SubtitleGenEventKind::planned, {}, static_cast<int>(plan->superChunks.size()));

        emit(SubtitleGenEventKind::phase,
             loadOutlookText(service_.engine_->loadOutlook(run_.profile, stop_.get_token())));
        if (auto halted = halt()) return *halted;
        if (Result<void> loaded = service_.engine_->load(run_.profile, run_.modelPath, stop_.get_token()); !loaded) {
            // A stop can itself make the load fail. Asking `halt` first keeps a cancelled or shut
            // down job from being recorded as failed.
            if (auto halted = halt()) return *halted;
            const QString message = QStringLiteral("load_model: ") + loaded.error();
            (void)service_.store_.failJob(job_.id, message);
            emit(SubtitleGenEventKind::failed, message);
            return {};
        }
        // Written only now, so the job keeps its earlier status for as long as the model is still
        // loading.
        if (auto running = service_.store_.setJobStatus(job_.id, SubtitleJobStatus::Running); !running)
            return tl::make_unexpected(storeError(running));
        auto completed = service_.store_.completedChunkIndexes(job_.id);
        if (!completed) return tl::make_unexpected(storeError(completed));

        std::vector<ChunkTranscript> kept;
        for (const SuperChunk& chunk : plan->superChunks) {
            if (auto halted = halt()) return *halted;
            // Both conditions must hold: a chunk listed as completed whose transcript cannot be
            // read goes on to `transcribe`. With four chunks planned and 0 and 1 stored readably,
            // only 2 and 3 reach the engine.
            if (completed->contains(chunk.index) && reuseStored(chunk, kept)) continue;
            if (auto halted = transcribe(chunk, kept)) return *halted;
        }
        // Catches a cancel that arrived during the last chunk, which no further turn of the loop
        // would notice.
        if (auto halted = halt()) return *halted;
        return finish(*plan, kept);
    }

private:
    // The job this run works on, claimed for it; none after the cancelled
    // event of a cancelled job to resume.
    Result<std::optional<SubtitleGenJob>> takeJob(qint64 durationMs) {
        const SubtitleGenJobStore& store = service_.store_;
        if (run_.resumeJobId) {
            auto asked = store.jobById(*run_.resumeJobId);
            if (!asked) return tl::make_unexpected(storeError(asked));
            if (*asked && (*asked)->status == SubtitleJobStatus::Cancelled) {
                // Uses emitFor with the asked job's id, because `job_` is still empty at this
                // point.
                emitFor((*asked)->id, SubtitleGenEventKind::cancelled, {});
                return std::optional<SubtitleGenJob>();
            }
            // `usable` also claims the job, so a true answer must be followed by taking it. Only a
            // refused job goes on to be closed.
            if (*asked && usable(**asked)) return *asked;
            if (*asked) closeIfMadeForOtherSettings(**asked);
        }
        // Reached without a job to resume, or when that one was refused. The search may find the
        // same job again, and `usable` then refuses it again.
        auto found = store.findResumableJob(run_.mediaItemId, run_.videoPath);
        if (!found) return tl::make_unexpected(storeError(found));
        if (*found && usable(**found)) return *found;
        auto made = store.createJob(run_.videoPath, run_.mediaItemId, run_.settings.modelProfileId,
                                    subtitleGenSettingsText(run_.settings), durationMs);
        if (!made) return tl::make_unexpected(storeError(made));
        // A new job has to pass through `usable` as well, since that is where it is entered in
        // `running_` and `jobId_` is set.
        if (!usable(*made)) return tl::make_unexpected(QStringLiteral("[SubtitleGen] a new job was taken at once"));
        return std::optional<SubtitleGenJob>(*made);
    }

    // An unfinished job made for these settings that no other road runs;
    // claimed for this one when it is.
    bool usable(const SubtitleGenJob& job) {
        if (!isUnfinishedSubtitleJobStatus(job.status.value()) || !jobFitsSettings(job, run_.settings)) return false;
        const std::lock_guard lock(service_.mutex_);
        // Looking and inserting are one step under the lock, so two roads cannot both claim a job.
        // The stored stop source is a copy sharing state with `stop_`, which lets requestCancel
        // stop this road's work.
        if (!service_.running_.emplace(job.id, stop_).second) return false;
        // The cancel may have come before the claim, when requestCancel found no road to stop. The
        // claim still succeeds, and the next `halt` marks the job cancelled.
        if (service_.cancelled_.contains(job.id)) stop_.request_stop();
        jobId_ = job.id;
        return true;
    }

    // A job handed in to be continued that this run cannot take up (its
    // model is no longer the one picked, or its settings cannot be read)
    // would be handed in again at every start and each time transcribed anew
    // beside it: it is closed, and the file gets a job of this run's settings.
    void closeIfMadeForOtherSettings(const SubtitleGenJob& job) {
        // isRunning takes `mutex_` itself, so this must not be called with the lock held. A job
        // another road is running is left alone, whatever its settings.
        if (!isUnfinishedSubtitleJobStatus(job.status.value()) || service_.isRunning(job.id) ||
            jobFitsSettings(job, run_.settings))
            return;
        // A failure is only logged, as this run can still go on with another job.
        if (auto closed = service_.store_.cancelGenerationJob(job.id); !closed) {
            qWarning().noquote() << storeError(closed);
            return;
        }
        qInfo().noquote() << QStringLiteral("[SubtitleGen] job %1 was made for other settings; it is closed and "
                                            "%2 is transcribed with %3")
                                 .arg(job.id)
                                 .arg(run_.videoPath, run_.settings.modelProfileId);
    }

    // The job's stored plan when it has one, so stored transcripts always
    // meet the span they were made for; else the plan of the file's
    // silences, stored.
    DbResult<ChunkPlan> planFor(qint64 durationMs) {
        const SubtitleGenJobStore& store = service_.store_;
        // The options the job was made with win over this run's, because sub chunks are not stored
        // and are rebuilt from them. This run's serve only when the stored text cannot be parsed.
        const std::optional<SubtitleGenSettings> stored = parseSubtitleGenSettings(job_.settingsJson);
        const ChunkPlanOptions options = stored ? stored->chunkPlan : run_.settings.chunkPlan;
        auto kept = store.storedPlan(job_.id, options);
        if (!kept) return tl::make_unexpected(kept.error());
        if (*kept) return std::move(**kept);
        // Waits for the detector only if silences can move the cuts; otherwise the plan is made
        // from an empty list at once.
        ChunkPlan plan = planChunks(
            options, planDependsOnSilences(options, durationMs) ? silences_.get() : std::vector<SilenceSpan>(),
            durationMs);
        const auto size = static_cast<qint64>(plan.superChunks.size());
        // The rows are written last. Should the run end between the two writes, storedPlan still
        // finds no chunks and the next run plans afresh.
        if (auto totals = store.setPlanTotals(job_.id, durationMs, size); !totals) return tl::make_unexpected(totals.error());
        if (auto rows = store.insertPlannedChunks(job_.id, plan); !rows) return tl::make_unexpected(rows.error());
        return plan;
    }

    // A stored transcript taken as it is; false when it cannot be read, so
    // the chunk is transcribed again instead of failing every start.
    bool reuseStored(const SuperChunk& chunk, std::vector<ChunkTranscript>& kept) {
        Result<std::optional<ChunkTranscript>> stored = service_.store_.loadCompletedChunk(job_.id, chunk.index);
        // The planned chunk replaces the stored one, which comes back without sub chunks.
        if (stored && *stored) {
            (*stored)->superChunk = chunk;
            kept.push_back(std::move(**stored));
            return true;
        }
        qWarning().noquote() << QStringLiteral("[SubtitleGen] job %1 chunk %2 is stored unreadably (%3); "
                                               "transcribing it again")
                                    .arg(job_.id)
                                    .arg(chunk.index)
                                    .arg(stored ? QStringLiteral("no transcript") : stored.error());
        return false;
    }

    // None means go on with the next chunk; a result ends the road with that result.
    std::optional<Result<void>> transcribe(const SuperChunk& chunk, std::vector<ChunkTranscript>& kept) {
        emit(SubtitleGenEventKind::chunkStarted, {}, chunk.index);
        (void)service_.store_.markChunkRunning(job_.id, chunk.index);
        const std::stop_token stop = stop_.get_token();
        const SpanDecoder decode = [&](const SubChunk& span) {
            return decodeSpanSamples(service_.locator_, run_.videoPath, span, stop);
        };
        const SampleTranscriber engine = [&](const std::vector<float>& samples, const TranscribeOptions& options) {
            return service_.engine_->transcribe(run_.profile, run_.modelPath, samples, options, stop);
        };
        std::optional<ChunkTranscript> transcript = transcribeSuperChunk(
            chunk, run_.settings.transcribe, decode, engine, [&] { return stoppedOrCancelled(); });
        // No transcript means the work was broken off, and `halt` finds out why and reports it.
        // The chunk is not marked completed, so a resumed job transcribes it again.
        if (!transcript) return halt().value_or(Result<void>());
        // Stored before it is kept and announced, so a chunkCompleted event stands for a
        // transcript that survives a restart. If the write fails, the chunk is left out of `kept`
        // and the road goes on.
        if (auto stored = service_.store_.markChunkCompleted(job_.id, *transcript, chunk.index); !stored) {
            (void)service_.store_.markChunkFailed(job_.id, chunk.index, stored.error().message);
            emit(SubtitleGenEventKind::chunkFailed, stored.error().message);
            return std::nullopt;
        }
        kept.push_back(std::move(*transcript));
        emit(SubtitleGenEventKind::chunkCompleted, {}, chunk.index);
        return std::nullopt;
    }

    Result<void> finish(const ChunkPlan& plan, const std::vector<ChunkTranscript>& kept) {
        // `kept` can have gaps where a chunk could not be stored, so it is matched against the
        // whole plan before stitching.
        auto stitched = stitchFile(fillMissingChunks(plan, kept));
        if (!stitched) return tl::make_unexpected(stitched.error());
        // Waits here if the detector is still running. planFor may already have read the same
        // silences, which a shared future allows.
        const CleanedTranscript cleaned = cleanupTranscript(*stitched, silences_.get());
        if (cleaned.report.changedSomething()) {
            qInfo().noquote() << QStringLiteral("[SubtitleGen] cleanup: ") +
                                     cleanupSummaryLines(cleaned.report).join(QStringLiteral("; "));
        }
        // The SRT text travels only in this event; it is not written to the store here.
        emit(SubtitleGenEventKind::completed, writeSrt(shapeCues(cleaned.segments, run_.settings.cueTiming)));
        return {};
    }

    bool stoppedOrCancelled() const { return shutdown_.stop_requested() || !listening_ || cancelled(); }

    // A cancel the caller asked for becomes the service's, so every wait on
    // the job ends with it.
    bool cancelled() const {
        // Takes the service's lock through requestCancel, so it must not be called with `mutex_`
        // held. Repeating it at each poll does no harm: the id is already in the set and the stop
        // already requested.
        if (cancelRequested_ && cancelRequested_()) service_.requestCancel(job_.id);
        return service_.isCancelled(job_.id);
    }

    // Whether the road ends here, and how: a cancelled job is marked so and
    // reported; a shutdown leaves the job to be resumed.
    std::optional<Result<void>> halt() {
        // The shutdown is tested before the cancel, so when both are pending the job is not marked
        // cancelled by this road.
        if (shutdown_.stop_requested()) return stopped();
        // A listener that has turned away gets no event, and the job's status is left as it is, so
        // it can be resumed.
        if (!listening_) return Result<void>();
        if (!cancelled()) return std::nullopt;
        if (auto marked = service_.store_.cancelGenerationJob(job_.id); !marked)
            return Result<void>(tl::make_unexpected(storeError(marked)));
        emit(SubtitleGenEventKind::cancelled, {});
        return Result<void>();
    }

    static Result<void> stopped() { return tl::make_unexpected(QStringLiteral("The generation was stopped.")); }

    void emit(SubtitleGenEventKind kind, const QString& text, int number = 0) { emitFor(job_.id, kind, text, number); }
    void emitFor(qint64 jobId, SubtitleGenEventKind kind, const QString& text, int number = 0) {
        // The first false from the listener silences the road for good, and `halt` ends it at its
        // next check.
        if (listening_ && !listener_({kind, jobId, text, number})) listening_ = false;
    }

    SubtitleGenService& service_;
    const SubtitleGenRun& run_;
    const SubtitleGenListener& listener_;
    std::stop_token shutdown_;
    std::function<bool()> cancelRequested_;
    std::stop_source stop_;
    // Must be declared after `stop_`: if the shutdown is already requested, the callback runs
    // while this member is being constructed and uses `stop_`.
    std::optional<std::stop_callback<std::function<void()>>> onShutdown_{
        std::in_place, shutdown_, std::function<void()>([this] { stop_.request_stop(); })};
    // Set only by a successful claim; the destructor relies on it to know whether an entry in
    // `running_` is this road's.
    std::optional<qint64> jobId_;
    SubtitleGenJob job_;
    bool listening_ = true;
    // Last, so that it is waited for while everything its pass uses still stands.
    std::shared_future<std::vector<SilenceSpan>> silences_;
};

SubtitleGenService::SubtitleGenService(LibraryDatabase& database, const Clock& clock, FfmpegLocator locator,
                                       std::shared_ptr<GenerationEngine> engine)
    : database_(database), store_(database, clock), locator_(std::move(locator)), engine_(std::move(engine)) {}

// Blocks until the road has ended, and the road's destructor then releases the job. The listener
// is called on this thread.
Result<void> SubtitleGenService::generate(const SubtitleGenRun& run, const SubtitleGenListener& listener,
                                          std::stop_token shutdown, std::function<bool()> cancelRequested) {
    Road road(*this, run, listener, std::move(shutdown), std::move(cancelRequested));
    return road.go();
}

void SubtitleGenService::requestCancel(qint64 jobId) {
    const std::lock_guard lock(mutex_);
    // Remembered even when no road runs the job, so that a road claiming it later stops as well.
    cancelled_.insert(jobId);
    if (const auto road = running_.find(jobId); road != running_.end()) road->second.request_stop();
}

bool SubtitleGenService::isCancelled(qint64 jobId) const {
    const std::lock_guard lock(mutex_);
    return cancelled_.contains(jobId);
}

// Returns a copy made under the lock; a job may start or end right after it.
QSet<qint64> SubtitleGenService::runningJobIds() const {
    const std::lock_guard lock(mutex_);
    QSet<qint64> ids;
    for (const auto& [id, stop] : running_) ids.insert(id);
    return ids;
}

bool SubtitleGenService::isRunning(qint64 jobId) const {
    const std::lock_guard lock(mutex_);
    return running_.contains(jobId);
}

DbResult<void> SubtitleGenService::markCompleted(qint64 jobId) const {
    return store_.setJobStatus(jobId, SubtitleJobStatus::Completed);
}

}  // namespace vlx
