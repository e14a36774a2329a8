/*
 * Lists the speech models by tier and lets the user download them, remove them and pick the
 * default. Two pieces of state feed the drawing: overview_, a snapshot that refresh() reads in the
 * background, and progress_, the latest download event of a model. rebuild() throws away the
 * widgets under body_ and draws them again from that state. Handlers therefore change the state or
 * the settings first and then call rebuild(), or refresh() when the files on disk may have
 * changed. Online mode and the default model are read from the settings store at each draw, not
 * kept here.
 */
#include "app/subtitles/ui/speech/ai_models_page.h"

#include "app/core/online_mode.h"
#include "app/core/process_runner.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/subtitles/speech/model_downloader.h"
#include "app/subtitles/speech/model_recommendation.h"
#include "app/subtitles/speech/model_terms.h"
#include "app/subtitles/ui/manager/speech_guard_banner.h"
#include "app/subtitles/ui/speech/model_terms_dialog.h"
#include "app/subtitles/ui/speech/model_view_parts.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/settings_blocks.h"
#include "app/ui_kit/ui_scope.h"

#include <nlohmann/json.hpp>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// The badge, the "Set default" button and the clean-up after a removal all go through this key. A
// different string would lose the choice users have already stored.
const QString kDefaultModelKey = QStringLiteral("asr_default_model");

QString tierHeading(ModelTier tier) {
    switch (tier) {
        case ModelTier::essentials:
            return QStringLiteral("Essentials — fast, low memory");
        case ModelTier::recommended:
            return QStringLiteral("Recommended — balanced accuracy");
        case ModelTier::powerUser:
            return QStringLiteral("Power User — high accuracy, more resources");
        case ModelTier::maximum:
            return QStringLiteral("Maximum — best accuracy, GPU recommended");
    }
    // Reached only by a value outside the four cases, which then gets an empty heading.
    return {};
}

// The short form, for the "Coming later" list, where the models are not grouped under a tier
// heading.
QString tierWord(ModelTier tier) {
    switch (tier) {
        case ModelTier::essentials:
            return QStringLiteral("Essentials");
        case ModelTier::recommended:
            return QStringLiteral("Recommended");
        case ModelTier::powerUser:
            return QStringLiteral("Power User");
        case ModelTier::maximum:
            return QStringLiteral("Maximum");
    }
    return {};
}

// The hardware-fit note of a row: its kind in its colour and icon.
QWidget* hardwareNoteLine(const ModelHardwareNote& note, const QString& profileId) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("model-fit-") + profileId);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    // Copied out so that the colour function below holds its own value. The note is a reference,
    // and modelRow() passes a temporary that is gone once this function has returned.
    const ModelHardwareFit fit = note.fit;
    // One function of the palette serves both the icon and the words, so the two cannot differ in
    // colour. A fit other than the two slow ones takes the "ok" colour.
    const PaletteColour colour = [fit](const AppPalette& palette) {
        if (fit == ModelHardwareFit::verySlow) return palette.dangerTextColor();
        if (fit == ModelHardwareFit::slow) return palette.amberAccentColor();
        return palette.contrastOkColor();
    };
    const Glyph glyph =
        fit == ModelHardwareFit::verySlow || fit == ModelHardwareFit::slow ? Glyph::Warning : Glyph::Check;
    auto* icon = new QLabel;
    icon->setPixmap(glyphPixmap(glyph, colour(paletteOf(line)), 14, line->devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(colouredLabel(note.text, 11, colour), 1);
    return line;
}

// No event counts as not downloading. The optional is tested first, so the status is never read
// from an empty one.
bool isDownloading(const std::optional<ModelDownloadEvent>& event) {
    return event && isRunningDownloadStatus(event->status);
}

QString progressText(const ModelDownloadEvent& event) {
    // A total below 1 means the size is not known. The fraction is then 0, which also keeps the
    // division away from zero. With 50 of 200 bytes it is 0.25.
    const double fraction =
        event.total >= 1 ? static_cast<double>(event.received) / static_cast<double>(event.total) : 0.0;
    // Rounded to the nearest whole percent: 2 of 3 bytes gives 66.67, shown as 67.
    const int percent = static_cast<int>(std::lround(fraction * 100.0));
    // These two states come before the byte counts are looked at, so their words show whatever the
    // counts say.
    if (event.status == ModelDownloadStatus::verifying) return QStringLiteral("Verifying…");
    if (event.status == ModelDownloadStatus::starting) return QStringLiteral("Starting…");
    // With no known total the fraction above is 0, so this reads "0%".
    if (event.total < 1) return QStringLiteral("%1%").arg(percent);
    // The first arg() call fills %1 and %2 together, and the number then takes %3, the lowest
    // marker left. The last percent sign has no digit after it and stays as text: 50 of 200 bytes
    // ends in "(25%)".
    return QStringLiteral("%1 of %2 (%3%)")
        .arg(formatModelSize(event.received), formatModelSize(event.total))
        .arg(percent);
}

// What a row says of a download the user stopped: how far it got.
QString stoppedDownloadText(const ModelDownloadEvent& event) {
    // The received amount is always named, the total only when it is known, so the sentence never
    // ends in "of" an empty size.
    QString text = QStringLiteral("Stopped at ") + formatModelSize(event.received);
    if (event.total >= 1) text += QStringLiteral(" of ") + formatModelSize(event.total);
    return text + QStringLiteral(". Download carries on from there.");
}

// Why the installed set could not be read, selectable.
QLabel* installedErrorLabel(const QString& error) {
    // Shared by the tier cards and by rebuild() when there is no tier card. The error can be long,
    // hence the wrapping.
    QLabel* failed =
        toneLabel(QStringLiteral("Could not check which models are installed: ") + error, 12, TextTone::Secondary);
    failed->setObjectName(QStringLiteral("model-installed-error"));
    failed->setWordWrap(true);
    failed->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return failed;
}

}  // namespace

