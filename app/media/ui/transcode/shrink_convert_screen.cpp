/*
 * Builds the Shrink & Convert page with its five tabs and carries a file from analysis to the
 * queue. A candidate chosen in the analysis tab goes through openQueueTranscodeDialog(), which
 * reads the custom profiles in the background, then the dialog, the question about deleting the
 * original, and queue(). SDR copies from the HDR tab join at queue() directly. The GPU report
 * arrives after construction and is handed on to the tabs by showReport(); until then report_ is
 * empty and dialogs open without it.
 */
#include "app/media/ui/transcode/shrink_convert_screen.h"

#include "app/core/guarded_continuation.h"
#include "app/core/settings_store.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "app/media/transcode/queue_transcode_choices.h"
#include "app/media/transcode/shrink_convert_texts.h"
#include "app/media/transcode/transcode_profile.h"
#include "app/media/transcode/transcode_analysis_controller.h"
#include "app/media/ui/transcode/gpu_banner_panel.h"
#include "app/media/ui/transcode/hdr_info_tab.h"
#include "app/media/ui/transcode/original_deletion_question.h"
#include "app/media/ui/transcode/queue_transcode_dialog.h"
#include "app/media/ui/transcode/queue_with_checks.h"
#include "app/media/ui/transcode/transcode_analysis_tab.h"
#include "app/media/ui/transcode/transcode_profiles_tab.h"
#include "app/media/ui/transcode/transcode_queue_tab.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {

namespace {

// The order has to match the order in which the constructor adds the pages, because one index
// drives both the tab bar and the stack. Index 1, the queue, is also written out in the calls to
// selectTab(1).
const QStringList& shrinkConvertTabLabels() {
    static const QStringList labels{QStringLiteral("Analysis"), QStringLiteral("Queue"), QStringLiteral("Profiles"),
                                    QStringLiteral("HDR info"), QStringLiteral("Tracks")};
    return labels;
}

// Fills the place of a tab whose services are not there, so that the pages after it keep their
// indexes.
QWidget* laterTab(const QString& what, QWidget* parent) {
    auto* view = new QWidget(parent);
    auto* column = new QVBoxLayout(view);
    column->addWidget(toneLabel(what, 12, TextTone::Muted, 400, view), 0, Qt::AlignTop);
    return view;
}

// The bars over the page after a queueing: 5 s, with a close button.
void showQueueingBar(QWidget* context, const QString& title, NoticeSeverity severity,
                     const std::optional<QString>& text = std::nullopt) {
    NoticeSpec spec;
    spec.title = title;
    spec.severity = severity;
    spec.closable = true;
    if (text) spec.content = toneLabel(*text, 12, TextTone::Primary, 400);
    NoticeHost::of(context)->show(spec);
}

}  // namespace

