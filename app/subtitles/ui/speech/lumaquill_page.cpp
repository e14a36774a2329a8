/*
 * Shows the state of the speech engine and edits the defaults for subtitle generation. The
 * constructor builds the cards, draws a "Detecting…" state and starts a background read; when the
 * overview arrives, showEngine redraws the engine block and the default model picker from it. The
 * other controls are built once in defaultsCard and kept as members. Changes to a default go
 * through writeDefault, which moves shown_ forward after a successful save and otherwise has
 * showDefaults put the controls back. So shown_ is the state the controls are drawn from, and
 * overview_ stays empty until the first read ends.
 */
#include "app/subtitles/ui/speech/lumaquill_page.h"

#include "app/core/process_runner.h"
#include "app/core/settings_store.h"
#include "app/subtitles/generation/generation_defaults.h"
#include "app/subtitles/generation/generation_offer.h"
#include "app/subtitles/ui/manager/speech_guard_banner.h"
#include "app/subtitles/ui/speech/content_analysis_settings_section.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/settings_blocks.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Deleting a layout item does not delete its widget, so both are dealt with here. The widget goes
// through deleteLater because the rebuild can start inside a callback of the very combo box being
// removed: a refused default model leads from writeDefault through showDefaults to showEngine.
// Nested layouts would lose just their item, so add widgets alone to these layouts.
void clearLayout(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
}

QWidget* noticeCard(const QString& title, const QString& body) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(toneLabel(title, 13, TextTone::Primary, 600));
    column->addWidget(toneLabel(body, 12, TextTone::Secondary));
    return surfacePanel(box);
}

// Joins the backend labels in the set's own order: labels A and B give "Speech engine: working (A,
// B)". It is called after the native libraries were found to be available.
QString librariesText(const WhisperBackendSet& available) {
    QStringList labels;
    for (const WhisperBackend backend : available) labels << whisperBackendLabel(backend);
    return QStringLiteral("Speech engine: working (%1)").arg(labels.join(QStringLiteral(", ")));
}

}  // namespace

// calls_ is built from services_, so services_ must stay declared before it in the class. Within
// the body, engine_ and defaultsCard, which creates defaultModel_ and loads shown_, must come
// before showEngine, since that clears and fills both layouts.
LumaquillPage::LumaquillPage(SpeechPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("lumaquill-page"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 12, 0);
    column->setSpacing(0);
    column->addWidget(settingsPageHeader(
        QStringLiteral("The Lumaquill"),
        QStringLiteral("On-device AI subtitle generation. Run it from Corvanta → Subtitle Manager; set the defaults "
                       "it starts with here."),
        [](const QColor& colour, int size, qreal ratio) {
            return tintedPixmap(appIcon(QStringLiteral("subtitles")), colour, size, ratio);
        }));
    column->addSpacing(12);
    auto* engineBody = new QWidget;
    engine_ = new QVBoxLayout(engineBody);
    engine_->setContentsMargins(0, 0, 0, 0);
    auto* guard = new SpeechGuardBanner(services_.guardPath, services_.runInBackground);
    // A reset changes where transcription runs.
    connect(guard, &SpeechGuardBanner::guardReset, this, &LumaquillPage::refresh);
    column->addWidget(
        new SettingsSectionCard(SettingsSectionCard::Variant::A, QStringLiteral("Engine"), {engineBody, guard}));
    column->addWidget(defaultsCard());
    column->addWidget(new ContentAnalysisSettingsSection(*services_.settings, services_.runInBackground));
    column->addWidget(new SettingsSectionCard(
        SettingsSectionCard::Variant::A, QStringLiteral("Using the Lumaquill"),
        {toneLabel(QStringLiteral("Generate subtitles from Corvanta → Subtitle Manager. Download and manage the ASR "
                                  "models under Settings → AI Models. Adjust the timing of an existing subtitle in "
                                  "Subtitle Manager → audio-sync."),
                   12, TextTone::Secondary)}));
    column->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ScrollPane(content));
    showEngine();
    refresh();
}

// Reads the overview in the background from copies of the service handles, so the work does not go
// through the page. The previous overview_ stays in place while the read runs, so a refresh after
// a guard reset keeps showing the old state until the new one replaces it, rather than returning
// to "Detecting…".
void LumaquillPage::refresh() {
    calls_.run<SpeechModelsOverview>(
        [store = services_.store, catalogue = services_.catalogue,
         vendorNamed = services_.gpuVendorNamed](std::stop_token stop) {
            return readSpeechModelsOverview(store, *catalogue, ProcessRunner(), vendorNamed, stop);
        },
        [this](const SpeechModelsOverview& overview) {
            overview_ = overview;
            showEngine();
        });
}

