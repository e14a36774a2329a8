/*
 * Turns a library item into an open alignment dialog and reports how many writes came of it. The
 * row and the generated segments are read in one job on the runner, and the answer continues on
 * the view's thread, where widgets may be used. There the target and the lane's write functions
 * fill the setup, and the dialog runs until it is closed before `done` is told the count.
 */
#include "app/subtitles/ui/align/library_manual_align_opener.h"

#include "app/db/library_database.h"
#include "app/subtitles/sync/align/library_manual_alignment.h"
#include "app/ui_kit/notices.h"

#include <QPointer>

namespace vlx {

using namespace Qt::StringLiterals;

namespace {

struct FoundAlignment {
    // Starts as a success without a target. An error, an empty answer and a found target therefore
    // stay three separate cases for the continuation.
    Result<std::optional<ManualAlignTarget>> target = std::optional<ManualAlignTarget>();
    std::vector<GeneratedSegment> segments;
};

}  // namespace

void openLibraryManualAlignment(QWidget* view, const LibraryManualAlignServices& services, qint64 id,
                                const QString& kind, std::optional<double> startingOffset,
                                std::function<void(int writes)> done) {
    if (!services.database || !services.lane) return;
    auto found =
        resultOnRunner<FoundAlignment>(services.runner, [database = services.database, id, kind](std::stop_token) {
            FoundAlignment found;
            found.target = manualAlignTargetOf(*database, id, kind);
            // The first test is for a read that worked, the second for a row that has a target.
            // Only then is there a video path to look segments up by.
            if (found.target && *found.target) {
                found.segments = generatedSegmentsOfVideo(*database, (*found.target)->videoPath);
            }
            return found;
        });
    continueOnThreadOf(view, found, [view, services, startingOffset, done](const FoundAlignment& found) {
        // The user went elsewhere while the row was read: nothing pops up over another screen.
        if (!view->isVisible()) {
            if (done) done(0);
            return;
        }
        // A failed read and a row without a target show the same notice; only the failed read also
        // leaves its error in the log.
        if (!found.target || !*found.target) {
            if (!found.target) {
                qWarning().noquote() << u"manual-align: library row not read: "_s + found.target.error();
            }
            showClosableNotice(view, u"Cannot open manual alignment"_s,
                               u"No subtitle file is associated with this file. Generate one with AI first, or drop "
                               "an .srt next to the video."_s,
                               NoticeSeverity::Warning);
            if (done) done(0);
            return;
        }
        const ManualAlignTarget target = **found.target;
        const ManualAlignWrites writes = manualAlignWrites(*services.lane, target);
        ManualAlignDialogSetup setup;
        setup.subtitlePath = target.subtitlePath;
        setup.videoPath = target.videoPath;
        setup.applyOffset = writes.whole;
        setup.applySegment = writes.window;
        setup.segments = found.segments;
        setup.startingOffset = startingOffset.value_or(0.0);
        setup.runner = services.runner;
        setup.playback = services.playback;
        setup.findFfmpeg = services.findFfmpeg;
        setup.analyse = services.analyse;
        setup.saveDebugReport = services.saveDebugReport;
        setup.settings = services.settings;
        // The dialog runs its own event loop, in which the view can be destroyed, so the view is
        // checked again before `done` is called.
        QPointer<QWidget> shown(view);
        const int writesMade = showManualAlignDialog(view->window(), std::move(setup)).value_or(0);
        if (shown && done) done(writesMade);
    });
}

}  // namespace vlx
