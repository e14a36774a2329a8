/*
 * Lists the HDR files found by the library analysis and keeps a small set of preview controls in
 * each row. Two signals drive it: an analysis change goes to redraw(), which rebuilds the whole
 * list when its files differ, and a job change goes to previewsChanged(), which redraws the
 * controls of single rows. Both work through controls_, the map from file path to that row's
 * controls, so it has to match the rows on screen. Clicks lead to the analysis dialog, to a new
 * preview job, or to comparing, showing or explaining a finished preview.
 */
#include "app/media/ui/transcode/hdr_info_tab.h"

#include "app/browse/video_picker/library_picker.h"
#include "app/core/guarded_continuation.h"
#include "app/core/path_helpers.h"
#include "app/media/transcode/hdr/hdr_info_texts.h"
#include "app/media/transcode/hdr/hdr_simulation_service.h"
#include "app/media/transcode/transcode_analysis_controller.h"
#include "app/media/ui/player/compare_files_dialog.h"
#include "app/media/ui/transcode/hdr_dialogs.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace vlx {

namespace {

// Text and background share one colour, picked from the format, or the muted text colour when the
// format has none. A file without a known format is labelled plain "HDR".
QLabel* hdrBadge(const TranscodeEstimate& candidate, QWidget* parent) {
    QLabel* badge = toneLabel(candidate.hdrFormat.value_or(QStringLiteral("HDR")), 10, TextTone::Primary, 700, parent,
                              false);
    badge->setObjectName(QStringLiteral("hdr-badge"));
    const std::optional<QString> hex = hdrBadgeColour(candidate.hdrFormat);
    QColor colour = hex ? QColor(*hex) : paletteOf(parent).textMutedColor();
    QColor fill = colour;
    // An alpha of 0.15 comes out as hex 26, so text in #ffb300 gets the fill #26ffb300. HexArgb is
    // needed below because the default name() drops the alpha, which would make the fill as solid
    // as the text and hide it.
    fill.setAlphaF(0.15);
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 2px 6px;")
                             .arg(colour.name(), fill.name(QColor::HexArgb)));
    return badge;
}

QToolButton* hdrIconButton(const QString& icon, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(appIcon(icon));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

HdrInfoTab::HdrInfoTab(HdrInfoServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), body_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("hdr-info-tab"));
    body_->setContentsMargins(0, 0, 0, 0);
    body_->addWidget(helpCard(QStringLiteral("HDR file analysis"),
                              QStringLiteral("Select an HDR file from your library to see compatibility details, or "
                                             "use the Compression Analysis tab to find HDR files.\nHDR files are not "
                                             "broken — they just need HDR-capable displays to show their full "
                                             "dynamic range.")));
    // Both connections use this as context, so Qt drops them when the tab is destroyed. The
    // redraw() after them draws whatever the analysis holds already, since the signals report
    // later changes only.
    connect(services_.analysis, &TranscodeAnalysisController::stateChanged, this, [this] { redraw(); });
    connect(services_.previews, &SdrPreviewJobs::jobsChanged, this,
            [this](SharedSdrPreviewJobs previous, SharedSdrPreviewJobs current) { previewsChanged(previous, current); });
    redraw();
}

// Compares what should be listed with what was listed last and returns early when they agree. The
// first call gets past that test because content_ is still null.
void HdrInfoTab::redraw() {
    const TranscodeAnalysisState& state = services_.analysis->state();
    // These pointers lead into the analysis state and are used within this call only. What
    // outlives the call, such as shownPaths_ and the click handlers, holds copies of the path.
    std::vector<const TranscodeEstimate*> hdrFiles;
    std::vector<QString> paths;
    for (const TranscodeEstimate& candidate : state.candidates) {
        if (!candidate.isHdr) continue;
        hdrFiles.push_back(&candidate);
        paths.push_back(candidate.filePath);
    }
    const bool summary = state.summary.has_value();
    // Progress of a scan publishes often; the list only changes with its files.
    if (content_ && summary == shownSummary_ && paths == shownPaths_) return;
    shownSummary_ = summary;
    shownPaths_ = paths;
    // The map is emptied together with the old content, because its widgets go away with it and
    // previewsChanged() would otherwise draw into deleted ones.
    controls_.clear();
    if (content_) content_->deleteLater();

    // Without a summary the hint takes the place of the list, even if the state already holds HDR
    // candidates. Their paths are still remembered above, so the arrival of the summary is what
    // brings the list up.
    if (!summary) {
        content_ = toneLabel(QStringLiteral("Run the library analysis first to discover HDR files"), 12, TextTone::Muted,
                             400, this);
        body_->addWidget(content_, 1, Qt::AlignTop);
        return;
    }
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(toneLabel(QStringLiteral("HDR files in library"), 14, TextTone::Primary, 700, content_));
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    for (const TranscodeEstimate* candidate : hdrFiles) rows->addWidget(fileRow(*candidate));
    rows->addStretch();
    qInfo().noquote() << QStringLiteral("HdrInfoTab: %1 HDR files listed").arg(hdrFiles.size());
    auto* pane = new ScrollPane(list, content_);
    pane->setObjectName(QStringLiteral("hdr-info-files"));
    column->addWidget(pane, 1);
    body_->addWidget(content_, 1);
}