// Rebuilds both layouts from scratch, so it can be called repeatedly: at construction, after each
// read and when a refused default is rolled back. Without an overview it stops after the status
// and the notice, and no model picker exists yet.
void LumaquillPage::showEngine() {
    clearLayout(engine_);
    clearLayout(defaultModel_);
    if (!overview_) {
        QLabel* detecting = toneLabel(QStringLiteral("Detecting…"), 12, TextTone::Secondary);
        detecting->setObjectName(QStringLiteral("lumaquill-engine-status"));
        engine_->addWidget(detecting);
        // Until the installed models are read none is known to be there.
        addNoModelNotice();
        return;
    }
    QLabel* status = toneLabel(engineStatusText(*overview_), 12, TextTone::Primary);
    status->setObjectName(QStringLiteral("lumaquill-engine-status"));
    engine_->addWidget(status);
    if (!overview_->nativesAvailable()) {
        qInfo().noquote() << QStringLiteral("LumaquillPage: Running in mock-engine mode");
        engine_->addWidget(noticeCard(QStringLiteral("Running in mock-engine mode"),
                                      QStringLiteral("The on-device transcription engine is not installed in this "
                                                     "build, so generation produces placeholder text. Real "
                                                     "transcription runs once the Lumaquill native libraries are "
                                                     "present.")));
    } else {
        qInfo().noquote() << QStringLiteral("LumaquillPage: %1").arg(librariesText(overview_->available));
        QLabel* libraries = toneLabel(librariesText(overview_->available), 12, TextTone::Secondary);
        libraries->setObjectName(QStringLiteral("lumaquill-engine-libraries"));
        engine_->addWidget(libraries);
    }

    // Installed models and the current default, in catalogue order.
    const QString current = shown_.defaultModelProfileId.value_or(QString());
    // The empty id stands for having no default model; the callback below turns it back into an
    // empty optional. It comes first and is present even when nothing is installed, so the list is
    // never empty.
    std::vector<std::pair<QString, QString>> choices{{QString(), QStringLiteral("First available")}};
    // Stays empty unless the current default is met in the loop. A stored default that is absent
    // from the catalogue, or is not of the Whisper family, therefore appears as "First available"
    // while the stored value is left alone.
    QString shown;
    for (const ModelProfile& profile : overview_->asrProfiles) {
        if (!profile.isWhisperFamily()) continue;
        const bool installed = overview_->installed.count(profile.profileId) > 0;
        // Models that are not installed are skipped unless one is the current default, which would
        // otherwise vanish from the picker. With Whisper models A, B and C, A installed and C the
        // default, the choices are "First available", A and C marked "(not downloaded)", and C is
        // selected. With no default, current is empty and matches no model's id, so installed
        // models alone follow the first entry.
        if (!installed && profile.profileId != current) continue;
        choices.emplace_back(profile.profileId,
                             profile.displayName + (installed ? QString() : QStringLiteral(" (not downloaded)")));
        if (profile.profileId == current) shown = current;
    }
    QStringList labels;
    for (const auto& choice : choices) labels << choice.second;
    qInfo().noquote()
        << QStringLiteral("LumaquillPage: default model choices: %1").arg(labels.join(QStringLiteral(", ")));
    // The picker is made anew on each redraw and is not kept as a member. Capturing the value by
    // reference is fine in the inner lambda because writeDefault calls it before returning and
    // does not keep it.
    QWidget* picker = comboBox(shown, comboOptions(choices), [this](const QString& value) {
        writeDefault(
            [&value](GenerationDefaults& next) {
                next.defaultModelProfileId = value.isEmpty() ? std::nullopt : std::optional(value);
            },
            [](SettingsStore& settings, const GenerationDefaults& next) {
                return saveDefaultModelProfile(settings, next.defaultModelProfileId);
            });
    });
    picker->setObjectName(QStringLiteral("lumaquill-default-model"));
    defaultModel_->addWidget(settingRow(QStringLiteral("Default model"), picker));
    // This looks at the installed set and not at the choices: a default that is listed but not
    // downloaded does not suppress the notice.
    if (overview_->installed.empty()) addNoModelNotice();
}

void LumaquillPage::addNoModelNotice() {
    QLabel* notice = toneLabel(QStringLiteral("No speech model is downloaded yet. Subtitle generation needs one: "
                                              "download it in Settings → AI Models."),
                               11, TextTone::Secondary);
    notice->setObjectName(QStringLiteral("lumaquill-no-model"));
    defaultModel_->addWidget(notice);
    QPushButton* open = secondaryButton(QStringLiteral("Open AI Models"));
    open->setObjectName(QStringLiteral("lumaquill-open-ai-models"));
    connect(open, &QPushButton::clicked, this, [this] {
        // The callback is optional, so it is tested before the call; the same callback decides
        // below how the button is offered.
        if (services_.openAiModels) services_.openAiModels();
    });
    OfferedAction::backedBy(services_.openAiModels).applyTo(*open, QString());
    defaultModel_->addWidget(open, 0, Qt::AlignLeft);
}

