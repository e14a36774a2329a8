#pragma once

#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/quality_rules.h"

#include <optional>

namespace vlx {

// Sets the media columns of a library episode or film, as a row record or as a
// companion of changed columns, from a probe report. A report that learned no
// track list, frame rate or resolution leaves the row's stored one in place, so
// that a poorer probe never erases what an earlier one found. The caller writes
// the row.
template <class Row>
void applyReportToRow(Row& row, const MediaQualityReport& report) {
    const auto textOrNone = [](const QString& text) {
        return text.isEmpty() ? std::optional<QString>() : std::optional<QString>(text);
    };
    row.videoCodec = textOrNone(report.videoCodec);
    row.audioCodec = textOrNone(report.audioCodec);
    row.audioChannels = report.audioChannels ? std::optional<qint64>(*report.audioChannels) : std::nullopt;
    row.isHdr = report.hdr != HdrFormat::none;
    row.hdrFormat = hdrFormatName(report.hdr);
    row.bitrateKbps = report.bitrateKbps;
    row.qualityVerdict = qualityVerdictName(report.verdict);
    row.qualityScore = qualityScore(report);
    if (report.tracksJson) row.tracksJson = *report.tracksJson;
    if (report.frameRate) row.frameRate = *report.frameRate;
    if (!report.resolution.isEmpty()) row.resolution = report.resolution;
}

}  // namespace vlx
