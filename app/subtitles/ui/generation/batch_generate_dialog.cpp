/*
 * Collects one set of generation choices for several library videos and queues a request for each.
 * The constructor presets the choices from the stored defaults, narrows them to what the speech
 * profiles offer, and then builds the controls, whose callbacks write back into choices_,
 * pickerState_ and severalAtOnce_. Those three members are the state that startGenerating reads
 * when Start is pressed. The model recommendation and the engine look-up go through calls_ and
 * update the open dialog when they answer.
 */
#include "app/subtitles/ui/generation/batch_generate_dialog.h"

#include "app/core/settings_store.h"
#include "app/subtitles/generation/subtitle_generation_queue.h"
#include "app/subtitles/ui/generation/generation_choice_pickers.h"
#include "app/subtitles/ui/speech/asr_model_picker.h"
#include "app/subtitles/ui/subtitle_onboarding.h"
#include "app/ui_kit/basic_controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

QString batchDisplayTitle(const LibraryPickerItem& item) {
    if (item.kind != LibraryPickerItemKind::episode) return item.label;
    return item.group + QStringLiteral("  ") + item.label;
}

std::vector<SubtitleGenRequest> batchGenerationRequests(const std::vector<LibraryPickerItem>& items,
                                                        const GenerationChoices& choices) {
    std::vector<SubtitleGenRequest> requests;
    requests.reserve(items.size());
    for (const LibraryPickerItem& item : items) {
        // Each video goes through the same request builder as the single-file dialog, so equal
        // choices give equal requests from both; only the id, path and title differ within a
        // batch.
        const GenerationTarget target{item.id, item.path, batchDisplayTitle(item),
                                      item.kind == LibraryPickerItemKind::episode};
        requests.push_back(generationRequestFor(target, choices));
    }
    return requests;
}

