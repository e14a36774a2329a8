/*
 * Offers the speech models that are ready to ship and not yet installed, with a button on each
 * card to download, retry or cancel. The constructor draws a waiting row, then reads in the
 * background what is installed. That result, a change of the online setting made here and the
 * download states all lead to rebuild(), which draws the list anew from the current state. The
 * downloads belong to a shared service, so they go on after the dialog closes. When an offered
 * model finishes while the dialog is visible, the dialog accepts itself with that model as the
 * choice.
 */
#include "app/subtitles/ui/speech/add_model_dialog.h"

#include "app/core/online_mode.h"
#include "app/core/process_runner.h"
#include "app/core/settings_store.h"
#include "app/subtitles/speech/model_downloader.h"
#include "app/subtitles/speech/model_recommendation.h"
#include "app/subtitles/ui/speech/model_terms_dialog.h"
#include "app/subtitles/ui/speech/model_view_parts.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace vlx {
namespace {

// The status is tested before the sizes, so verifying shows its own text even when byte counts are
// present. For 375 of 1000 bytes the fraction is 0.375, and 37.5 rounds to "38%".
QString addModelProgressText(const std::optional<ModelDownloadEvent>& event) {
    if (!event || event->status == ModelDownloadStatus::starting) return QStringLiteral("Starting…");
    if (event->status == ModelDownloadStatus::verifying) return QStringLiteral("Verifying…");
    // Without a known total there is no percentage, and the division below would be by zero.
    if (event->total < 1) return QStringLiteral("Downloading…");
    const double fraction =
        std::clamp(static_cast<double>(event->received) / static_cast<double>(event->total), 0.0, 1.0);
    return QStringLiteral("%1% · %2 of %3")
        .arg(std::lround(fraction * 100.0))
        .arg(formatModelSize(event->received), formatModelSize(event->total));
}

}  // namespace

// The background caller is built from the member services_, since the parameter has been moved
// from by then. For that, services_ has to be declared before calls_ in the class.
AddModelDialog::AddModelDialog(SpeechPageServices services, std::vector<ModelProfile> offered, QWidget* parent)
    : QDialog(parent),
      services_(std::move(services)),
      offered_(std::move(offered)),
      calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("add-model-dialog"));
    setWindowTitle(QStringLiteral("Add a model"));
    const double scale = scaleFactorOf(parent);
    // The limits grow with the interface scale: at 1.25 the dialog is 700 x 900.
    const QSize largest(static_cast<int>(std::lround(560 * scale)), static_cast<int>(std::lround(720 * scale)));
    setMaximumSize(largest);
    // Its list arrives after it is shown, so it opens at its full size rather
    // than at the hint of the first, almost empty, body.
    resize(largest);
    auto* column = new QVBoxLayout(this);
    column->addWidget(toneLabel(QStringLiteral("Speech-recognition models VLX can download for generating subtitles. "
                                               "Each one downloads once and stays on this computer."),
                                12, TextTone::Secondary));
    auto* offlineContent = new QWidget;
    auto* strip = new QVBoxLayout(offlineContent);
    strip->setContentsMargins(0, 0, 0, 0);
    QLabel* why = plainLabel(QStringLiteral("Downloading a model needs online mode. Models already installed keep working."));
    why->setWordWrap(true);
    strip->addWidget(why);
    QPushButton* enable = secondaryButton(QStringLiteral("Enable online mode"), offlineContent);
    connect(enable, &QPushButton::clicked, this, [this] {
        // The stored setting and the cached flag change together; the rebuild then hides the strip
        // and enables the download buttons.
        writeUseOnlineMode(*services_.settings, true);
        online_ = true;
        rebuild();
    });
    strip->addWidget(enable, 0, Qt::AlignLeft);
    offline_ = new NoticeBar(
        NoticeSpec{QStringLiteral("Online mode is off"), offlineContent, NoticeSeverity::Warning, true, false}, {});
    offline_->setObjectName(QStringLiteral("add-model-offline"));
    column->addWidget(offline_);
    auto* body = new QWidget;
    list_ = new QVBoxLayout(body);
    list_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ScrollPane(body), 1);
    auto* buttons = new QDialogButtonBox;
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(buttons);

    online_ = readUseOnlineMode(*services_.settings);
    if (services_.addModels != nullptr) {
        // The starting snapshot is taken before any signal can arrive, because stateChanged()
        // compares against it. A model that was already done when the dialog opened therefore
        // doesn't close it.
        seen_ = services_.addModels->state();
        connect(services_.addModels, &AddModelDownloads::stateChanged, this, &AddModelDialog::stateChanged);
    }
    // No overview has been read yet, so this first pass draws the waiting row.
    rebuild();
    readInstalled();
}

// The background step works on captured service handles and never on `this`; only the second
// callback touches the dialog, storing the result and redrawing.
void AddModelDialog::readInstalled() {
    calls_.run<SpeechModelsOverview>(
        [store = services_.store, catalogue = services_.catalogue,
         vendorNamed = services_.gpuVendorNamed](std::stop_token stop) {
            return readSpeechModelsOverview(store, *catalogue, ProcessRunner(), vendorNamed, stop);
        },
        [this](const SpeechModelsOverview& overview) {
            overview_ = overview;
            rebuild();
        });
}

