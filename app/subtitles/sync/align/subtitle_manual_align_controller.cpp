/*
 * Keeps the state of one manual alignment: the previewed offset, the confidence filter, the cues,
 * the speech onsets and the offsets already written. Slow work goes through calls_ as a pair of
 * functions: the first gets copies of the paths and leaves the controller alone, the second takes
 * the answer into the members and announces it through notify. Loading reads the cues first and
 * then the onsets, from the cache if possible. Applying writes the offset, resets it and reads the
 * cues again before it reports success.
 */
#include "app/subtitles/sync/align/subtitle_manual_align_controller.h"

#include "app/core/file_name_split.h"
#include "app/subtitles/files/subtitle_file_text.h"
#include "app/subtitles/sync/align/segment_confidence.h"
#include "app/subtitles/sync/speech_onsets.h"
#include "app/subtitles/sync/subtitle_speech_cache.h"

#include <QDebug>

#include <algorithm>

namespace vlx {

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::seconds kAlignOnsetTimeLimit{120};

}  // namespace

// offset_ and calls_ read setup_, not the moved-from parameter, so setup_ must stay declared
// before them: members are initialised in declaration order.
SubtitleManualAlignController::SubtitleManualAlignController(ManualAlignSetup setup, QObject* parent)
    : QObject(parent),
      setup_(std::move(setup)),
      offset_(setup_.startingOffset),
      threshold_(kDefaultConfidenceThreshold),
      calls_(this, setup_.runner) {}

// The setters, loads and applies signal through here, so nothing is emitted once disposed_ is set.
void SubtitleManualAlignController::notify() {
    if (!disposed_) Q_EMIT changed();
}

// Stores the value as given, with no snapping or limit. An unchanged value emits nothing, which
// keeps a control that writes back on changed() from looping.
void SubtitleManualAlignController::setOffset(double seconds) {
    if (disposed_ || seconds == offset_) return;
    offset_ = seconds;
    notify();
}

void SubtitleManualAlignController::setConfidenceThreshold(double value) {
    // Clamped before the comparison, so 1.4 on a threshold already at 1.0 causes no signal.
    const double clamped = std::clamp(value, 0.0, 1.0);
    if (disposed_ || clamped == threshold_) return;
    threshold_ = clamped;
    notify();
}

void SubtitleManualAlignController::toggleLowConfidenceOnly() {
    if (disposed_) return;
    lowConfidenceOnly_ = !lowConfidenceOnly_;
    notify();
}

// The vlx:: is needed because the method hides the free function of the same name; visibleSegments
// needs it too.
bool SubtitleManualAlignController::hasConfidence() const { return vlx::hasConfidence(setup_.segments); }

// Averages all segments, whether or not the low-confidence filter is on.
std::optional<double> SubtitleManualAlignController::averageConfidence() const {
    return meanSegmentConfidence(setup_.segments);
}

std::vector<GeneratedSegment> SubtitleManualAlignController::visibleSegments() const {
    return vlx::visibleSegments(setup_.segments, threshold_, lowConfidenceOnly_);
}

// Returns a copy with the times of the file, without the previewed offset.
std::optional<SubtitleCue> SubtitleManualAlignController::cueAt(double position) const {
    const std::optional<std::size_t> index = cueIndexAt(cues_, offset_, position);
    if (!index) return std::nullopt;
    return cues_[*index];
}

// Uses nothing but the path, so the work functions can call it without the controller. A read
// error is handed back as text with no cues, and the extension selects how the text is parsed.
SubtitleManualAlignController::ReadCues SubtitleManualAlignController::readCues(const QString& subtitlePath) {
    const Result<DecodedSubtitleText> text = readSubtitleFile(subtitlePath);
    if (!text) return {{}, text.error()};
    return {readCuesForExtension(text->text, pathExtensionOf(subtitlePath).toLower()), std::nullopt};
}

// On an error the cues held so far stay as they are; a caller that wants them gone clears them
// first. cueStarts_ is rebuilt with cues_, so the same index means the same cue in both.
void SubtitleManualAlignController::takeCues(const ReadCues& read, const char* failureLine) {
    if (read.error) {
        qWarning().noquote() << QString::fromUtf8(failureLine) + *read.error;
        return;
    }
    cues_ = read.cues;
    cueStarts_.clear();
    for (const SubtitleCue& cue : cues_) cueStarts_.push_back(cue.start);
}