// calls_ is built from services_.runInBackground, so services_ has to be initialised before it.
// Members are initialised in the order the class declares them, which means services_ must stay
// declared above calls_.
AiModelsPage::AiModelsPage(SpeechPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("ai-models-page"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 12, 0);
    column->setSpacing(0);
    column->addWidget(settingsPageHeader(
        QStringLiteral("AI Models"), QStringLiteral("Manage speech-recognition models for AI subtitle generation."),
        [](const QColor& colour, int size, qreal ratio) {
            return tintedPixmap(appIcon(QStringLiteral("subtitles")), colour, size, ratio);
        }));
    column->addSpacing(12);
    column->addWidget(new SettingsSectionCard(
        SettingsSectionCard::Variant::A, QStringLiteral("About AI models"),
        {toneLabel(QStringLiteral("Speech-recognition models power AI subtitle generation (Lumaquill). Larger models "
                                  "produce more accurate transcriptions at the cost of more disk space and slower "
                                  "processing. The Essentials tier works on most machines; Recommended and higher "
                                  "need more RAM and benefit from a GPU."),
                   12, TextTone::Secondary)}));
    QPushButton* enable = secondaryButton(QStringLiteral("Enable online mode"));
    // Writing the setting is enough to bring everything into line: the redraw reads it again,
    // hides the notice and enables the Download buttons.
    connect(enable, &QPushButton::clicked, this, [this] {
        writeUseOnlineMode(*services_.settings, true);
        rebuild();
    });
    // Built once and kept outside body_, so rebuild() shows or hides it instead of making it anew.
    offline_ = new NoticeBar(NoticeSpec{QStringLiteral("Online mode is off — model downloads are blocked while offline. "
                                                       "Already-installed models keep working."),
                                        enable, NoticeSeverity::Warning, true, false},
                             {});
    offline_->setObjectName(QStringLiteral("ai-models-offline"));
    column->addWidget(offline_);
    auto* guard = new SpeechGuardBanner(services_.guardPath, services_.runInBackground);
    // A reset changes what the rows recommend.
    connect(guard, &SpeechGuardBanner::guardReset, this, &AiModelsPage::refresh);
    column->addWidget(guard);
    // The only part that rebuild() empties. What must survive a redraw, such as the header, the
    // offline notice and the guard banner, belongs in the column above it.
    body_ = new QVBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(body_);
    column->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ScrollPane(content));

    if (services_.downloader != nullptr) {
        // The handler does not ask who began a download. An event of this downloader is kept under
        // its profile id even when the download was not started from this page.
        connect(services_.downloader, &ModelDownloader::event, this, [this](const ModelDownloadEvent& event) {
            // The newest event replaces the one before, so the failure or "Stopped at" text of an
            // earlier try goes away once the next try reports.
            progress_[event.profileId] = event;
            // A finished download changes what is installed, so the disk has to be read again. The
            // other states alter only what progress_ says, and a redraw is enough.
            if (event.status == ModelDownloadStatus::done) {
                refresh();
            } else {
                rebuild();
            }
        });
    }
    // This first draw has no overview yet and shows the catalogue's tiers as "checking". The read
    // started next fills them in.
    rebuild();
    refresh();
}

