#pragma once

#include "app/browse/compare/compare_analysis.h"
#include "app/browse/compare/player_file.h"
#include "app/catalog/scan/media_probe.h"

#include <QString>

#include <vector>

namespace vlx {

enum class CompareWinner { none, a, b };

// One row of the Summary comparison.
struct ComparisonRow {
    QString label;
    QString textA;
    QString textB;
    CompareWinner winner = CompareWinner::none;
};

// How good a codec is for the comparison: the rank of the first key of the
// table ("av1" 5 … "mpeg2video" 0) that the lower-cased name contains, 1 when
// none does.
int videoCodecRank(const QString& codec);
// The same for audio ("truehd" 5 … "mp3" 1; "eac3" is tried before "ac3").
int audioCodecRank(const QString& codec);

// Whether a video table describes HDR, by the one HDR reading the probes use
// (transfer characteristics, Dolby Vision tags and configuration record).
bool videoTableIsHdr(const StreamTable& video);

// The Summary rows of both sides: resolution, video codec, overall bit rate,
// HDR, file size, audio codec and, when either side has one, the audio bit
// rate. None when neither side has video facts. A side's file size falls back
// to its PlayerFile's (read from the disk at most once).
std::vector<ComparisonRow> summaryRows(const CompareAnalysis& analysis, PlayerFile& fileA, PlayerFile& fileB);

// The quality verdict of one side: the video's bits per pixel (the stream's
// bit rate, else the container's) judged for its codec; unknown when the size,
// frame rate or bit rate is missing.
QualityVerdict compareVerdictFor(const StreamTable& video, const StreamTable& container);

// The line of a side's quality card: "Good efficiency (0.54 Mbps)",
// "Over-compressed …", "Larger than needed …" or "No data", with the verdict
// that picks its colour. The shown rate prefers the container's.
struct QualityLine {
    QString text;
    QualityVerdict verdict = QualityVerdict::unknown;
};
QualityLine qualityLineFor(const StreamTable& video, const StreamTable& container);

}  // namespace vlx
