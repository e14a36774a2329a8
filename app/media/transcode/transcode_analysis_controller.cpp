/*
 * Keeps the state of the library analysis on the UI thread while four worker threads load the
 * cached result, walk the library, measure sample encodes and renew the rows of replaced pictures.
 * Workers do not touch state_ themselves: they queue changes through post(), and publish() applies
 * them and emits stateChanged. A scan() leads to walk(), then walkEnded(), which starts either the
 * waiting request or a sampling pass. The flags busy_, pending_ and samplingPrepared_ belong to
 * the UI thread; idle_ and the renewal queue have mutexes because other threads use them.
 */
#include "app/media/transcode/transcode_analysis_controller.h"

#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/track_inventory.h"
#include "app/core/background_work_gate.h"
#include "app/core/file_name_split.h"
#include "app/db/library_database.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/size_model.h"
#include "app/media/transcode/transcode_analysis_cache.h"
#include "app/media/transcode/transcode_analysis_service.h"
#include "app/media/transcode/transcode_sample_cache.h"
#include "app/media/transcode/transcode_sample_service.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace vlx {

// The size bound is inclusive: a file of exactly 524,288,000 bytes (500 * 1024 * 1024) qualifies,
// one byte less does not. An estimate that already holds a measured saving is not measured again.
bool qualifiesForSampling(const TranscodeEstimate& estimate) {
    return estimate.kind != QLatin1String("photo") && !estimate.measuredSavingsBytes &&
           estimate.currentSizeBytes >= kSmallestSampledFile;
}