// The row is created without a parent and gets one when the caller adds it to the list layout.
QWidget* HdrInfoTab::fileRow(const TranscodeEstimate& candidate) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("hdr-file-row"));
    row->setProperty("filePath", candidate.filePath);
    auto* line = new QHBoxLayout(row);
    line->addWidget(hdrBadge(candidate, row));
    QLabel* name = toneLabel(candidate.fileName, 12, TextTone::Primary, 400, row);
    // Room for two lines of text: with a line spacing of 15 the limit is 32 pixels. The tooltip
    // carries the full name when the label cannot.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
    name->setToolTip(candidate.fileName);
    line->addWidget(name, 1);
    auto* controls = new QWidget(row);
    new QHBoxLayout(controls);
    controls->layout()->setContentsMargins(0, 0, 0, 0);
    line->addWidget(controls);
    // The entry has to be in the map before drawControls() runs, since that looks the widget up by
    // path. Drawing here also gives a rebuilt list the state of previews that are already running
    // or finished.
    controls_[candidate.filePath] = controls;
    drawControls(candidate.filePath);
    QToolButton* details = hdrIconButton(QStringLiteral("info"), QStringLiteral("View HDR compatibility details"), row);
    details->setObjectName(QStringLiteral("hdr-details-") + candidate.filePath);
    connect(details, &QToolButton::clicked, this, [this, path = candidate.filePath] { openHdrAnalysis(path); });
    line->addWidget(details);
    return row;
}

