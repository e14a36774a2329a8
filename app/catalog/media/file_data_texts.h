#pragma once

#include "app/catalog/media/file_data_counts.h"
#include "app/catalog/scan/file_enrichment.h"

#include <QString>

#include <optional>

namespace vlx {

// The colour a line of the "File data" panel is shown in.
enum class FileDataTone { primary, secondary, error, green, amber };

struct FileDataLine {
    QString text;
    FileDataTone tone = FileDataTone::secondary;

    bool operator==(const FileDataLine&) const = default;
};

// Everything the "File data" panel shows, from the library's counts and the
// file-data pass's state.
struct FileDataPanelView {
    FileDataLine counts;
    std::optional<FileDataLine> unreadable;  // the files nothing can be read from
    bool running = false;
    // While no pass runs: the two buttons and the last run's line.
    QString updateMissingLabel;
    bool updateMissingEnabled = false;
    QString updateAllLabel;
    bool updateAllEnabled = false;
    std::optional<FileDataLine> lastRun;
    // While a pass runs: its progress (none: not known yet) and what it reads now.
    std::optional<int> progressPercent;
    QString progressLine;

    bool operator==(const FileDataPanelView&) const = default;
};

FileDataPanelView fileDataPanelView(FileDataCountsState::Phase phase, const FileDataCounts& counts,
                                    const FileEnrichmentState& run);

}  // namespace vlx