TranscodeAnalysisController::TranscodeAnalysisController(TranscodeAnalysisServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

// Asks all four threads to stop before any is joined, so they wind down side by side. The joins
// come from the jthread members, destroyed in reverse order of declaration; keep them declared
// after the data their threads use.
TranscodeAnalysisController::~TranscodeAnalysisController() {
    loader_.request_stop();
    walker_.request_stop();
    sampler_.request_stop();
    refresher_.request_stop();
}

// UI thread only. The change works on a copy, so state_ stays as it was if the change throws, and
// listeners see the finished state.
void TranscodeAnalysisController::publish(const std::function<void(TranscodeAnalysisState&)>& change) {
    TranscodeAnalysisState next = state_;
    change(next);
    state_ = std::move(next);
    Q_EMIT stateChanged();
}

// The change runs later, when the worker's function may have returned, so it must capture its data
// by value.
void TranscodeAnalysisController::post(std::function<void(TranscodeAnalysisState&)> change) {
    postTask([this, change = std::move(change)] { publish(change); });
}

// Tasks posted by one thread run in the order posted. The workers rely on this: their last state
// change lands before walkEnded() or samplingEnded() looks at the state.
void TranscodeAnalysisController::postTask(std::function<void()> task) {
    // Queued on this object: dropped when the controller is gone first.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void TranscodeAnalysisController::loadCachedAnalysis() {
    loader_ = std::jthread([this](std::stop_token stop) {
        std::optional<TranscodeAnalysisCache> cache = readTranscodeAnalysisCache(services_.cacheFile);
        if (!cache || stop.stop_requested()) return;
        TranscodeAnalysisService service(*services_.database, *services_.probe);
        // The cached rows may name files that now count as originals or trash. Without the test to
        // drop them nothing is shown at all.
        const Result<OriginalOrTrashTest> skip = service.loadSkipTest();
        if (!skip || stop.stop_requested()) return;
        const std::size_t cached = cache->estimates.size();
        std::erase_if(cache->estimates, [&](const TranscodeEstimate& e) { return (*skip)(e.filePath); });
        // The stored summary still fits when no row was dropped; otherwise its totals would
        // include files no longer listed.
        if (cache->estimates.size() != cached) cache->summary = summarizeTranscodeEstimates(cache->estimates);
        postTask([this, cache = std::move(*cache)] {
            // Checked here on the UI thread, as a walk may have begun or finished while the file
            // was read, and its result is newer.
            if (busy_ || state_.lastScanAt) return;
            publish([&](TranscodeAnalysisState& s) {
                s.candidates = cache.estimates;
                s.summary = cache.summary;
                s.lastScanAt = cache.lastScanAt;
                s.targetCodec = cache.targetCodec;
            });
        });
    });
}

void TranscodeAnalysisController::scan(bool force, const std::optional<QString>& targetCodec) {
    if (busy_) {
        // An unforced request for the codec being walked is dropped, since the running walk
        // answers it. There is one waiting place: if B and then C are asked for during a walk for
        // A, only C runs next.
        if (force || targetCodec != state_.targetCodec) pending_ = PendingScan{force, targetCodec};
        return;
    }
    if (!force && targetCodec == state_.targetCodec && state_.lastScanAt) return;
    // Set before publish(), so that a listener calling scan() from stateChanged is put in the
    // waiting place instead of starting a second walk.
    busy_ = true;
    ++generation_;
    sampler_.request_stop();
    // Worked out before publish() overwrites the codec. With an earlier result for the same codec
    // the old rows stay visible until the new ones are complete; otherwise the list empties and
    // fills as the walk goes.
    const bool refreshInPlace = state_.lastScanAt.has_value() && targetCodec == state_.targetCodec;
    publish([&](TranscodeAnalysisState& s) {
        s.targetCodec = targetCodec;
        s.scannedCount = 0;
        s.error.reset();
        s.notice.reset();
        s.isScanning = true;
        if (!refreshInPlace) s.candidates.clear();
    });
    noteIdle();
    // Assigning to the jthread joins the walk before it. That is brief, because busy_ is cleared
    // only by the task a walk posts as its last act.
    walker_ = std::jthread(
        [this, refreshInPlace, targetCodec](std::stop_token stop) { walk(stop, refreshInPlace, targetCodec); });
}

// Copies the two UI-thread flags into idle_, which a waiting worker may read under the mutex. Call
// it after a change to busy_ or pending_ that can alter the answer.
void TranscodeAnalysisController::noteIdle() {
    {
        std::lock_guard lock(idleMutex_);
        idle_ = !busy_ && !pending_;
    }
    idleChanged_.notify_all();
}

void TranscodeAnalysisController::scanAndWaitFromWorker(std::stop_token stop) {
    // The flag is shared because a stop can end the wait while the task is still queued. Calling
    // this on the UI thread would block the very event loop that has to run the scan.
    auto asked = std::make_shared<std::atomic<bool>>(false);
    postTask([this, asked] {
        scan(true);
        asked->store(true);
    });
    std::unique_lock lock(idleMutex_);
    // idle_ alone could still be true from before the queued scan ran, so the flag is needed too.
    // A forced scan leaves idle_ false, and the noteIdle() call after the last walk wakes this
    // wait.
    idleChanged_.wait(lock, stop, [&] { return asked->load() && idle_; });
}

// Runs on walker_ and ends with a notice, an error or a full result, each followed by walkEnded().
// A stopped walk returns without it, leaving busy_ set; that holds only because the destructor
// alone stops a running walk, so a new way to stop one must also clear busy_.
void TranscodeAnalysisController::walk(std::stop_token stop, bool refreshInPlace, std::optional<QString> targetCodec) {
    std::optional<QString> failure;
    bool completed = false;
    try {
        if (const std::optional<QString> notice =
                services_.staleIndexNotice ? services_.staleIndexNotice() : std::nullopt) {
            post([notice](TranscodeAnalysisState& s) {
                s.notice = notice;
                s.isScanning = false;
            });
            postTask([this] { walkEnded(false); });
            return;
        }
        AnalysisInputs inputs;
        const std::optional<GpuCapabilityReport> capabilities = services_.capabilities(stop);
        if (!capabilities) return;
        inputs.capabilities = *capabilities;
        inputs.targetCodec = targetCodec;
        inputs.samples = services_.sampleCache->readSampleCache();
        TranscodeAnalysisService service(*services_.database, *services_.probe);
        inputs.learned = service.loadFactors(inputs.samples);

        std::vector<TranscodeEstimate> collected;
        QElapsedTimer sincePublished;
        sincePublished.start();
        const Result<void> walked = service.analyzeLibrary(
            inputs,
            [&](TranscodeEstimate estimate) {
                collected.push_back(std::move(estimate));
                // Limits how often the UI is updated: at the default of 400 ms, estimates arriving
                // within 399 ms of the last update only add to the list. When refreshing in place
                // just the count is sent, which spares copying the rows.
                if (sincePublished.elapsed() >= services_.publishEvery.count()) {
                    post([count = static_cast<int>(collected.size()), list = refreshInPlace
                                                                             ? std::vector<TranscodeEstimate>{}
                                                                             : collected,
                          refreshInPlace](TranscodeAnalysisState& s) {
                        s.scannedCount = count;
                        if (!refreshInPlace) s.candidates = list;
                    });
                    sincePublished.restart();
                }
                return !stop.stop_requested();
            },
            stop);
        if (stop.stop_requested()) return;
        if (!walked) {
            failure = walked.error();
        } else {
            sortByPriorityDescending(collected);
            const TranscodeAnalysisSummary summary = summarizeTranscodeEstimates(collected);
            const QDateTime now = QDateTime::currentDateTime();
            // Takes a copy of the rows, as the cache write below still needs them. That write
            // stays on this thread because it blocks.
            post([collected, summary, now](TranscodeAnalysisState& s) {
                s.candidates = collected;
                s.summary = summary;
                s.scannedCount = static_cast<int>(collected.size());
                s.lastScanAt = now;
                s.isScanning = false;
            });
            writeTranscodeAnalysisCache(services_.cacheFile, collected, now, summary, targetCodec);
            completed = true;
        }
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // The candidates are not touched here, so a failed refresh in place leaves the earlier rows on
    // screen.
    if (failure) {
        post([failure](TranscodeAnalysisState& s) {
            s.error = failure;
            s.isScanning = false;
        });
    }
    postTask([this, completed] { walkEnded(completed); });
}

// busy_ is cleared and the waiting request taken out before scan() is called, or scan() would only
// queue it again. That path skips noteIdle(), so scanAndWaitFromWorker() goes on waiting through
// the next walk.
void TranscodeAnalysisController::walkEnded(bool completed) {
    busy_ = false;
    if (pending_) {
        const PendingScan next = *pending_;
        pending_.reset();
        scan(next.force, next.targetCodec);
        return;
    }
    noteIdle();
    if (completed) runSamplingPass(false);
}

void TranscodeAnalysisController::runSamplingPass(bool all) {
    // isSampling is set only once the worker has chosen its files; samplingPrepared_ covers the
    // time before that and lasts until samplingEnded().
    if (busy_ || samplingPrepared_ || state_.isSampling) return;
    samplingPrepared_ = true;
    const int generation = generation_;
    // The worker gets its own copies of the rows, codec and scan time, since state_ may change on
    // the UI thread meanwhile.
    sampler_ = std::jthread([this, all, generation, candidates = state_.candidates, targetCodec = state_.targetCodec,
                             lastScanAt = state_.lastScanAt](std::stop_token stop) {
        sample(stop, all, candidates, targetCodec, lastScanAt);
        postTask([this, generation] { samplingEnded(generation); });
    });
}

// Chooses the files worth a sample encode, largest first. Estimates with no target codec, with the
// "Passthrough" profile or with an unknown profile id are passed over, as are files whose stored
// sample still matches the encoder, profile and size.
std::vector<TranscodeAnalysisController::PickedFile> TranscodeAnalysisController::pickSampledFiles(
    const std::vector<TranscodeEstimate>& candidates, const GpuCapabilityReport& report, bool all) const {
    const TranscodeSamples samples = services_.sampleCache->readSampleCache();
    std::vector<PickedFile> picked;
    for (const TranscodeEstimate& estimate : candidates) {
        if (!qualifiesForSampling(estimate) || !estimate.recommendedTargetCodec ||
            estimate.recommendedProfileName == QLatin1String("Passthrough")) {
            continue;
        }
        const std::optional<TranscodeProfile> profile = builtInProfileById(estimate.recommendedProfileId);
        if (!profile) continue;
        const auto stored = samples.find(samplePathKey(estimate.filePath));
        if (stored != samples.end() &&
            sampleMatches(&stored->second, encoderForProfile(*profile, report), profile->id, estimate.currentSizeBytes)) {
            continue;
        }
        picked.push_back({estimate, *profile});
    }
    std::stable_sort(picked.begin(), picked.end(), [](const PickedFile& a, const PickedFile& b) {
        return a.estimate.currentSizeBytes > b.estimate.currentSizeBytes;
    });
    if (!all && !picked.empty()) {
        // The largest file's profile decides the limit for the whole pass. With 42 files picked,
        // 30 are kept if that profile encodes on the GPU and 5 if not.
        const int limit =
            encodePlaceOf(picked.front().profile, report) == EncodePlace::gpu ? kAutomaticGpuSamples : kAutomaticSamples;
        if (picked.size() > static_cast<std::size_t>(limit)) picked.resize(static_cast<std::size_t>(limit));
    }
    return picked;
}

bool TranscodeAnalysisController::waitForQueue(std::stop_token stop) const {
    while (!stop.stop_requested() && services_.queueBusy && services_.queueBusy()) {
        // Asked again after the retry time, or at once when stopped.
        std::mutex mutex;
        // Nobody notifies this variable; it serves as a sleep that the stop token can cut short.
        // The predicate stays false so that a spurious wake does not end the sleep early.
        std::condition_variable_any woken;
        std::unique_lock lock(mutex);
        woken.wait_for(lock, stop, services_.queueRetry, [] { return false; });
    }
    return !stop.stop_requested();
}

void TranscodeAnalysisController::sample(std::stop_token stop, bool all,
                                         const std::vector<TranscodeEstimate>& candidates,
                                         const std::optional<QString>& targetCodec,
                                         const std::optional<QDateTime>& lastScanAt) {
    try {
        const std::optional<GpuCapabilityReport> report = services_.capabilities(stop);
        if (!report) return;
        const std::vector<PickedFile> picked = pickSampledFiles(candidates, *report, all);
        if (picked.empty() || stop.stop_requested()) return;
        // Reached only with files to measure, so a pass that finds nothing never shows as
        // sampling.
        post([total = static_cast<int>(picked.size())](TranscodeAnalysisState& s) {
            s.isSampling = true;
            s.samplesDone = 0;
            s.samplesTotal = total;
            s.error.reset();
        });
        // The job borrows locals of this function by reference, so it must have finished when the
        // call returns.
        services_.gate->runBackgroundJob(
            [&] { measureSelectedFiles(stop, picked, candidates, *report, targetCodec, lastScanAt); },
            QStringLiteral("Measuring conversion sizes"), stop);
    } catch (const BackgroundJobCancelled&) {
    } catch (const std::exception& error) {
        if (stop.stop_requested()) return;
        post([message = QString::fromUtf8(error.what())](TranscodeAnalysisState& s) {
            s.error = message;
            s.isSampling = false;
        });
    }
}

void TranscodeAnalysisController::measureSelectedFiles(std::stop_token stop, const std::vector<PickedFile>& picked,
                                                       std::vector<TranscodeEstimate> candidates,
                                                       const GpuCapabilityReport& report,
                                                       const std::optional<QString>& targetCodec,
                                                       const std::optional<QDateTime>& lastScanAt) {
    // Maps each path to its row so that a fresh estimate can replace the old one. The indexes stay
    // valid because the rows are sorted only after the loop.
    QHash<QString, std::size_t> places;
    for (std::size_t i = 0; i < candidates.size(); ++i) places.insert(candidates[i].filePath, i);
    for (std::size_t i = 0; i < picked.size(); ++i) {
        // Asked before each file, so a conversion that starts during the pass holds back the next
        // measurement, not the one in progress.
        if (!waitForQueue(stop) || !services_.gate->waitIfPaused(stop)) return;
        const TranscodeEstimate& old = picked[i].estimate;
        const Result<MediaQualityReport> probed = services_.probe->scoreFile(old.filePath, stop);
        // A file that cannot be probed, has no known length or yields no measurement keeps its old
        // estimate, yet still counts as done.
        if (probed && probed->durationSeconds && *probed->durationSeconds > 0) {
            const std::optional<TrackInventory> inventory = readTrackInventory(probed->tracksJson);
            const std::optional<SampleMeasurement> measured = services_.sampler->measureFileSamples(
                old.filePath, picked[i].profile, report, inventory, stop, hdrFormatName(probed->hdr),
                *probed->durationSeconds);
            if (measured) {
                // The video share is what remains of the total bitrate after the estimated audio.
                // When that is unknown or not above zero, the measured video rate stands in for
                // it.
                double sourceVideoKbps = 0;
                if (probed->bitrateKbps) {
                    sourceVideoKbps = splitSourceBitrate(estimateSourceAudio(audioTracksOf(*probed)),
                                                         static_cast<double>(*probed->bitrateKbps))
                                          .first;
                }
                // Filled by position, so the values must follow the order of the struct's fields.
                const TranscodeSample sample{old.currentSizeBytes,
                                             picked[i].profile.id,
                                             measured->encoder,
                                             measured->videoKbps,
                                             sourceVideoKbps > 0 ? sourceVideoKbps : measured->videoKbps,
                                             resolutionTierOfReport(*probed),
                                             measured->seconds,
                                             measured->clips,
                                             QDateTime::currentDateTime()};
                // Stored at once, before the stop check below: if the pass is cut short, the next
                // walk and the next pass can still use this sample.
                services_.sampleCache->storeSample(old.filePath, sample);
                MediaQualityReport sized = *probed;
                // The report takes the row's size, the same one the sample was stored with, so
                // both describe the same file.
                sized.sizeBytes = old.currentSizeBytes;
                const TranscodeSamples only{{samplePathKey(old.filePath), sample}};
                TranscodeEstimate fresh = estimateTranscode(old.filePath, sized, report, nullptr, &only, targetCodec);
                // The estimate call is given neither the display name nor the kind, so both are
                // carried over from the old row.
                fresh.fileName = old.fileName;
                fresh.kind = old.kind;
                if (const auto place = places.constFind(old.filePath); place != places.constEnd()) {
                    candidates[*place] = std::move(fresh);
                }
            }
        }
        if (stop.stop_requested()) return;
        post([candidates, done = static_cast<int>(i + 1)](TranscodeAnalysisState& s) {
            s.candidates = candidates;
            s.samplesDone = done;
        });
    }
    // Sorting waits until the end, so rows do not jump about while the pass updates them.
    sortByPriorityDescending(candidates);
    const TranscodeAnalysisSummary summary = summarizeTranscodeEstimates(candidates);
    post([candidates, summary](TranscodeAnalysisState& s) {
        s.candidates = candidates;
        s.summary = summary;
        s.isSampling = false;
    });
    // Keeps the time of the walk the rows came from, since measuring samples does not make the
    // analysis a newer scan.
    writeTranscodeAnalysisCache(services_.cacheFile, candidates, lastScanAt.value_or(QDateTime::currentDateTime()),
                                summary, targetCodec);
}

void TranscodeAnalysisController::samplingEnded(int generation) {
    samplingPrepared_ = false;
    if (state_.isSampling) publish([](TranscodeAnalysisState& s) { s.isSampling = false; });
    // Starts the pass that walkEnded() could not. Say a pass began at generation 3 and a scan
    // stopped it, raising the count to 4: if that walk ends while the pass is still winding down,
    // runSamplingPass() refuses, and this call makes up for it. If the walk is still running,
    // walkEnded() will do it.
    if (generation_ != generation && !busy_) runSamplingPass(false);
}

namespace {

// The rows of replaced pictures take their new estimates (or go), in order.
void replacePictureRows(std::vector<TranscodeEstimate>& rows,
                        const std::vector<std::pair<QString, std::optional<TranscodeEstimate>>>& renewed) {
    for (const auto& [before, estimate] : renewed) {
        // Only the first row with the path is changed, and a path not in the list is skipped. A
        // renewed row keeps its place, even if its priority is now different.
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const TranscodeEstimate& e) { return e.filePath == before; });
        if (row == rows.end()) continue;
        if (estimate) {
            *row = *estimate;
        } else {
            rows.erase(row);
        }
    }
}

}  // namespace