// Read from the store at each call, so there is no copy here that could fall behind the setting.
bool AiModelsPage::online() const {
    return readUseOnlineMode(*services_.settings);
}

// Leaves the old overview_ in place until the new one arrives. The rows therefore stay on screen
// during a later read, and "Checking installed models…" shows only before the first result.
void AiModelsPage::refresh() {
    // The background job captures what it needs by value and does not touch the page. Only the
    // second function, which takes the result, uses `this` and the widgets.
    calls_.run<SpeechModelsOverview>(
        [store = services_.store, catalogue = services_.catalogue,
         vendorNamed = services_.gpuVendorNamed](std::stop_token stop) {
            // Comes before the read, so the overview describes the store as it is after this
            // clearing.
            clearRemovingFolders(store);
            return readSpeechModelsOverview(store, *catalogue, ProcessRunner(), vendorNamed, stop);
        },
        [this](const SpeechModelsOverview& overview) {
            overview_ = overview;
            for (const ModelProfile& profile : overview.asrProfiles) {
                // Both strings go into one arg() call. With two calls in a row, a "%2" inside a
                // display name would be taken for the second marker.
                qInfo().noquote() << QStringLiteral("AiModelsPage: \"%1\" %2")
                                         .arg(profile.displayName, overview.installed.count(profile.profileId) > 0
                                                                       ? QStringLiteral("installed")
                                                                       : QStringLiteral("not installed"));
            }
            rebuild();
        });
}

