/*
 * Prepares and queues subtitle generation for one video, and supplies the choice, request and
 * recommendation helpers that the batch dialog shares. The constructor presets choices_ and builds
 * the controls with Start disabled, then launches background look-ups for existing subtitles,
 * readiness and, without a preset model, a recommendation. Their answers arrive independently, and
 * each updates its own part of the dialog. Only showReadiness first enables Start, after which
 * startGenerating stores the model, queues the request and closes.
 */
#include "app/subtitles/ui/generation/generate_subtitles_dialog.h"

#include "app/core/settings_store.h"
#include "app/subtitles/files/sidecar_names_beside.h"
#include "app/subtitles/generation/subtitle_generation_queue.h"
#include "app/subtitles/ui/generation/generation_choice_pickers.h"
#include "app/subtitles/ui/speech/asr_model_picker.h"
#include "app/subtitles/ui/subtitle_onboarding.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

constexpr auto kAutoDetect = "auto";

}  // namespace

GenerationChoices choicesFromDefaults(const GenerationDefaults& defaults, const std::vector<ModelProfile>& profiles) {
    GenerationChoices choices;
    choices.language = defaults.defaultAudioLanguage;
    choices.translate = defaults.translateToEnglish;
    // The id is settled before the catalogue is consulted. If the last-used id is "a" and the
    // default is "b" but the profiles hold only "b", the result is no model rather than "b"; the
    // dialogs then ask for a recommendation.
    const std::optional<QString> wanted =
        defaults.lastUsedModelProfileId ? defaults.lastUsedModelProfileId : defaults.defaultModelProfileId;
    for (const ModelProfile& profile : profiles)
        if (wanted && profile.profileId == *wanted) choices.modelProfileId = wanted;
    return choices;
}

SubtitleGenRequest generationRequestFor(const GenerationTarget& target, const GenerationChoices& choices) {
    SubtitleGenRequest request;
    request.mediaItemId = target.mediaItemId;
    request.videoPath = target.videoPath;
    request.displayTitle = target.title;
    // No language means detection, which the request spells as "auto". The label below is made
    // from the optional itself, so it can still tell detection from a chosen language.
    request.languageCode = choices.language.value_or(QString::fromLatin1(kAutoDetect));
    request.languageLabel = generationLanguageLabel(choices.language, choices.translate);
    request.translate = choices.translate;
    request.modelProfileId = choices.modelProfileId;
    return request;
}

// The first text is for a model that is neither installed nor downloadable, since the machine is
// offline. Any other state that cannot generate gets the FFmpeg text, so with both problems
// present the model is named first.
std::optional<std::pair<QString, QString>> generationReadinessWarning(const GenerationReadiness& readiness) {
    if (readiness.canGenerate()) return std::nullopt;
    if (!readiness.modelInstalled && !readiness.online) {
        return std::pair{QStringLiteral("AI model not downloaded"),
                         QStringLiteral("Subtitle generation needs a speech-recognition model, and downloading one "
                                        "requires online mode. Turn online mode on, or download a model from Settings "
                                        "→ AI Models.")};
    }
    return std::pair{QStringLiteral("FFmpeg is needed to generate"),
                     QStringLiteral("Generation reads the audio out of the video with FFmpeg. Install it from "
                                    "Dashboard → Next steps, then come back.")};
}

QString existingSubtitlesTitle(const QStringList& names) {
    if (names.isEmpty()) return {};
    if (names.size() == 1) return QStringLiteral("This file already has a subtitle");
    return QStringLiteral("This file already has %1 subtitles").arg(names.size());
}