// calls_ is built from services_.runInBackground, so services_ has to be initialised first. C++
// does this in the order the members are declared in the class, not in the order written here.
ShrinkConvertScreen::ShrinkConvertScreen(ShrinkConvertServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("shrink-convert-screen"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toneLabel(QStringLiteral("Shrink & Convert"), 20, TextTone::Primary, 700, this));
    banner_ = new QVBoxLayout;
    layout->addLayout(banner_);
    // selectedTab, when given, holds the tab index outside the page: it is read here and on
    // showing, and selectTab() writes it back.
    const int selected = services_.selectedTab ? *services_.selectedTab : 0;
    tabs_ = new SegmentedChoice(
        selected, shrinkConvertTabLabels(), [this](int index) { selectTab(index); }, this);
    tabs_->setObjectName(QStringLiteral("shrink-convert-tabs"));
    layout->addWidget(tabs_, 0, Qt::AlignLeft);

    pages_ = new QStackedWidget(this);
    // The analysis service is dereferenced unconditionally here, so unlike the queue or the
    // previews it must be present.
    analysisTab_ = new TranscodeAnalysisTab(
        *services_.analysis, [this](const TranscodeEstimate& candidate) { openQueueTranscodeDialog(candidate); },
        services_.queuedJobs, pages_);
    pages_->addWidget(analysisTab_);
    if (services_.queue) {
        connect(services_.queue, &TranscodeQueueService::jobsChanged, analysisTab_, &TranscodeAnalysisTab::followQueue);
    }
    pages_->addWidget(new TranscodeQueueTab(
        {services_.queue, services_.customProfileRows, services_.reveal, services_.runInBackground}, pages_));
    profilesTab_ = new TranscodeProfilesTab({services_.customProfileRows, services_.deleteProfile,
                                             services_.saveProfile, services_.gpuReport, services_.runInBackground},
                                            pages_);
    pages_->addWidget(profilesTab_);
    // Both services are needed. Otherwise hdrTab_ stays null, which previewsChanged() checks, and
    // a plain message takes index 3 so that Tracks remains at 4.
    if (services_.previews && services_.hdr) {
        hdrTab_ = new HdrInfoTab({services_.analysis, services_.previews, services_.hdr,
                                  [this](const QString& path) { makeSdrCopy(path); }, services_.reveal},
                                 pages_);
        pages_->addWidget(hdrTab_);
        connect(services_.previews, &SdrPreviewJobs::jobsChanged, this,
                [this](SharedSdrPreviewJobs previous, SharedSdrPreviewJobs current) {
                    previewsChanged(previous, current);
                });
    } else {
        pages_->addWidget(laterTab(QStringLiteral("HDR details and SDR previews are not available."), pages_));
    }
    // A copy, so that the callback can be set without altering services_. Queueing from the tracks
    // tab then leads to the queue tab as well.
    TracksTabServices tracks = services_.tracks;
    tracks.queued = [this](int) { selectTab(1); };
    pages_->addWidget(new TracksTab(std::move(tracks), pages_));
    // Has to follow the addWidget() calls, as QStackedWidget ignores an index it has no page for.
    pages_->setCurrentIndex(selected);
    layout->addWidget(pages_, 1);

    if (services_.gpuReport) {
        continueOnThreadOf(this, services_.gpuReport(),
                           [this](const GpuCapabilityReport& report) { showReport(report); });
    }
}

void ShrinkConvertScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The stored index may have been changed while the page was hidden, so tab bar and stack are
    // brought into line with it on each showing.
    if (services_.selectedTab && *services_.selectedTab != pages_->currentIndex()) selectTab(*services_.selectedTab);
    if (shownOnce_) return;
    // Set before the timer fires, so showing the page again in the meantime does not schedule a
    // second start.
    shownOnce_ = true;
    // After the first frame, and only while the page is still shown.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) return;
        if (services_.firstShown) services_.firstShown();
        const TranscodeAnalysisState& state = services_.analysis->state();
        // Scans unasked only if there has been no scan yet and none is running; earlier results
        // are left as they are.
        if (!state.lastScanAt && !state.isScanning) services_.analysis->scan();
    });
}

// Adds a banner without removing an earlier one, which fits the single request made in the
// constructor.
void ShrinkConvertScreen::showReport(const GpuCapabilityReport& report) {
    report_ = report;
    banner_->addWidget(new GpuBannerPanel(gpuBannerFor(report), this));
    analysisTab_->setReport(report);
    profilesTab_->setReport(report);
}

// The one place that changes tabs, so that the stored index, the tab bar and the visible page
// cannot drift apart.
void ShrinkConvertScreen::selectTab(int index) {
    if (services_.selectedTab) *services_.selectedTab = index;
    tabs_->setSelected(index);
    pages_->setCurrentIndex(index);
}

void ShrinkConvertScreen::openQueueTranscodeDialog(const TranscodeEstimate& candidate) {
    // Reading the custom profiles takes a while, and a second click in that time would otherwise
    // open a second dialog after the first.
    if (queueDialogAsked_) return;
    if (!services_.customProfileRows) {
        runQueueTranscodeDialog(candidate, {});
        return;
    }
    queueDialogAsked_ = true;
    calls_.run<std::vector<TranscodeProfileRow>>(
        [customRows = services_.customProfileRows](std::stop_token) {
            // Runs in the background, so it holds a copy of the function and does not touch the
            // page. A failed read counts as no custom profiles, and the dialog still opens.
            return customRows().value_or(std::vector<TranscodeProfileRow>{});
        },
        [this, candidate](const std::vector<TranscodeProfileRow>& custom) {
            // Cleared before the visibility test; if it stayed set after the page was hidden, no
            // dialog could be opened again.
            queueDialogAsked_ = false;
            if (isVisible()) runQueueTranscodeDialog(candidate, custom);
        });
}

