#pragma once

#include "app/subtitles/sync/apply/subtitle_offset_apply.h"
#include "app/subtitles/sync/apply/subtitle_offset_run.h"
#include "app/subtitles/sync/audio_sync_result.h"
#include "app/subtitles/verify/subtitle_span_check.h"

#include <QHash>
#include <QString>

#include <optional>

namespace vlx {

// The words of the "Audio sync" tab's timing actions, kept apart from the
// screen so each rule can be checked without one.

enum class SyncNoticeLevel { success, information, warning, error };
// What a notice's link button does.
enum class SyncNoticeLink { none, openTrackRecord, adjustManually };

struct SyncActionNotice {
    SyncNoticeLevel level = SyncNoticeLevel::information;
    QString title;
    std::optional<QString> text;
    SyncNoticeLink link = SyncNoticeLink::none;
    bool operator==(const SyncActionNotice&) const = default;
};

// The icon a verdict line leads with.
enum class SyncVerdictMark { noData, needsSync, inSync, lowConfidence };
struct SyncVerdictLine {
    SyncVerdictMark mark = SyncVerdictMark::noData;
    QString text;
    bool offersDebugReport = false;
};
SyncVerdictLine syncVerdictLine(const AudioSyncResult& result);

// "+1.3", "-0.8", "+0.0": one decimal, "+" for zero and up.
QString signedOffsetText(double seconds);

// The question before one file is shifted.
QString applyOffsetQuestion(const QString& subtitleFileName, const AudioSyncResult& result);
SyncActionNotice staleResultNotice(const QString& title);
SyncActionNotice applyFixNotice(const Result<SubtitleOffsetOutcome>& outcome);

// "Analyzed <total> items — <count> need sync adjustment", the count taking
// the results whose offset wants a shift (a timing correction is not counted).
SyncActionNotice analyzedAllNotice(int total, const QHash<QString, SharedAudioSyncResult>& results);

// A group header's count line: "<n> files · <m> need sync · <k> not analyzed".
QString syncGroupCountLine(int files, int needSync, int notAnalyzed);
// "Apply 1 fix", "Apply 3 fixes".
QString applyFixesLabel(int count);
QString groupShiftExplanation(int files);
// The typed offset: trimmed, "," read as ".", a decimal number; none otherwise.
std::optional<double> typedGroupOffset(const QString& text);
// Whether a typed offset may be written: half a second either way or more.
bool groupOffsetLargeEnough(double seconds);
SyncActionNotice groupOffsetTooSmallNotice();
SyncActionNotice groupShiftSummary(const OffsetRunTally& tally, int files, double offset);

QString applyAllQuestion(int candidates);
SyncActionNotice applyAllSummary(const OffsetRunTally& tally);
// What the banner's "Download FFmpeg" came to: nothing asked while online
// mode is off, the tools not installed (with the installer's error text), or
// installed.
SyncActionNotice ffmpegOfflineNotice();
SyncActionNotice ffmpegInstallFailedNotice(const std::optional<QString>& installerError);
SyncActionNotice ffmpegInstalledNotice();

// A span estimate beyond this many seconds either way may need adjustment.
inline constexpr double kSpanCheckFlagSeconds = 2.0;
// "Run batch sync check": said when it starts, and what it came to.
SyncActionNotice spanCheckStartedNotice();
SyncActionNotice spanCheckNotice(const Result<std::vector<SubtitleSpanCheck>>& checks);

}  // namespace vlx