// The two callbacks split the work: change edits a copy of shown_, and write saves the one setting
// concerned from whichever defaults it is handed. That lets the same write serve for the rollback.
// For example, if going from standard to quick pace is refused, next holds quick, shown_ still
// holds standard, standard is written again and the controls return to it. The result of that
// second write is ignored, and the controls are reset either way.
void LumaquillPage::writeDefault(const std::function<void(GenerationDefaults&)>& change,
                                 const std::function<bool(SettingsStore&, const GenerationDefaults&)>& write) {
    GenerationDefaults next = shown_;
    change(next);
    if (write(*services_.settings, next)) {
        shown_ = next;
        return;
    }
    qWarning().noquote() << QStringLiteral("LumaquillPage: a generation default could not be saved");
    (void)write(*services_.settings, shown_);
    showDefaults();
}

// Puts the controls back to shown_ after a refused write. The default model has no lasting control
// to set, so showEngine rebuilds its picker, and this may happen while that picker's own callback
// is still running.
void LumaquillPage::showDefaults() {
    language_->setValue(offeredLanguage(shown_.defaultAudioLanguage, offer_).value_or(QStringLiteral("auto")));
    pace_->setValue(subtitlePaceName(shown_.pace));
    runMode_->setValue(runModeName(shown_.runMode));
    // Without the blocker, setChecked would emit toggled, whose handler calls writeDefault.
    // Resetting the box after a refused save would then start another save.
    const QSignalBlocker holdQuiet(hold_);
    hold_->setChecked(shown_.holdThroughSilence);
    // The box exists just when the offer includes translation, so the pointer is null otherwise.
    if (translate_) {
        const QSignalBlocker translateQuiet(translate_);
        translate_->setChecked(shown_.translateToEnglish);
    }
    showEngine();
}