void ShrinkConvertScreen::runQueueTranscodeDialog(const TranscodeEstimate& candidate,
                                                  const std::vector<TranscodeProfileRow>& customRows) {
    std::vector<TranscodeProfile> custom;
    for (const TranscodeProfileRow& row : customRows) custom.push_back(profileFromRow(row));
    OfferedProfiles offered = offerProfilesForQueue(custom, report_);
    const std::optional<qint64> lastUsed =
        services_.settings ? services_.settings->getInt(kLastTranscodeProfileKey) : std::nullopt;
    // Worked out before offered.profiles is moved into the dialog, which leaves that vector
    // without dependable contents.
    const std::optional<qint64> initial =
        initialQueueProfile(offered.profiles, lastUsed, candidate.recommendedProfileId);
    QueueTranscodeDialog dialog(candidate, std::move(offered.profiles), offered.hidden, initial, report_,
                                services_.queueOriginals, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.choice()) return;
    const TranscodeEnqueueRequest request = *dialog.choice();
    // Remembered as soon as the dialog is accepted, even if the question about the original then
    // stops the file from being queued.
    if (services_.settings) services_.settings->setInt(kLastTranscodeProfileKey, request.profile.id);
    // A wrong PIN or password is reported in a bar, a cancelled question ends quietly, and other
    // answers go on to queue().
    const OriginalDeletionAnswer deletion = askBeforeDeletingOriginal(this, request);
    if (deletion == OriginalDeletionAnswer::wrongCredential && isVisible()) {
        showQueueingBar(this, kOriginalDeletionRefusedTitle, NoticeSeverity::Warning,
                        QStringLiteral("The PIN or password was not right, so the file was not queued."));
    }
    if (deletion == OriginalDeletionAnswer::wrongCredential || deletion == OriginalDeletionAnswer::cancelled) return;
    queue(request);
}

// Skips the dialog and the deletion question, since a new version leaves the original in place.
// The profile lookup is dereferenced unchecked, so kSdrToneMapProfileId must name a built-in
// profile.
void ShrinkConvertScreen::makeSdrCopy(const QString& path) {
    TranscodeEnqueueRequest request;
    request.inputPath = path;
    request.profile = *builtInProfileById(kSdrToneMapProfileId);
    request.outputMode = TranscodeOutputMode::spawnVersion;
    request.versionTag = QStringLiteral("SDR");
    queue(request);
}

// The callback runs only for an answer that is to be shown: if the user declines the HDR loss, or
// the page is hidden by then, no bar appears and the tab stays.
void ShrinkConvertScreen::queue(const TranscodeEnqueueRequest& request) {
    queueTranscodeWithChecks(this, services_.queueTranscode, request,
                             [this, request](const Result<TranscodeJob, EnqueueError>& queued) {
                                 if (!queued) {
                                     showQueueingBar(this, QStringLiteral("Not queued"), NoticeSeverity::Warning,
                                                     queued.error().message);
                                     return;
                                 }
                                 qInfo().noquote() << QStringLiteral("ShrinkConvertScreen: queued %1 with %2")
                                                          .arg(QFileInfo(request.inputPath).fileName(),
                                                               request.profile.name);
                                 analysisTab_->redraw();
                                 selectTab(1);
                                 showQueueingBar(this, QStringLiteral("File added to transcode queue"),
                                                 NoticeSeverity::Success);
                             });
}

// Reports a preview once, at the step from running to any other status. A path that is running in
// `previous` and finished in `current` is shown; one missing from `previous` counts as not running
// and is passed over. While the page is hidden nothing is marked as seen.
void ShrinkConvertScreen::previewsChanged(const SharedSdrPreviewJobs& previous, const SharedSdrPreviewJobs& current) {
    if (!isVisible() || !hdrTab_) return;
    for (const auto& [path, job] : *current) {
        const auto before = previous->find(path);
        const bool wasRunning = before != previous->end() && before->second.status == SdrPreviewStatus::running;
        if (!wasRunning || job.status == SdrPreviewStatus::running || job.seen) continue;
        services_.previews->markSeen(path);
        hdrTab_->showSdrPreviewOutcome(job);
    }
}

}  // namespace vlx