// calls_ takes its runner from services_, not from the parameter, which has been moved from by
// then. This relies on services_ being declared before calls_ in the class.
BatchGenerateDialog::BatchGenerateDialog(BatchGenerateDialogServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)), calls_(this, services_.speech.runInBackground) {
    setObjectName(QStringLiteral("batch-generate-dialog"));
    setWindowTitle(QStringLiteral("Generate AI subtitles"));
    setMinimumSize(680, 560);
    setMaximumSize(1200, 1200);
    if (parent != nullptr) {
        // Sized from the whole window, within the limits set above: a 1600 by 1000 window gives
        // 1120 by 900, while one 800 wide would give 560 and is raised to 680.
        const QSize window = parent->window()->size();
        resize(std::clamp(static_cast<int>(window.width() * 0.7), 680, 1200),
               std::clamp(static_cast<int>(window.height() * 0.9), 560, 1200));
    }

    // Used when there is no settings store.
    int filesAtOnce = 2;
    if (services_.settings) {
        const GenerationDefaults defaults = loadGenerationDefaults(*services_.settings);
        choices_ = choicesFromDefaults(defaults, services_.asrProfiles);
        // The combo box below offers 1 to 4 and is preset by index, so a stored 0 becomes 1 and a
        // stored 9 becomes 4.
        filesAtOnce = std::clamp(defaults.filesAtOnce, 1, 4);
        // Any stored mode other than sequential presets "Several at a time".
        severalAtOnce_ = defaults.runMode != LumaquillRunMode::sequential;
    }
    const GenerationOffer offer = generationOfferFor(services_.asrProfiles);
    // The defaults may name a language or a translation that these profiles don't offer. They are
    // narrowed before the pickers are built, because the pickers are preset from these values.
    choices_.language = offeredLanguage(choices_.language, offer);
    choices_.translate = choices_.translate && offer.translate;
    // Set before the picker is built; the checkbox below takes its first state from the same flag.
    pickerState_.hideSubtitled = true;

    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* layout = new QVBoxLayout(body);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    layout->addWidget(generationCaptionLabel(QStringLiteral("Source video"), body));
    picker_ = new LibraryVideoPicker(pickerState_, services_.picker, body);
    connect(picker_, &LibraryVideoPicker::stateChanged, this, &BatchGenerateDialog::showSelection);
    layout->addWidget(picker_);
    auto* hide = new QCheckBox(QStringLiteral("Hide items that already have a subtitle"), body);
    hide->setObjectName(QStringLiteral("batch-hide-subtitled"));
    hide->setChecked(pickerState_.hideSubtitled);
    // Connected after setChecked, so the preset causes no rebuild. Later toggles change the shared
    // state first and then have the picker rebuild from it.
    connect(hide, &QCheckBox::toggled, this, [this](bool on) {
        pickerState_.hideSubtitled = on;
        picker_->rebuild();
    });
    layout->addWidget(hide);

    addLanguagePicker(layout, offer, choices_.language,
                      [this](std::optional<QString> language) { choices_.language = std::move(language); });
    addTranslatePicker(layout, offer, choices_.translate, [this](bool on) { choices_.translate = on; });

    layout->addWidget(generationCaptionLabel(QStringLiteral("Run mode"), body));
    auto* several = new QRadioButton(QStringLiteral("Several at a time"), body);
    oneAtATime_ = new QRadioButton(QStringLiteral("One at a time"), body);
    oneAtATime_->setObjectName(QStringLiteral("batch-one-at-a-time"));
    // The group makes the two modes exclusive, so watching `several` alone is enough: choosing the
    // other button unchecks it.
    auto* modes = new QButtonGroup(this);
    modes->addButton(several);
    modes->addButton(oneAtATime_);
    (severalAtOnce_ ? several : oneAtATime_)->setChecked(true);
    layout->addWidget(several);
    layout->addWidget(oneAtATime_);
    filesAtOnceRow_ = new QWidget(body);
    auto* row = new QHBoxLayout(filesAtOnceRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(toneLabel(QStringLiteral("How many at a time"), 12, TextTone::Primary, 400, filesAtOnceRow_));
    filesAtOnce_ = new QComboBox(filesAtOnceRow_);
    filesAtOnce_->setObjectName(QStringLiteral("batch-files-at-once"));
    for (int count = 1; count <= 4; ++count) filesAtOnce_->addItem(QString::number(count), count);
    // Item 0 holds the count 1, so a count of 2 selects index 1.
    filesAtOnce_->setCurrentIndex(filesAtOnce - 1);
    // activated fires for a user's choice only, so the preset above writes nothing. The count is
    // stored at once and stays stored if the dialog is cancelled; a failed save is ignored.
    connect(filesAtOnce_, &QComboBox::activated, this, [this](int index) {
        if (services_.settings) (void)saveFilesAtOnce(*services_.settings, filesAtOnce_->itemData(index).toInt());
    });
    row->addWidget(filesAtOnce_);
    QLabel* advice = toneLabel(filesAtOnceAdvice(false), 11, TextTone::Muted, 400, filesAtOnceRow_);
    advice->setObjectName(QStringLiteral("batch-files-at-once-advice"));
    advice->setWordWrap(true);
    row->addWidget(advice, 1);
    filesAtOnceRow_->setVisible(severalAtOnce_);
    layout->addWidget(filesAtOnceRow_);
    connect(several, &QRadioButton::toggled, this, [this](bool on) {
        severalAtOnce_ = on;
        filesAtOnceRow_->setVisible(on);
    });

    layout->addWidget(generationCaptionLabel(QStringLiteral("Profile"), body));
    model_ = new AsrModelPicker(services_.speech, services_.asrProfiles, body);
    model_->setSelected(choices_.modelProfileId);
    connect(model_, &AsrModelPicker::chosen, this, [this](const QString& id) { choices_.modelProfileId = id; });
    // Asked only when the defaults gave no model. The answer comes later, so the callback checks
    // again and leaves a model picked in the meantime alone.
    if (!choices_.modelProfileId) {
        askRecommendedModel(calls_, services_.recommendedModel, services_.asrProfiles, [this](const QString& id) {
            if (choices_.modelProfileId) return;
            choices_.modelProfileId = id;
            model_->setSelected(id);
        });
    }
    layout->addWidget(model_);
    addReviewNote(layout);
    // Until the libraries answered, the advice is the processor's.
    addEngineMissingNotice(layout, calls_, services_.engineBackends, [advice](const WhisperBackendSet& backends) {
        // One backend other than the processor's is enough to switch the advice.
        const bool onGpu = std::any_of(backends.begin(), backends.end(),
                                       [](WhisperBackend backend) { return backend != WhisperBackend::cpu; });
        advice->setText(filesAtOnceAdvice(onGpu));
    });
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    start_ = new PrimaryButton(QStringLiteral("Start generating"), this);
    start_->setObjectName(QStringLiteral("batch-generate-start"));
    connect(start_, &QPushButton::clicked, this, &BatchGenerateDialog::startGenerating);
    buttons->addWidget(cancel);
    buttons->addWidget(start_);
    outer->addLayout(buttons);
    // Gives Start its first text and state; it has to come after start_ is created, which
    // showSelection uses unchecked.
    showSelection();
}

void BatchGenerateDialog::showSelection() {
    // None or one selected keeps "Start generating"; three give "Queue 3 jobs". Start is off
    // without a queue, and startGenerating depends on that when it uses the pointer unchecked.
    const qsizetype selected = pickerState_.selection.keys().size();
    start_->setEnabled(selected > 0 && services_.queue != nullptr);
    start_->setText(selected >= 2 ? QStringLiteral("Queue %1 jobs").arg(selected) : QStringLiteral("Start generating"));
}

void BatchGenerateDialog::startGenerating() {
    // Remembering the model is a convenience here: a failed save doesn't stop the batch, whereas
    // the single-file dialog stays open on one.
    if (services_.settings && choices_.modelProfileId)
        (void)saveLastUsedModelProfile(*services_.settings, choices_.modelProfileId);
    const std::vector<SubtitleGenRequest> requests =
        batchGenerationRequests(selectedPickerItems(pickerState_), choices_);
    // With nothing to queue the dialog stays open.
    if (requests.empty()) return;
    // The queue reports how many it took, which the log sets against the number requested.
    const int queued = services_.queue->enqueueSubtitleGeneration(requests, severalAtOnce_);
    qInfo().noquote() << QStringLiteral("BatchGenerateDialog: queued %1 of %2 (%3)")
                             .arg(queued)
                             .arg(requests.size())
                             .arg(severalAtOnce_ ? QStringLiteral("several at a time")
                                                 : QStringLiteral("one at a time"));
    accept();
}

void openBatchGeneration(QWidget* view, const BatchGenerateDialogServices& services) {
    QWidget* window = view ? view->window() : nullptr;
    // The conditions run left to right: the gate needs a window, and visibility is tested last
    // because the window may have been hidden while the explanation was being answered.
    if (window == nullptr || !subtitleOnboardingGate(window, services.settings) || !window->isVisible()) return;
    auto* dialog = new BatchGenerateDialog(services, window);
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace vlx