QString existingSubtitlesText(const QStringList& names) {
    if (names.isEmpty()) return {};
    // At most three names are listed. Five files a to e give "a, b, c and 2 more", while a single
    // name stands alone and is later called "it" instead of "them".
    QString text = names.mid(0, 3).join(QStringLiteral(", "));
    if (names.size() > 3) text += QStringLiteral(" and %1 more").arg(names.size() - 3);
    // arg() binds to this literal before the addition, so a file name that itself contains "%1" is
    // left untouched.
    return text + QStringLiteral(
                      ". The new subtitle is saved beside %1 under its own name, so nothing you have is "
                      "replaced.")
                      .arg(names.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

// services_ must be declared before calls_, because calls_ is built from the runner inside the
// stored copy and the parameter is already moved from.
GenerateSubtitlesDialog::GenerateSubtitlesDialog(GenerationTarget target, GenerateDialogServices services,
                                                 QWidget* parent)
    : QDialog(parent),
      target_(std::move(target)),
      services_(std::move(services)),
      calls_(this, services_.speech.runInBackground) {
    setObjectName(QStringLiteral("generate-subtitles-dialog"));
    setWindowTitle(QStringLiteral("Generate subtitles"));
    setMinimumWidth(420);
    setMaximumWidth(620);
    if (services_.settings)
        choices_ = choicesFromDefaults(loadGenerationDefaults(*services_.settings), services_.asrProfiles);
    const GenerationOffer offer = generationOfferFor(services_.asrProfiles);
    // Narrowed to what the profiles offer before the pickers below are preset, so a stored
    // translation default is dropped when translation isn't on offer.
    choices_.language = offeredLanguage(choices_.language, offer);
    choices_.translate = choices_.translate && offer.translate;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toneLabel(target_.title, 16, TextTone::Primary, 600, this));
    layout->addWidget(toneLabel(QFileInfo(target_.videoPath).fileName(), 12, TextTone::Muted, 400, this));
    // Both labels start empty and hidden. showExistingSubtitles fills them if the folder look-up
    // finds any names, so the dialog can open without waiting for the disk.
    existingTitle_ = toneLabel(QString(), 13, TextTone::Primary, 600, this);
    existingText_ = toneLabel(QString(), 12, TextTone::Secondary, 400, this);
    existingText_->setWordWrap(true);
    existingTitle_->hide();
    existingText_->hide();
    layout->addWidget(existingTitle_);
    layout->addWidget(existingText_);

    addLanguagePicker(layout, offer, choices_.language,
                      [this](std::optional<QString> language) { choices_.language = std::move(language); });
    addTranslatePicker(layout, offer, choices_.translate, [this](bool on) { choices_.translate = on; });

    layout->addWidget(generationCaptionLabel(QStringLiteral("Profile"), this));
    model_ = new AsrModelPicker(services_.speech, services_.asrProfiles, this);
    model_->setSelected(choices_.modelProfileId);
    connect(model_, &AsrModelPicker::chosen, this, [this](const QString& id) { choices_.modelProfileId = id; });
    layout->addWidget(model_);
    addReviewNote(layout);
    addEngineMissingNotice(layout, calls_, services_.engineBackends);

    readinessWarning_ = new QFrame(this);
    readinessWarning_->setObjectName(QStringLiteral("generate-readiness-warning"));
    readinessWarning_->setFrameShape(QFrame::StyledPanel);
    auto* warning = new QVBoxLayout(readinessWarning_);
    readinessTitle_ = toneLabel(QString(), 12, TextTone::Primary, 600, readinessWarning_);
    readinessText_ = toneLabel(QString(), 11, TextTone::Secondary, 400, readinessWarning_);
    readinessText_->setWordWrap(true);
    warning->addWidget(readinessTitle_);
    warning->addWidget(readinessText_);
    readinessWarning_->hide();
    layout->addWidget(readinessWarning_);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = secondaryButton(QStringLiteral("Cancel"), this);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Start stays off under this text until showReadiness replaces it, so nothing can be queued
    // before the check has answered.
    start_ = new PrimaryButton(QStringLiteral("Checking…"), this);
    start_->setObjectName(QStringLiteral("generate-start"));
    start_->setEnabled(false);
    connect(start_, &QPushButton::clicked, this, &GenerateSubtitlesDialog::startGenerating);
    buttons->addWidget(cancel_);
    buttons->addWidget(start_);
    layout->addLayout(buttons);

    // The work gets its own copy of the path and doesn't touch the dialog from the background;
    // only the second callback uses `this`.
    calls_.run<QStringList>(
        [video = target_.videoPath](std::stop_token) {
            const Result<QStringList> names = sidecarNamesBeside(video);
            if (names) return *names;
            // A folder that cannot be listed counts as one without subtitles: the failure is
            // logged, the note stays hidden and generation isn't held up.
            qWarning().noquote() << QStringLiteral("single subtitle dialog: could not list the folder: ") +
                                        names.error();
            return QStringList{};
        },
        [this](const QStringList& names) { showExistingSubtitles(names); });
    if (services_.readiness) {
        // The function is copied into the work for the same reason as the path above.
        calls_.run<GenerationReadiness>([readiness = services_.readiness](std::stop_token) { return readiness(); },
                                        [this](const GenerationReadiness& ready) { showReadiness(ready); });
    } else {
        // No check to wait for: nothing says the machine is not ready.
        showReadiness(GenerationReadiness{true, true, true});
    }
    // A preset model makes the recommendation needless, so it isn't asked for.
    if (!choices_.modelProfileId) {
        askRecommendedModel(calls_, services_.recommendedModel, services_.asrProfiles, [this](const QString& id) {
            // A choice made meanwhile stands.
            if (choices_.modelProfileId) return;
            // choices_ is what the request is built from and the picker is what the user sees, so
            // both are set together.
            choices_.modelProfileId = id;
            model_->setSelected(id);
        });
    }
}

void askRecommendedModel(const BackgroundCalls& calls, const RecommendedModel& recommended,
                         const std::vector<ModelProfile>& profiles, std::function<void(const QString&)> then) {
    // Without a recommender nothing is run and `then` is never called.
    if (!recommended) return;
    // Only the ids go to the background, as a copy, so the work doesn't depend on `profiles`
    // outliving this call.
    QStringList ids;
    for (const ModelProfile& profile : profiles) ids << profile.profileId;
    calls.run<std::optional<QString>>([recommended, ids](std::stop_token stop) { return recommended(ids, stop); },
                                      [then = std::move(then)](const std::optional<QString>& id) {
                                          // No recommendation leaves the caller's choice as it
                                          // was, because `then` is called only with an id.
                                          if (id) then(*id);
                                      });
}

void GenerateSubtitlesDialog::showReadiness(const GenerationReadiness& readiness) {
    const auto warning = generationReadinessWarning(readiness);
    if (warning) {
        readinessTitle_->setText(warning->first);
        readinessText_->setText(warning->second);
    }
    readinessWarning_->setVisible(warning.has_value());
    // The waiting text goes whatever the outcome, but Start is enabled only with a queue and no
    // warning. The check runs once per dialog, so a warning holds until the dialog is opened
    // again. startGenerating relies on this test when it uses the queue unchecked.
    start_->setText(QStringLiteral("Start generating"));
    start_->setEnabled(services_.queue != nullptr && !warning);
}

void GenerateSubtitlesDialog::showExistingSubtitles(const QStringList& names) {
    // Leaves the labels hidden, as the constructor set them.
    if (names.isEmpty()) return;
    existingTitle_->setText(existingSubtitlesTitle(names));
    existingText_->setText(existingSubtitlesText(names));
    existingTitle_->show();
    existingText_->show();
}

void GenerateSubtitlesDialog::startGenerating() {
    // Both buttons go off first, so a second click can't queue the video again or cancel halfway.
    start_->setEnabled(false);
    cancel_->setEnabled(false);
    // The model is stored before anything is queued, so a failed save leaves no job behind.
    // Without a settings store or a chosen model there is nothing to store, and the code goes
    // straight to queueing with the request's model left empty if none was chosen.
    if (services_.settings && choices_.modelProfileId &&
        !saveLastUsedModelProfile(*services_.settings, choices_.modelProfileId)) {
        qWarning().noquote() << QStringLiteral("GenerateSubtitlesDialog: the chosen model could not be stored");
        // Start was pressed with the check done and the machine ready: both buttons work again.
        start_->setEnabled(true);
        cancel_->setEnabled(true);
        TextNoticeOptions notice;
        notice.error = QStringLiteral("The settings could not be saved");
        notice.next = QStringLiteral("Check the file is still where VLX expects it, then start it again from the row.");
        showTextNotice(this, QStringLiteral("Could not queue this subtitle"), notice);
        // The dialog stays open with its choices intact, so Start can be pressed again.
        return;
    }
    // Built only now, so it carries the choices as they stand at the click.
    const SubtitleGenRequest request = generationRequestFor(target_, choices_);
    const int queued = services_.queue->enqueueSubtitleGeneration({request}, true);
    // The count is filled in first, then the two strings in a single pass, so a file name
    // containing "%3" isn't taken for a placeholder.
    qInfo().noquote() << QStringLiteral("GenerateSubtitlesDialog: queued %1 for %2 (%3)")
                             .arg(queued)
                             .arg(QFileInfo(request.videoPath).fileName(), request.languageLabel);
    accept();
}

void openSingleFileGeneration(QWidget* view, const GenerateDialogServices& services, const GenerationTarget& target) {
    // The screen that asked may be covered by the item's details: the window shows.
    QWidget* window = view ? view->window() : nullptr;
    // Visibility is checked after the gate, because the window may have been hidden while the
    // explanation was up. A null view or a refused gate ends here without a dialog.
    if (window == nullptr || !subtitleOnboardingGate(window, services.settings) || !window->isVisible()) return;
    auto* dialog = new GenerateSubtitlesDialog(target, services, window);
    // Nobody keeps the pointer: open() returns at once, and the dialog is deleted when it closes,
    // or with its parent window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace vlx