// Empties the row's controls and fills them again from the current job of that file; a file
// without a job ends up with none. The path must be in controls_, otherwise at() throws.
void HdrInfoTab::drawControls(const QString& path) {
    QWidget* controls = controls_.at(path);
    QLayout* line = controls->layout();
    while (QLayoutItem* item = line->takeAt(0)) {
        // Deletion is deferred because a click on one of these buttons can change the job and so
        // lead back here while that button's handler is still running. The layout item is not a
        // widget and is deleted at once, as takeAt() hands it over.
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const std::optional<SdrPreviewJob> job = services_.previews->jobOf(path);
    if (!job) return;
    switch (job->status) {
        case SdrPreviewStatus::running: {
            auto* ring = new ProgressRing(14, 2, controls);
            // Both values must be above zero: the clip length is the divisor, and before any
            // progress the ring keeps its initial look.
            if (job->progressSeconds > 0 && job->clipSeconds > 0) ring->setFraction(job->progressSeconds / job->clipSeconds);
            line->addWidget(ring);
            QLabel* text = toneLabel(sdrPreviewProgressText(*job), 11, TextTone::Secondary, 400, controls, false);
            text->setObjectName(QStringLiteral("sdr-progress-") + path);
            line->addWidget(text);
            break;
        }
        case SdrPreviewStatus::ready: {
            auto* compare = secondaryButton(QStringLiteral("Compare with original"), controls);
            compare->setObjectName(QStringLiteral("sdr-compare-") + path);
            // A ready job has to carry its clip, which is read here without a test. The handler
            // holds copies of path and clip, so it does not depend on the job still being there at
            // the click.
            connect(compare, &QPushButton::clicked, this, [this, path, clip = *job->clip] {
                services_.previews->markSeen(path);
                compareSdrPreview(path, clip);
            });
            line->addWidget(compare);
            auto* show = secondaryButton(QStringLiteral("Show file"), controls);
            show->setObjectName(QStringLiteral("sdr-show-") + path);
            connect(show, &QPushButton::clicked, this, [this, preview = job->clip->path] { revealSdrPreview(preview); });
            line->addWidget(show);
            break;
        }
        case SdrPreviewStatus::failed: {
            QLabel* mark = toneLabel(QStringLiteral("⚠"), 13, TextTone::Error, 700, controls, false);
            line->addWidget(mark);
            auto* why = secondaryButton(QStringLiteral("Why it failed"), controls);
            why->setObjectName(QStringLiteral("sdr-why-") + path);
            connect(why, &QPushButton::clicked, this, [this, path] {
                services_.previews->markSeen(path);
                // The job is looked up again at the click instead of being captured, so the notice
                // tells the present outcome, and nothing is shown if the job is gone.
                if (const std::optional<SdrPreviewJob> failed = services_.previews->jobOf(path)) {
                    showSdrPreviewOutcome(*failed);
                }
            });
            line->addWidget(why);
            QToolButton* again = hdrIconButton(QStringLiteral("sync"), QStringLiteral("Try the preview again"), controls);
            again->setObjectName(QStringLiteral("sdr-retry-") + path);
            connect(again, &QToolButton::clicked, this, [this, path] { services_.previews->start(path); });
            line->addWidget(again);
            break;
        }
    }
}

void HdrInfoTab::previewsChanged(const SharedSdrPreviewJobs& previous, const SharedSdrPreviewJobs& current) {
    for (const auto& [path, job] : *current) {
        // Jobs can belong to files that are not listed, and drawControls() accepts listed paths
        // only.
        if (!controls_.contains(path)) continue;
        const auto before = previous->find(path);
        // An equal job means nothing new to draw; a path missing from the previous map counts as
        // changed.
        if (before != previous->end() && before->second == job) continue;
        drawControls(path);
    }
}

// Returns right away with the progress window up; the rest runs on this object's thread once the
// analysis is done.
void HdrInfoTab::openHdrAnalysis(const QString& path) {
    QPointer<QDialog> progress = analysingHdrDialog(this);
    progress->show();
    QPointer<HdrInfoTab> self(this);
    continueOnThreadOf(this, services_.hdr->analyze(path), [self, progress, path](const HdrAnalysis& analysis) {
        if (progress) progress->close();
        // A result that arrives after the user has moved to another tab is dropped without a
        // dialog.
        if (!self->isVisible()) return;
        qInfo().noquote() << QStringLiteral("HdrInfoTab: HDR analysis of %1: %2")
                                 .arg(QFileInfo(path).fileName(), analysis.kindName());
        HdrAnalysisDialog dialog(analysis, static_cast<bool>(self->services_.makeSdrCopy), self);
        dialog.exec();
        // exec() runs its own event loop, in which the tab can go away, so self is tested again
        // before its services are used.
        if (!self) return;
        if (dialog.choice() == HdrAnalysisChoice::preview) self->services_.previews->start(path);
        if (dialog.choice() == HdrAnalysisChoice::copy) self->services_.makeSdrCopy(path);
    });
}

void HdrInfoTab::showSdrPreviewOutcome(const SdrPreviewJob& job) {
    // Shrink & Convert reports a finished preview on whichever of its tabs is shown.
    if (!window()->isVisible()) return;
    // The missing clip, not the status, marks a failed preview. The notice stays for 20 seconds
    // and shows the technical detail only when there is some text in it.
    if (!job.clip) {
        TextNoticeOptions options;
        options.next = job.error;
        if (job.detail && !job.detail->isEmpty()) options.error = job.detail;
        options.duration = std::chrono::seconds(20);
        showTextNotice(this,
                       QStringLiteral("The SDR preview of %1 failed").arg(QFileInfo(job.path).fileName()), options);
        return;
    }
    qInfo().noquote() << QStringLiteral("HdrInfoTab: the SDR preview of %1 is ready").arg(QFileInfo(job.path).fileName());
    SdrPreviewReadyDialog dialog(*job.clip, [this, preview = job.clip->path] { revealSdrPreview(preview); },
                                 static_cast<bool>(services_.makeSdrCopy), this);
    dialog.exec();
    // A dialog that was simply closed leaves the choice at close, so neither branch runs.
    if (dialog.choice() == SdrPreviewReadyDialog::Choice::compare) compareSdrPreview(job.path, *job.clip);
    if (dialog.choice() == SdrPreviewReadyDialog::Choice::copy) services_.makeSdrCopy(job.path);
}

void HdrInfoTab::compareSdrPreview(const QString& originalPath, const SdrPreviewClip& clip) {
    // The name is taken from the disk so that the title and the log show its real upper and lower
    // case, whatever the stored path uses.
    const QString onDisk = QFileInfo(resolveOnDiskCase(originalPath)).fileName();
    qInfo().noquote() << QStringLiteral("HdrInfoTab: comparing %1 with its SDR preview from %2 s")
                             .arg(onDisk)
                             .arg(clip.startSeconds);
    // The clip begins at zero while its first picture lies startSeconds into the original. For a
    // clip taken from 90 s, startMs is 90000 and the dialog gets -90000 and 90000.
    const qint64 startMs = static_cast<qint64>(clip.startSeconds) * 1000;
    CompareFilesDialog dialog(PlayerFile::fromPath(originalPath, basenameWithPreferredCase(originalPath, onDisk)),
                              PlayerFile::fromPath(clip.path), false, CompareFilesDialog::Start{-startMs, startMs}, this);
    dialog.exec();
}

void HdrInfoTab::revealSdrPreview(const QString& previewPath) {
    // A missing reveal function counts the same as one that returns false: both end in the notice,
    // provided the tab is visible.
    if (services_.reveal && services_.reveal(previewPath)) return;
    if (!isVisible()) return;
    TextNoticeOptions options;
    options.next = QStringLiteral("It may have been removed. Make the preview again from its row in HDR info.");
    showTextNotice(this, QStringLiteral("The preview file could not be shown"), options);
}

}  // namespace vlx