// Finds a completion by comparing the previous snapshot with the new one. A model that goes from
// downloading to done closes the dialog with its id in chosen_; one that was done in both is
// passed over. With no fresh completion the list is just redrawn, which is also how progress
// advances.
void AddModelDialog::stateChanged() {
    const std::shared_ptr<const AddModelState> now = services_.addModels->state();
    const std::shared_ptr<const AddModelState> before = std::exchange(seen_, now);
    // Once closed_ is set, later signals can't accept a second time, and a hidden dialog makes no
    // choice.
    if (!closed_ && isVisible()) {
        // The first offered model whose download has just completed.
        for (const auto& [id, status] : *now) {
            if (status.phase != AddModelPhase::done) continue;
            const auto earlier = before->find(id);
            // A model absent from the earlier snapshot counts as newly completed.
            if (earlier != before->end() && earlier->second.phase == AddModelPhase::done) continue;
            // The service may report models that this dialog wasn't asked to offer; those must not
            // become its choice.
            const bool isOffered = std::any_of(offered_.begin(), offered_.end(),
                                               [&](const ModelProfile& profile) { return profile.profileId == id; });
            if (!isOffered) continue;
            closed_ = true;
            chosen_ = id;
            accept();
            return;
        }
    }
    rebuild();
}

// Empties the list and fills it from offered_, overview_ and the download states. It keeps nothing
// from the previous widgets, so it can be called after any change.
void AddModelDialog::rebuild() {
    offline_->setVisible(!online());
    while (QLayoutItem* item = list_->takeAt(0)) {
        // Deletion is deferred because a rebuild can start inside a click on one of these cards,
        // as when startDownload() finds online mode off; the button must survive its own signal.
        // The layout item is separate from its widget and is freed at once, and a stretch has no
        // widget.
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    // These point into offered_, which stays unchanged while the list is built.
    std::vector<const ModelProfile*> candidates;
    for (const ModelProfile& profile : offered_) {
        if (profile.isReadyToShip()) candidates.push_back(&profile);
    }
    // Until the installed models are known no card is drawn, so that one already present isn't
    // offered for download.
    if (!overview_) {
        auto* checking = new QWidget;
        auto* row = new QHBoxLayout(checking);
        row->addWidget(new ProgressRing(16, 2.0));
        row->addWidget(toneLabel(QStringLiteral("Checking which models are installed…"), 12, TextTone::Secondary));
        row->addStretch(1);
        list_->addWidget(checking);
        return;
    }
    const GpuSummary gpu = effectiveGpuInfo(*overview_);
    // Counts the cards drawn, not the candidates. With three candidates and one installed it ends
    // at 2, with a single divider between the cards.
    int shown = 0;
    for (const ModelProfile* profile : candidates) {
        if (overview_->installed.count(profile->profileId) > 0) continue;
        if (shown++ > 0) {
            auto* divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            list_->addWidget(divider);
        }
        list_->addWidget(card(*profile, gpu));
    }
    // An empty list has two causes with different texts: nothing is ready to ship, or everything
    // that is ready is installed.
    if (shown == 0) {
        list_->addWidget(
            toneLabel(candidates.empty()
                          ? QStringLiteral("This version of VLX has no speech-recognition model to download yet.")
                          : QStringLiteral("Every speech-recognition model VLX offers is already on this computer."),
                      12, TextTone::Secondary));
    }
    list_->addStretch(1);
}

// Builds one model's card from the state at this moment. The phase decides which blocks appear
// under the description and whether the button cancels or downloads.
QWidget* AddModelDialog::card(const ModelProfile& profile, const GpuSummary& gpu) {
    const QString id = profile.profileId;
    // Holding the snapshot keeps the map alive while `status` points into it. Without the service
    // an empty map stands in, so the lookup needs no special case.
    const std::shared_ptr<const AddModelState> state =
        services_.addModels ? services_.addModels->state() : std::make_shared<const AddModelState>();
    const auto entry = state->find(id);
    const AddModelStatus* status = entry != state->end() ? &entry->second : nullptr;
    // The downloader may be fetching this model without an entry in the add-model state. The card
    // then counts as active but has no event, so its progress reads "Starting…".
    const bool elsewhere =
        status == nullptr && services_.downloader != nullptr && services_.downloader->isDownloading(id);
    const bool active = elsewhere || (status != nullptr && status->phase == AddModelPhase::downloading);
    const bool recommended = recommendedAsrProfileIds(gpu.videoMemoryMb).contains(id);
    const AppPalette palette = paletteOf(this);

    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("add-model-card-") + id);
    auto* line = new QHBoxLayout(box);
    auto* left = new QVBoxLayout;
    auto* title = new QHBoxLayout;
    title->addWidget(toneLabel(profile.displayName, 13, TextTone::Primary, 600, nullptr, false));
    if (recommended) {
        QLabel* badge = recommendedBadge(QStringLiteral("recommended"));
        badge->setObjectName(QStringLiteral("add-model-recommended-") + id);
        title->addWidget(badge);
    }
    title->addStretch(1);
    left->addLayout(title);
    left->addWidget(toneLabel(modelSpeedText(profile), 12, TextTone::Secondary));
    left->addWidget(toneLabel(modelSizeText(profile) + QStringLiteral(" · ") + modelNeedsShortText(profile), 11,
                              TextTone::Secondary));
    left->addWidget(modelLicenceLink(profile, LicenceWording::addModelCard), 0, Qt::AlignLeft);
    if (profile.isWhisperFamily()) {
        const ModelHardwareNote note = asrHardwareFit(gpu, id, recommended);
        // Only a slow or very slow fit is worth a warning; other results add no line.
        if (note.fit == ModelHardwareFit::slow || note.fit == ModelHardwareFit::verySlow)
            left->addWidget(colouredLabel(note.text, 11, &AppPalette::amberAccentColor));
    }
    if (active) left->addWidget(progressBlock(status ? status->latest : std::nullopt));
    if (status != nullptr && status->phase == AddModelPhase::cancelled) {
        left->addWidget(toneLabel(QStringLiteral("Download cancelled. What already arrived is kept, so downloading "
                                                 "again carries on from there."),
                                  11, TextTone::Secondary));
    }
    if (status != nullptr && status->phase == AddModelPhase::failed && status->failure)
        left->addWidget(failureBlock(profile, *status->failure));
    line->addLayout(left, 1);

    QPushButton* action = nullptr;
    if (active) {
        action = modelCancelButton();
        // The id is captured by value because the button outlives this call and its references.
        connect(action, &QPushButton::clicked, this, [this, id] {
            if (services_.addModels != nullptr) services_.addModels->cancel(id);
        });
    } else {
        // A retry takes the same path as a first download; only the label differs.
        const bool failed = status != nullptr && status->phase == AddModelPhase::failed;
        action = modelDownloadButton(failed ? QStringLiteral("Try again") : QStringLiteral("Download"));
        // Needs online mode, unlike the cancel button above, which stays usable without it.
        action->setEnabled(online());
        connect(action, &QPushButton::clicked, this, [this, profile] { startDownload(profile); });
    }
    action->setObjectName(QStringLiteral("add-model-action-") + id);
    line->addWidget(action, 0, Qt::AlignTop);
    return box;
}