// Loads shown_ and offer_ before making any control, because the initial values and the choices
// come from them. It also creates the defaultModel_ layout but leaves it empty; showEngine fills
// it. With no catalogue the offer is worked out from an empty list of models.
QWidget* LumaquillPage::defaultsCard() {
    shown_ = loadGenerationDefaults(*services_.settings);
    auto* models = new QWidget;
    defaultModel_ = new QVBoxLayout(models);
    defaultModel_->setContentsMargins(0, 0, 0, 0);

    // Only what the shipped models can do is offered, as in the generate dialogs;
    // a stored choice outside it is shown as what a job would use and stays stored.
    offer_ = generationOfferFor(services_.catalogue != nullptr ? services_.catalogue->asrProfiles()
                                                               : std::vector<ModelProfile>{});
    std::vector<std::pair<QString, QString>> languageChoices;
    if (offer_.autoDetect) languageChoices.emplace_back(QStringLiteral("auto"), QStringLiteral("Auto-detect"));
    languageChoices.insert(languageChoices.end(), offer_.languages.begin(), offer_.languages.end());
    // The value displayed is the stored language as the offer allows it, falling back to "auto".
    // Nothing is saved at this point, which is how a stored language outside the offer survives
    // until the user picks another.
    language_ = comboBox(offeredLanguage(shown_.defaultAudioLanguage, offer_).value_or(QStringLiteral("auto")),
                         comboOptions(languageChoices), [this](const QString& value) {
                             writeDefault(
                                 [&value](GenerationDefaults& next) {
                                     // "auto" is a value of the combo box alone: it is saved as an
                                     // empty optional, while a choice such as "de" is saved as
                                     // that code.
                                     next.defaultAudioLanguage = value == u"auto" ? std::nullopt : std::optional(value);
                                 },
                                 [](SettingsStore& settings, const GenerationDefaults& next) {
                                     return saveDefaultAudioLanguage(settings, next.defaultAudioLanguage);
                                 });
                         });
    language_->setObjectName(QStringLiteral("lumaquill-default-language"));
    auto* languages = new QWidget;
    auto* languageColumn = new QVBoxLayout(languages);
    languageColumn->setContentsMargins(0, 0, 0, 0);
    languageColumn->addWidget(settingRow(QStringLiteral("Audio language"), language_));
    // Without automatic detection the "auto" entry is left out above, and a note from the same
    // offer is shown under the row.
    if (!offer_.autoDetect) {
        QLabel* note = toneLabel(languageOfferNote(offer_), 11, TextTone::Muted);
        note->setObjectName(QStringLiteral("lumaquill-language-note"));
        note->setWordWrap(true);
        languageColumn->addWidget(note);
    }
    pace_ =
        comboBox(subtitlePaceName(shown_.pace),
                 comboOptions({{subtitlePaceName(SubtitlePace::relaxed), QStringLiteral("Relaxed — lines stay longer")},
                               {subtitlePaceName(SubtitlePace::standard), QStringLiteral("Standard")},
                               {subtitlePaceName(SubtitlePace::quick), QStringLiteral("Quick — lines clear sooner")}}),
                 [this](const QString& value) {
                     // Maps the chosen name back to its enum value by comparing it with the names
                     // used to build the options. A name that matches none of the three writes
                     // nothing. A new pace has to be added both here and in the options above.
                     for (SubtitlePace known : {SubtitlePace::relaxed, SubtitlePace::standard, SubtitlePace::quick}) {
                         if (value != subtitlePaceName(known)) continue;
                         writeDefault([known](GenerationDefaults& next) { next.pace = known; },
                                      [](SettingsStore& settings, const GenerationDefaults& next) {
                                          return saveSubtitlePace(settings, next.pace);
                                      });
                     }
                 });
    pace_->setObjectName(QStringLiteral("lumaquill-pace"));
    QWidget* pace = settingRow(QStringLiteral("On-screen time"), pace_);
    hold_ = new QCheckBox(QStringLiteral("Keep a line up through a silence"));
    hold_->setObjectName(QStringLiteral("lumaquill-hold"));
    // Set before the signal is connected, so showing the stored state does not save it again.
    hold_->setChecked(shown_.holdThroughSilence);
    connect(hold_, &QCheckBox::toggled, this, [this](bool on) {
        writeDefault([on](GenerationDefaults& next) { next.holdThroughSilence = on; },
                     [](SettingsStore& settings, const GenerationDefaults& next) {
                         return saveHoldThroughSilence(settings, next.holdThroughSilence);
                     });
    });
    runMode_ = comboBox(
        runModeName(shown_.runMode),
        comboOptions(
            {{runModeName(LumaquillRunMode::parallel), QStringLiteral("Parallel — all languages at once")},
             {runModeName(LumaquillRunMode::sequential), QStringLiteral("Sequential — one language at a time")}}),
        [this](const QString& value) {
            // Unlike the pace, any value other than the sequential name is taken as parallel, so a
            // further run mode would be saved as parallel until it gets its own case here.
            const LumaquillRunMode mode = value == runModeName(LumaquillRunMode::sequential)
                                              ? LumaquillRunMode::sequential
                                              : LumaquillRunMode::parallel;
            writeDefault([mode](GenerationDefaults& next) { next.runMode = mode; },
                         [](SettingsStore& settings, const GenerationDefaults& next) {
                             return saveDefaultRunMode(settings, next.runMode);
                         });
        },
        VlxComboWidth::Wide);
    runMode_->setObjectName(QStringLiteral("lumaquill-run-mode"));
    QWidget* runMode = settingRow(QStringLiteral("Run mode"), runMode_);
    QWidget* translate = nullptr;
    // When no translation is offered, a note takes the box's place in the card and translate_
    // stays null. A stored wish to translate is still loaded into shown_, but no control here
    // changes it.
    if (offer_.translate) {
        translate_ = new QCheckBox(QStringLiteral("Translate to English by default"));
        translate_->setObjectName(QStringLiteral("lumaquill-translate"));
        translate_->setChecked(shown_.translateToEnglish);
        connect(translate_, &QCheckBox::toggled, this, [this](bool on) {
            writeDefault([on](GenerationDefaults& next) { next.translateToEnglish = on; },
                         [](SettingsStore& settings, const GenerationDefaults& next) {
                             return saveTranslateToEnglish(settings, next.translateToEnglish);
                         });
        });
        translate = translate_;
    } else {
        QLabel* note = toneLabel(translationUnavailableNote(), 11, TextTone::Muted);
        note->setObjectName(QStringLiteral("lumaquill-translate-unavailable"));
        note->setWordWrap(true);
        translate = note;
    }
    return new SettingsSectionCard(
        SettingsSectionCard::Variant::A, QStringLiteral("Generation defaults"),
        {models, languages, pace,
         toneLabel(QStringLiteral("A generated line is held long enough to read rather than only for as long as the "
                                  "words were spoken. Standard gives a short line at least a second and a half and a "
                                  "longer line proportionally more. A line never runs into the next one whichever "
                                  "you pick."),
                   11, TextTone::Muted),
         hold_,
         toneLabel(QStringLiteral("On, a line stays until somebody speaks again, up to six seconds. Off, it clears at "
                                  "its natural length and the screen goes blank between sentences."),
                   11, TextTone::Muted),
         runMode, translate});
}

}  // namespace vlx