void AiModelsPage::rebuild() {
    offline_->setVisible(!online());
    // takeAt() hands the item over, so the item must be deleted here. Its widget goes through
    // deleteLater() because a redraw is often started by a click on a button inside it, such as
    // Cancel or "Set default". Deleting that button at once would destroy it while its signal is
    // still running.
    while (QLayoutItem* item = body_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    // Without a catalogue there are no models to list, so the error is the whole body.
    if (const std::optional<QString>& error = services_.catalogue->loadError()) {
        QLabel* failed =
            toneLabel(QStringLiteral("Could not load the model catalog: ") + *error, 12, TextTone::Secondary);
        failed->setObjectName(QStringLiteral("model-catalog-error"));
        failed->setWordWrap(true);
        failed->setTextInteractionFlags(Qt::TextSelectableByMouse);
        body_->addWidget(failed);
        return;
    }
    // Until the installed set has been read the groups show the catalogue's
    // models, each group saying that it is checking.
    const std::vector<ModelProfile> asrProfiles =
        overview_ ? overview_->asrProfiles : services_.catalogue->profilesForRole(ModelRole::asr);
    if (asrProfiles.empty()) {
        body_->addWidget(new SettingsSectionCard(
            SettingsSectionCard::Variant::A, QStringLiteral("Speech recognition (ASR)"),
            {toneLabel(QStringLiteral("No ASR models found in the catalog."), 12, TextTone::Secondary)}));
        return;
    }
    body_->addWidget(toneLabel(QStringLiteral("Speech recognition (ASR)"), 13, TextTone::Primary, 600));
    body_->addWidget(
        toneLabel(QStringLiteral("Models that turn spoken audio into subtitles. Grouped by how much memory they need."),
                  11, TextTone::Secondary));
    // The groups point into asrProfiles, a copy that lives only until this function returns. Click
    // handlers made further down must therefore capture the profile or its id by value, never
    // these pointers. The map is sorted by its key, so the cards follow the order of the enum's
    // values, and a tier without models gets no card.
    std::map<ModelTier, std::vector<const ModelProfile*>> groups;
    std::vector<const ModelProfile*> later;
    for (const ModelProfile& profile : asrProfiles) {
        // A model a package installed is listed with the others even though
        // it has no download of its own.
        if (profile.isReadyToShip() || (overview_ && overview_->installed.count(profile.profileId) > 0)) {
            groups[displayTier(profile)].push_back(&profile);
        } else {
            // Neither downloadable nor known to be installed. Before the first overview has
            // arrived, a model that only a package provides lands here too, and it moves to its
            // tier with the redraw that follows.
            later.push_back(&profile);
        }
    }
    for (const auto& [tier, profiles] : groups) body_->addWidget(tierCard(tier, profiles));
    // Without a group to carry it, the failure still shows once.
    if (groups.empty() && overview_ && overview_->installedError) {
        body_->addWidget(new SettingsSectionCard(SettingsSectionCard::Variant::A, QString(),
                                                 {installedErrorLabel(*overview_->installedError)}));
    }
    // Drawn last, and left out altogether when each model has a place in a tier.
    if (!later.empty()) body_->addWidget(comingLater(later));
}

// A card has three states: no overview yet, an overview whose read of the installed set failed,
// and the rows. modelRow() is called only in the last one, and that is why it may use overview_
// without testing it.
QWidget* AiModelsPage::tierCard(ModelTier tier, const std::vector<const ModelProfile*>& profiles) {
    QList<QWidget*> rows;
    if (!overview_) {
        auto* checking = new QWidget;
        checking->setObjectName(QStringLiteral("model-installed-checking"));
        auto* row = new QHBoxLayout(checking);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new ProgressRing(16, 2.0));
        row->addWidget(toneLabel(QStringLiteral("Checking installed models…"), 12, TextTone::Secondary));
        row->addStretch(1);
        rows << checking;
    } else if (overview_->installedError) {
        // Rows would show these models as not installed and offer Download for files that may be
        // there, so the error takes their place.
        rows << installedErrorLabel(*overview_->installedError);
    } else {
        for (const ModelProfile* profile : profiles) rows << modelRow(*profile);
    }
    return new SettingsSectionCard(SettingsSectionCard::Variant::A, tierHeading(tier), rows);
}

