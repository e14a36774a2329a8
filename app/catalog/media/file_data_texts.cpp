/*
 * Turns the counts and the state of the pass into finished sentences, tones and button states,
 * without touching the database or any stored state. The counts line and the unreadable warning
 * are built first, since they are shown whether or not a pass runs. After that the view takes one
 * of two ways: a running pass fills in progress and returns early, otherwise the button labels and
 * the last run's line are filled in.
 */
#include "app/catalog/media/file_data_texts.h"

#include <QStringList>

#include <algorithm>

namespace vlx {
namespace {

QString number(qint64 value) {
    return QString::number(value);
}

FileDataLine countsLine(FileDataCountsState::Phase phase, const FileDataCounts& counts) {
    switch (phase) {
        case FileDataCountsState::Phase::loading:
            return {QStringLiteral("Counting…"), FileDataTone::secondary};
        case FileDataCountsState::Phase::failed:
            return {QStringLiteral("Could not count the library rows."), FileDataTone::error};
        case FileDataCountsState::Phase::loaded:
            break;
    }
    // Tested before pending, because an empty library also has nothing pending and would otherwise
    // be reported as complete.
    if (counts.present == 0) return {QStringLiteral("No library files yet."), FileDataTone::secondary};
    if (counts.pending == 0) {
        return {QStringLiteral("All %1 files have complete data.").arg(number(counts.present)), FileDataTone::green};
    }
    QStringList lacking;
    const std::pair<const char*, qint64> items[] = {{"codec", counts.noCodec},
                                                    {"bitrate", counts.noBitrate},
                                                    {"frame rate", counts.noFrameRate},
                                                    {"HDR", counts.noHdr},
                                                    {"track list", counts.noTracks}};
    // These counts cover all present files, including ones already checked, and one file can lack
    // several things. They therefore need not add up to the pending number: a single file without
    // codec and bitrate gives "codec 1, bitrate 1".
    for (const auto& [what, count] : items) {
        if (count > 0) lacking << QStringLiteral("%1 %2").arg(QLatin1String(what), number(count));
    }
    QString text = QStringLiteral("%1 of %2 files are missing something: %3.")
                       .arg(number(counts.pending), number(counts.present), lacking.join(QStringLiteral(", ")));
    if (counts.gone >= 1)
        text += QStringLiteral(" %1 listed files are not on disk and are skipped.").arg(number(counts.gone));
    return {text, FileDataTone::primary};
}

FileDataLine unreadableLine(qint64 n) {
    const bool one = n == 1;
    const QString them = one ? QStringLiteral("it") : QStringLiteral("them");
    // Passing all four texts in one arg call fills every %4 as well. For n = 1 it reads "1 file
    // could not be read at all. It is on disk", for n = 3 "3 files" and "They are".
    return {QStringLiteral("%1 file%2 could not be read at all. %3 on disk but damaged or incomplete, so nothing can "
                           "be read from %4 — not by VLX and not by a player. Replacing %4 is the only fix; VLX will "
                           "stop re-checking %4.")
                .arg(number(n), one ? QString() : QStringLiteral("s"),
                     one ? QStringLiteral("It is") : QStringLiteral("They are"), them),
            FileDataTone::amber};
}

FileDataLine lastRunLine(const FileEnrichmentState& run) {
    // One failed file is enough to turn the line amber, for stopped and completed runs alike.
    const FileDataTone tone = run.failed >= 1 ? FileDataTone::amber : FileDataTone::secondary;
    if (run.stopped) {
        return {QStringLiteral("Stopped after %1 of %2: %3 updated, %4 failed.")
                    .arg(number(run.processed), number(run.total), number(run.updated), number(run.failed)),
                tone};
    }
    QString text = QStringLiteral("Last run: %1 updated, %2 failed").arg(number(run.updated), number(run.failed));
    if (run.notOnDisk >= 1) text += QStringLiteral(", %1 not on disk").arg(number(run.notOnDisk));
    return {text + QLatin1Char('.'), tone};
}

}  // namespace

FileDataPanelView fileDataPanelView(FileDataCountsState::Phase phase, const FileDataCounts& loaded,
                                    const FileEnrichmentState& run) {
    // Counts left from an earlier load are not used while loading or after a failure; the zeros
    // also disable both buttons.
    const FileDataCounts counts = phase == FileDataCountsState::Phase::loaded ? loaded : FileDataCounts{};
    FileDataPanelView view;
    view.counts = countsLine(phase, counts);
    if (phase == FileDataCountsState::Phase::loaded && counts.present > 0 && counts.unreadable >= 1)
        view.unreadable = unreadableLine(counts.unreadable);
    view.running = run.running;
    if (run.running) {
        // Multiplying before the integer division keeps the percentage: 45 of 200 gives 22, while
        // 45 / 200 would give 0. With no total yet the percentage stays unset, which also avoids
        // dividing by zero.
        if (run.total > 0) view.progressPercent = std::clamp(run.processed * 100 / run.total, 0, 100);
        // The file being read is the one after those processed, so 4 processed of 10 shows 5. The
        // cap keeps the end of a pass at "10 of 10" rather than 11.
        const int reading = run.total > 0 ? std::min(run.processed + 1, run.total) : run.processed + 1;
        // The three values go in with one arg call, so a "%1" inside the current file's text is
        // not taken for a placeholder.
        view.progressLine =
            QStringLiteral("Updating %1 of %2: %3").arg(number(reading), number(run.total), run.current);
        // The button labels stay empty and the buttons disabled while a pass runs.
        return view;
    }
    view.updateMissingEnabled = counts.pending > 0;
    view.updateMissingLabel = view.updateMissingEnabled
                                  ? QStringLiteral("Update missing (%1)").arg(number(counts.pending))
                                  : QStringLiteral("Nothing missing");
    view.updateAllLabel = QStringLiteral("Update all (%1)").arg(number(counts.present));
    view.updateAllEnabled = counts.present > 0;
    if (run.finishedAt) view.lastRun = lastRunLine(run);
    return view;
}

}  // namespace vlx