void SubtitleManualAlignController::loadTimelineData(const std::optional<QString>& ffmpegPath) {
    if (disposed_) return;
    calls_.run<ReadCues>([path = setup_.subtitlePath](std::stop_token) { return readCues(path); },
                         [this, ffmpegPath](const ReadCues& read) {
                             // A first load that fails must not leave cues from earlier on the
                             // timeline, whereas the reload after an apply keeps them.
                             if (read.error) {
                                 cues_.clear();
                                 cueStarts_.clear();
                             }
                             takeCues(read, "SubtitleManualAlignController: cue parse failed: ");
                             notify();
                             // Onsets are loaded even when the cues could not be read. disposed_
                             // is checked again because a slot run by notify may have set it.
                             if (ffmpegPath && !disposed_) loadOnsets(*ffmpegPath);
                         });
}

// Looks in the cache in a call of its own, so computingOnsets_ is raised only when a kept list
// can't answer at once.
void SubtitleManualAlignController::loadOnsets(const QString& ffmpegPath) {
    using Cached = std::optional<std::vector<double>>;
    calls_.run<Cached>([video = setup_.videoPath](std::stop_token) { return SubtitleSpeechCache::load(video); },
                       [this, ffmpegPath](const Cached& cached) {
                           // An empty kept list heard nothing: it is measured again.
                           if (cached && !cached->empty()) {
                               speechOnsets_ = *cached;
                               notify();
                               return;
                           }
                           computingOnsets_ = true;
                           notify();
                           calls_.run<std::vector<double>>(
                               [video = setup_.videoPath, ffmpegPath](std::stop_token) {
                                   // Another screen may have measured them meanwhile.
                                   if (auto again = SubtitleSpeechCache::load(video); again && !again->empty()) {
                                       return *again;
                                   }
                                   QString log;
                                   std::vector<double> onsets =
                                       detectSpeechOnsets(video, ffmpegPath, kAlignOnsetTimeLimit, log);
                                   // An empty result is not saved, so the next load measures
                                   // again.
                                   if (onsets.empty()) {
                                       qWarning().noquote()
                                           << u"SubtitleManualAlignController: no speech onsets measured"_s;
                                   } else {
                                       SubtitleSpeechCache::save(video, onsets);
                                   }
                                   return onsets;
                               },
                               [this](const std::vector<double>& onsets) {
                                   // Runs for an empty result too, so computingOnsets_ does not
                                   // stay set after a measurement that found nothing.
                                   speechOnsets_ = onsets;
                                   computingOnsets_ = false;
                                   notify();
                               });
                       });
}

// Calls `done` before returning when the offset is too small, and otherwise later, once the write
// has answered. Callers must cope with both.
void SubtitleManualAlignController::apply(std::function<void(SubtitleManualAlignApplyOutcome)> done) {
    lastError_.reset();
    if (!isAboveApplyThreshold()) {
        done(SubtitleManualAlignApplyOutcome::belowThreshold);
        return;
    }
    // Copied because offset_ can change while the write is under way; applied_ has to record the
    // value that was written.
    const double offset = offset_;
    continueOnThreadOf(
        this, setup_.applyOffset(offset),
        [this, offset, done = std::move(done)](const Result<SubtitleManualAlignApplyOutcome>& answer) {
            if (!answer) {
                // Set before `done` runs, so the callback can already read the error.
                lastError_ = answer.error();
                qWarning().noquote() << u"SubtitleManualAlignController.apply failed: %1"_s.arg(answer.error());
                notify();
                done(SubtitleManualAlignApplyOutcome::failed);
                return;
            }
            // The offset stays as it was for these outcomes, so the user can adjust it and try
            // again.
            if (*answer != SubtitleManualAlignApplyOutcome::applied) {
                done(*answer);
                return;
            }
            applied_.push_back(offset);
            // The file now carries the shift; the preview starts again from zero.
            offset_ = 0;
            // Success is reported only after the reread, so `done` finds cues that match the file.
            // With 1.5 written, a cue at 10 now starts at 11.5, and offset 0 keeps it from being
            // shifted twice. The reset and the new cues are announced together by the notify
            // below. A failed reread still reports applied, because the write itself succeeded.
            calls_.run<ReadCues>([path = setup_.subtitlePath](std::stop_token) { return readCues(path); },
                                 [this, done](const ReadCues& read) {
                                     takeCues(read, "SubtitleManualAlignController: cue reload failed: ");
                                     notify();
                                     done(SubtitleManualAlignApplyOutcome::applied);
                                 });
        });
}

}  // namespace vlx