// Needs overview_ to be set, which tierCard() sees to.
QWidget* AiModelsPage::modelRow(const ModelProfile& profile) {
    const bool installed = overview_->installed.count(profile.profileId) > 0;
    // An entry stays in progress_ after its download has ended. Its presence alone therefore says
    // nothing about a running download, and the status has to be looked at.
    const std::optional<ModelDownloadEvent> event =
        progress_.count(profile.profileId) > 0 ? std::optional(progress_.at(profile.profileId)) : std::nullopt;
    const bool downloading = isDownloading(event);
    const bool isDefault = services_.settings->getString(kDefaultModelKey) == profile.profileId;
    const GpuSummary gpu = effectiveGpuInfo(*overview_);
    // The recommendation is worked out from the video memory, so it is the same list for each row
    // of one draw.
    const bool recommended = recommendedAsrProfileIds(gpu.videoMemoryMb).contains(profile.profileId);

    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("model-row-") + profile.profileId);
    auto* line = new QHBoxLayout(row);
    auto* left = new QVBoxLayout;
    auto* title = new QHBoxLayout;
    // One line: a long name is cut with an ellipsis rather than wrapped.
    auto* name = new ElidedLabel(profile.displayName, 1);
    name->setObjectName(QStringLiteral("model-name-") + profile.profileId);
    new RestyleHook(name, [name] {
        // The font goes on before the width is measured, because the measuring uses the label's
        // font.
        name->setFont(fontOfSize(13, QFont::DemiBold));
        // It takes the room it needs and no more, so it is cut only when the
        // line is short of room, and the badges follow it.
        name->setMaximumWidth(QFontMetrics(name->font()).horizontalAdvance(name->fullText()) +
                              name->contentsMargins().left() + name->contentsMargins().right() + 2);
    });
    setTextTone(name, TextTone::Primary);
    title->addWidget(name, 1);
    if (isDefault) title->addWidget(toneLabel(QStringLiteral("default"), 11, TextTone::Accent, 600));
    if (recommended) {
        auto* badge = new QLabel;
        badge->setPixmap(glyphPixmap(Glyph::Check, paletteOf(row).contrastOkColor(), 12, row->devicePixelRatioF()));
        title->addWidget(badge);
        QLabel* words =
            toneLabel(QStringLiteral("recommended for this computer"), 11, TextTone::Accent, 600, nullptr, false);
        words->setObjectName(QStringLiteral("model-recommended-") + profile.profileId);
        title->addWidget(words);
    }
    // Only a mark: a deprecated model keeps the same actions as the others.
    if (profile.deprecatedAt) {
        title->addWidget(colouredLabel(QStringLiteral("deprecated"), 11, &AppPalette::amberAccentColor));
    }
    // Takes the room that the name's maximum width leaves over, which keeps the badges next to the
    // name instead of pushing them to the right edge.
    title->addStretch(1);
    left->addLayout(title);
    left->addWidget(
        toneLabel(modelSizeText(profile) + QStringLiteral(" · ") + modelNeedsText(profile), 11, TextTone::Secondary));
    left->addWidget(modelLicenceLink(profile, LicenceWording::modelRow), 0, Qt::AlignLeft);
    // Being installed is not enough for this line, since a model may have no known date. The
    // lookup below relies on this test.
    if (installed && overview_->installDates.count(profile.profileId) > 0) {
        // A package's model lives with the package, not in the app data folder.
        const QString where = overview_->packaged.count(profile.profileId) > 0
                                  ? QStringLiteral(" — installed with the system's speech package.")
                                  : QStringLiteral(" — models live in the app data folder and survive reinstalls.");
        // The date is turned into local time before the day is cut out. An install at 23:30 UTC on
        // the 4th reads as the 5th for a user two hours ahead.
        left->addWidget(toneLabel(
            QStringLiteral("Installed ") +
                overview_->installDates.at(profile.profileId).toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) +
                where,
            11, TextTone::Secondary));
    }
    if (profile.isWhisperFamily()) {
        left->addWidget(hardwareNoteLine(asrHardwareFit(gpu, profile.profileId, recommended), profile.profileId));
    }
    // Only a failure that carries a text is shown. The advice comes first in plain words, and the
    // error itself follows in a label of its own that can be selected and copied.
    if (event && event->status == ModelDownloadStatus::errored && !event->error.isEmpty()) {
        QLabel* failed = toneLabel(QStringLiteral("The download did not finish. Check the connection and free space, "
                                                  "then Download again: it picks up where it stopped."),
                                   11, TextTone::Error);
        failed->setObjectName(QStringLiteral("model-download-failed-") + profile.profileId);
        left->addWidget(failed);
        QLabel* detail = toneLabel(event->error, 11, TextTone::Secondary);
        detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
        left->addWidget(detail);
    }
    if (downloading) {
        auto* bar = new QProgressBar;
        bar->setRange(0, 100);
        // The total is tested first, so an unknown size gives an empty bar and no division by
        // zero. The cast cuts the fraction off: 2 of 3 bytes sets the bar to 66.
        bar->setValue(event->total >= 1 ? static_cast<int>(100 * event->received / event->total) : 0);
        bar->setTextVisible(false);
        left->addWidget(bar);
        left->addWidget(toneLabel(progressText(*event), 10, TextTone::Secondary));
    }
    // The cancelled event can still be in progress_ when the model has since been installed by
    // another way, so an installed model is left out. With nothing received there is no point to
    // carry on from, and the line would say nothing.
    if (!installed && event && event->status == ModelDownloadStatus::cancelled && event->received > 0) {
        QLabel* stopped = toneLabel(stoppedDownloadText(*event), 11, TextTone::Secondary);
        stopped->setObjectName(QStringLiteral("model-stopped-") + profile.profileId);
        left->addWidget(stopped);
    }
    line->addLayout(left, 1);
    line->addWidget(rowActions(profile, installed, downloading), 0, Qt::AlignTop);
    return row;
}