// Shows a measured bar only while bytes arrive against a known total. Starting, verifying, an
// unknown size or no event at all give a busy bar, matching the texts of addModelProgressText().
QWidget* AddModelDialog::progressBlock(const std::optional<ModelDownloadEvent>& event) {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QProgressBar;
    bar->setTextVisible(false);
    const bool measured = event && event->status == ModelDownloadStatus::downloading && event->total >= 1;
    if (measured) {
        bar->setRange(0, 100);
        bar->setValue(static_cast<int>(
            std::clamp(100.0 * static_cast<double>(event->received) / static_cast<double>(event->total), 0.0, 100.0)));
    } else {
        // An empty range makes Qt draw the bar as busy, without a value.
        bar->setRange(0, 0);
    }
    column->addWidget(bar);
    QLabel* text = toneLabel(addModelProgressText(event), 10, TextTone::Secondary);
    text->setObjectName(QStringLiteral("add-model-progress"));
    column->addWidget(text);
    column->addWidget(
        toneLabel(QStringLiteral("Closing this window does not stop the download."), 10, TextTone::Muted));
    return block;
}

QWidget* AddModelDialog::failureBlock(const ModelProfile& profile, const ModelDownloadFailure& failure) {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("add-model-failure-") + profile.profileId);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(colouredLabel(downloadFailureTitle(failure.kind, profile.displayName), 12,
                                    &AppPalette::dangerTextColor, 600));
    column->addWidget(toneLabel(downloadFailureHint(failure.kind), 11, TextTone::Secondary));
    QString detail = failure.text;
    const QStringList lines = detail.split(u'\n');
    // Long output is cut to its first six lines so that one failure can't fill the list: of 40
    // lines, the first 6 remain.
    if (lines.size() > 6) detail = lines.mid(0, 6).join(u'\n');
    QLabel* text = toneLabel(detail, 11, TextTone::Secondary);
    // Selectable, so the user can copy the error text.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    return block;
}

// Reads the stored setting again instead of relying on online_, since it may have changed after
// the card was drawn. If it is off, the flag is corrected and the rebuild brings back the offline
// strip.
void AddModelDialog::startDownload(const ModelProfile& profile) {
    if (!readUseOnlineMode(*services_.settings)) {
        online_ = false;
        rebuild();
        return;
    }
    // The terms step comes before any download, and the dialog must still be visible after it;
    // otherwise nothing starts.
    if (!passTermsStep(this, *services_.settings, profile) || !isVisible()) return;
    // Nothing is awaited here: progress, failure and completion come back through stateChanged().
    if (services_.addModels != nullptr) services_.addModels->start(profile);
}

}  // namespace vlx