void TranscodeAnalysisController::refreshReplacedPictures(std::vector<ReplacedPicture> replaced) {
    // A walk under way writes the list and the cache afresh when it ends.
    if (replaced.empty() || busy_) return;
    {
        std::lock_guard lock(renewalMutex_);
        renewalQueue_.insert(renewalQueue_.end(), std::make_move_iterator(replaced.begin()),
                             std::make_move_iterator(replaced.end()));
        // A running refresher will find the new pictures in the queue, so one thread is enough and
        // the order asked is kept.
        if (renewing_) return;
        renewing_ = true;
    }
    // The refresher before has given up the queue: this only waits for its return.
    if (refresher_.joinable()) refresher_.join();
    refresher_ = std::jthread([this](std::stop_token stop) {
        while (!stop.stop_requested()) {
            std::vector<ReplacedPicture> taken;
            {
                // Finding the queue empty and clearing renewing_ happen under one lock. Were they
                // apart, a picture queued in between would be left with no thread to take it.
                std::lock_guard lock(renewalMutex_);
                if (renewalQueue_.empty()) {
                    renewing_ = false;
                    return;
                }
                taken.swap(renewalQueue_);
            }
            renewPictureRows(taken, stop);
        }
    });
}

// Works out all new estimates first and then applies them to the cache file and the shown list. A
// stop during the estimates drops the whole batch, leaving both as they were.
void TranscodeAnalysisController::renewPictureRows(const std::vector<ReplacedPicture>& replaced,
                                                   std::stop_token stop) {
    std::vector<std::pair<QString, std::optional<TranscodeEstimate>>> renewed;
    for (const ReplacedPicture& picture : replaced) {
        if (stop.stop_requested()) return;
        const QFileInfo file(picture.after);
        std::optional<TranscodeEstimate> estimate;
        // When the new file is missing or no estimator is installed, the estimate stays empty,
        // which removes the row.
        if (file.isFile() && pictureEstimateHook().filled())
            estimate = pictureEstimateHook()(picture.after, dottedExtensionOf(file.fileName()).toLower(), std::nullopt,
                                             file.size());
        // Marks the row as a picture, which also keeps it out of the sampling pass.
        if (estimate) estimate->kind = QStringLiteral("photo");
        renewed.emplace_back(picture.before, std::move(estimate));
    }
    if (std::optional<TranscodeAnalysisCache> cache = readTranscodeAnalysisCache(services_.cacheFile)) {
        replacePictureRows(cache->estimates, renewed);
        writeTranscodeAnalysisCache(services_.cacheFile, cache->estimates, cache->lastScanAt,
                                    summarizeTranscodeEstimates(cache->estimates), cache->targetCodec);
    }
    // Moves the estimates away, so it must come after the cache update that reads them.
    post([renewed = std::move(renewed)](TranscodeAnalysisState& s) {
        replacePictureRows(s.candidates, renewed);
        // A summary is only brought up to date here, not created where there was none.
        if (s.summary) s.summary = summarizeTranscodeEstimates(s.candidates);
    });
}

}  // namespace vlx