// The order of the cases matters. A running download comes first, so its row offers Cancel even if
// the model counts as installed, and an installed model comes before a downloadable one, so it is
// not offered for download again.
QWidget* AiModelsPage::rowActions(const ModelProfile& profile, bool installed, bool downloading) {
    auto* box = new QWidget;
    auto* actions = new QHBoxLayout(box);
    actions->setContentsMargins(0, 0, 0, 0);
    // A copy for the click handlers, which run long after the profile behind the reference is
    // gone.
    const QString id = profile.profileId;
    if (downloading) {
        QPushButton* cancel = modelCancelButton();
        connect(cancel, &QPushButton::clicked, this, [this, id] {
            services_.downloader->cancel(id);
            // Forgetting the event lets the row drop its bar at once, without waiting for the
            // downloader. A cancelled event that comes in later is stored again by the handler in
            // the constructor and brings the "Stopped at" line.
            progress_.erase(id);
            rebuild();
        });
        actions->addWidget(cancel);
    } else if (installed) {
        auto* mark = new QWidget;
        mark->setObjectName(QStringLiteral("model-installed-") + id);
        auto* markLine = new QHBoxLayout(mark);
        markLine->setContentsMargins(0, 0, 0, 0);
        markLine->setSpacing(4);
        auto* check = new QLabel;
        new RestyleHook(check, [check] {
            check->setPixmap(
                glyphPixmap(Glyph::Check, paletteOf(check).contrastOkColor(), 14, check->devicePixelRatioF()));
        });
        markLine->addWidget(check);
        markLine->addWidget(colouredLabel(QStringLiteral("Installed"), 12, &AppPalette::contrastOkColor, 600));
        actions->addWidget(mark);
        // The model that already is the default gets no button for it.
        if (services_.settings->getString(kDefaultModelKey) != id) {
            QPushButton* makeDefault = secondaryButton(QStringLiteral("Set default"));
            connect(makeDefault, &QPushButton::clicked, this, [this, id] { setDefault(id); });
            actions->addWidget(makeDefault);
        }
        // A package's files belong to the package manager.
        if (overview_->packaged.count(id) == 0) {
            QPushButton* remove = modelRemoveButton();
            remove->setObjectName(QStringLiteral("model-remove-") + id);
            // The whole profile is copied, since the removal needs its display name and its files
            // as well as its id, and the row may have been redrawn by then.
            connect(remove, &QPushButton::clicked, this, [this, profile] { removeModel(profile); });
            actions->addWidget(remove);
        }
    } else if (profile.isReadyToShip()) {
        QPushButton* download = modelDownloadButton(QStringLiteral("Download"));
        // Enabled by the setting as it is at this draw. startDownload() asks again, because the
        // setting can change while the button is on screen.
        download->setEnabled(online());
        if (!online())
            download->setToolTip(QStringLiteral("Enable online mode in Settings → General to download models."));
        connect(download, &QPushButton::clicked, this, [this, profile] { startDownload(profile); });
        actions->addWidget(download);
    } else {
        auto* none = new QPushButton(QStringLiteral("Not released yet"));
        none->setEnabled(false);
        actions->addWidget(none);
    }
    return box;
}

QWidget* AiModelsPage::comingLater(const std::vector<const ModelProfile*>& profiles) {
    const auto count = static_cast<int>(profiles.size());
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    auto* toggle = new QToolButton;
    toggle->setCheckable(true);
    // The second marker carries the plural ending: 1 gives "1 model", 3 gives "3 models".
    toggle->setText(QStringLiteral("Coming later — %1 model%2 without a verified download yet")
                        .arg(count)
                        .arg(count == 1 ? QString() : QStringLiteral("s")));
    column->addWidget(toggle);
    auto* list = new QWidget;
    auto* lines = new QVBoxLayout(list);
    lines->addWidget(toneLabel(QStringLiteral("These are in the catalog but VLX has not published a checked download "
                                              "for them, so they cannot be installed from this build. They appear "
                                              "here once a release ships one."),
                               11, TextTone::Secondary));
    for (const ModelProfile* profile : profiles) {
        auto* entry = new QHBoxLayout;
        entry->addWidget(toneLabel(profile->displayName + QStringLiteral(" · ") + modelSizeText(*profile) +
                                       QStringLiteral(" · ") + tierWord(displayTier(*profile)),
                                   11, TextTone::Muted));
        entry->addWidget(modelLicenceLink(*profile, LicenceWording::modelRow));
        lines->addLayout(entry);
    }
    // Starts hidden to match the toggle, which starts unchecked. Both are made anew by a redraw,
    // so the list is folded again after one.
    list->hide();
    connect(toggle, &QToolButton::toggled, list, &QWidget::setVisible);
    column->addWidget(list);
    return box;
}

