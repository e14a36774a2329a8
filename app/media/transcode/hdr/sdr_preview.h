#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// A finished SDR preview: a short tone-mapped clip of an HDR file, in a
// temporary folder of its own.
struct SdrPreviewClip {
    QString path;
    int startSeconds = 0;   // where the clip begins in the original
    int lengthSeconds = 0;  // 1 to 10

    friend bool operator==(const SdrPreviewClip&, const SdrPreviewClip&) = default;
};

// What one attempt at a preview gave: the clip, or the user's message with
// FFmpeg's last error lines as detail.
struct SdrPreviewOutcome {
    std::optional<SdrPreviewClip> clip;
    std::optional<QString> error;
    std::optional<QString> detail;
};

inline constexpr int kSdrPreviewLongestClip = 10;
inline constexpr int kSdrPreviewKeptErrorLines = 30;
inline const QString kSdrPreviewFolderPrefix = QStringLiteral("vlx_hdr_preview_");
inline const QString kSdrPreviewFileName = QStringLiteral("preview_sdr.mkv");

// 10 seconds, or the whole of a shorter file (rounded down, at least 1).
int sdrPreviewClipLength(double durationSeconds);
// The clip's first second: centred on the middle of the file, never before
// its start. A one-hour file gives 1795 for a 10-second clip.
int sdrPreviewStart(double durationSeconds, int clipSeconds);

// FFmpeg's arguments for the clip: the file's own tone-map chain (the PQ one
// for a kind that has none), fast VP9 and AAC, progress on standard output.
QStringList sdrPreviewArgs(const QString& hdrKindName, const QString& inputPath, const QString& outputPath,
                           int clipSeconds, int startSeconds);

// The seconds rendered from a progress line ("out_time_us=" or
// "out_time_ms=", both in microseconds); nothing for any other line.
std::optional<double> parseProgressSeconds(const QString& line);

// The user's sentence for a run that made no clip; no exit code means the
// time limit stopped it.
QString sdrPreviewFailureText(std::optional<int> exitCode, const QString& detail);

// Deletes a preview folder with what it holds; a failure is logged.
void removePreviewFolder(const QString& folder);
// Deletes an earlier clip, then its folder when that leaves it empty; any
// failure is ignored.
void deletePreviousPreview(const SdrPreviewClip& clip);

}  // namespace vlx