void AiModelsPage::startDownload(const ModelProfile& profile) {
    // Online mode may have been switched off since the button was drawn. The redraw then shows the
    // notice and disables the button, and nothing is downloaded.
    if (!online()) {
        rebuild();
        return;
    }
    // Asked after the online check, so nobody has to go through the terms for a download that
    // could not start. A false answer ends it here.
    if (!passTermsStep(this, *services_.settings, profile)) return;
    // The download can outlast the page. The QPointer turns null when the page is destroyed, so a
    // late completion does nothing. The result is not looked at, because failure texts come from
    // the event signal and the installed set is read again either way.
    services_.downloader->download(profile, [page = QPointer<AiModelsPage>(this)](const ModelDownloadResult&) {
        if (page) page->refresh();
    });
}

void AiModelsPage::removeModel(const ModelProfile& profile) {
    // Chooses the wording of the question: a profile with a files list reads "files" and "them",
    // one without reads "file" and "it".
    const bool several = !profile.files.empty();
    const QString question =
        QStringLiteral("This will delete the downloaded %1 for \"%2\". You can re-download %3 later.")
            .arg(several ? QStringLiteral("files") : QStringLiteral("file"), profile.displayName,
                 several ? QStringLiteral("them") : QStringLiteral("it"));
    ConfirmQuestion ask;
    ask.title = QStringLiteral("Remove model?");
    ask.text = question;
    ask.accept = QStringLiteral("Remove");
    ask.destructive = true;
    ask.boxName = QStringLiteral("remove-model-question");
    ask.cancelName = QStringLiteral("remove-model-cancel");
    ask.acceptName = QStringLiteral("remove-model-accept");
    // The answer comes later through the callback, so the profile is copied into it.
    openConfirmQuestion(this, ask, [this, profile] { removeConfirmed(profile); });
}

// The files are deleted in the background. The record, the default setting and the notice follow
// once the result is back.
void AiModelsPage::removeConfirmed(const ModelProfile& profile) {
    calls_.run<Result<void>>(
        [store = services_.store, profile](std::stop_token) { return removeModelFiles(store, profile); },
        [this, profile](const Result<void>& removed) {
            // Only a removal that worked is recorded, and only when there is an audit log. The
            // result of the recording is dropped on purpose, since the files are gone whether or
            // not it could be written.
            if (removed && services_.audit) {
                (void)services_.audit->recordAudit(QStringLiteral("ai_model_uninstall"), std::nullopt,
                                                   {{"profileId", profile.profileId.toStdString()},
                                                    {"displayName", profile.displayName.toStdString()}});
            }
            // Clears the default only if it names the model just removed, so the setting does not
            // go on pointing at a model that is no longer there. A default naming another model is
            // kept.
            if (removed && services_.settings->getString(kDefaultModelKey) == profile.profileId) {
                services_.settings->remove(kDefaultModelKey);
            }
            // The notice belongs to the page, so it is left out when the user has moved elsewhere
            // by the time the removal fails.
            if (!removed && isVisible()) {
                TextNoticeOptions notice;
                notice.error = removed.error();
                notice.next = QStringLiteral(
                    "Another program is using the model files. Close it, or restart VLX, "
                    "then try Remove again. The model is still installed.");
                showTextNotice(this, QStringLiteral("Could not remove %1").arg(profile.displayName), notice);
            }
            // Runs after a failure as well, so the rows show what the disk holds now.
            refresh();
        });
}

// The installed set does not change, so a redraw is enough to move the "default" badge and the
// button.
void AiModelsPage::setDefault(const QString& profileId) {
    services_.settings->setString(kDefaultModelKey, profileId);
    rebuild();
}

}  // namespace vlx
