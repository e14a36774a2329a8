/*
 * Lets the user choose among the installed speech models, or add one through a dialog.
 * readInstalled() fetches overview_ in the background, and rebuild() draws everything from it,
 * from the offered models and from selected_. A pick in the list goes out through the chosen
 * signal and leaves selected_ alone. That field changes through setSelected() or when the dialog
 * ends with a downloaded model.
 */
#include "app/subtitles/ui/speech/asr_model_picker.h"

#include "app/core/process_runner.h"
#include "app/subtitles/speech/model_recommendation.h"
#include "app/subtitles/ui/speech/add_model_dialog.h"
#include "app/subtitles/ui/speech/model_view_parts.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/ui_scope.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Stands in the list beside real profile ids and is told apart by its value alone, so no profile
// may have this id.
const QString kAddModelItem = QStringLiteral("__add_model__");

}  // namespace

AsrModelPicker::AsrModelPicker(SpeechPageServices services, std::vector<ModelProfile> offered, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      offered_(std::move(offered)),
      calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("asr-model-picker"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    // Draws the "checking" line first, as overview_ is still empty. The read started next replaces
    // it.
    rebuild();
    readInstalled();
}

// Does not emit chosen, so an owner can call it in answer to that signal without starting a loop.
// An empty value is allowed, and the list then shows the first installed model.
void AsrModelPicker::setSelected(const std::optional<QString>& profileId) {
    selected_ = profileId;
    rebuild();
}

void AsrModelPicker::readInstalled() {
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

QWidget* AsrModelPicker::notice(const QString& name, const QString& title, const QString& body) {
    auto* bar = new QFrame;
    bar->setObjectName(name);
    bar->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(bar);
    column->addWidget(toneLabel(title, 12, TextTone::Primary, 600));
    column->addWidget(toneLabel(body, 11, TextTone::Secondary));
    return bar;
}

void AsrModelPicker::rebuild() {
    // The widgets are deleted later, not at once, because a redraw can be started from inside the
    // combo box's own change handler.
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    if (offered_.empty()) {
        column_->addWidget(colouredLabel(QStringLiteral("No ASR profiles available in the catalog. Lumaquill needs "
                                                        "at least one ASR model to be configured."),
                                         12, &AppPalette::amberAccentColor));
        return;
    }
    // A set that could not be read tells nothing either way: offering
    // "Add a model…" then would send the user to download what may be there.
    if (!overview_ || overview_->installedError) {
        auto* checking = new QWidget;
        auto* row = new QHBoxLayout(checking);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new ProgressRing(14, 2.0));
        row->addWidget(toneLabel(QStringLiteral("Checking which models are installed…"), 12, TextTone::Secondary));
        row->addStretch(1);
        column_->addWidget(checking);
        return;
    }
    // Keeps the order of offered_, which decides the fallback below. The pointers stay valid
    // because offered_ is a member.
    std::vector<const ModelProfile*> installed;
    for (const ModelProfile& profile : offered_) {
        if (overview_->installed.count(profile.profileId) > 0) installed.push_back(&profile);
    }
    const GpuSummary gpu = effectiveGpuInfo(*overview_);
    const QStringList recommended = recommendedAsrProfileIds(gpu.videoMemoryMb);
    if (installed.empty()) {
        column_->addWidget(colouredLabel(QStringLiteral("No speech-recognition model is installed yet, so there is "
                                                        "nothing to generate with."),
                                         12, &AppPalette::amberAccentColor));
        QPushButton* add = secondaryButton(QStringLiteral("Add a model…"));
        add->setObjectName(QStringLiteral("asr-model-add"));
        connect(add, &QPushButton::clicked, this, &AsrModelPicker::addModel);
        column_->addWidget(add, 0, Qt::AlignLeft);
    } else {
        // Each model's needs show as the second line of its entry in the open list.
        AppComboBox::Config config;
        config.width = VlxComboWidth::Fill;
        for (const ModelProfile* profile : installed) {
            const bool isRecommended = recommended.contains(profile->profileId);
            ComboOption option;
            option.value = profile->profileId;
            option.label = profile->displayName + (isRecommended ? QStringLiteral("  (recommended)") : QString());
            option.description = modelNeedsShortText(*profile);
            config.options.push_back(std::move(option));
            if (selected_ == profile->profileId) config.value = profile->profileId;
        }
        // The selection may be empty or name a model that is not installed. With A, B and C
        // offered, B and C installed and A selected, the box shows B. No chosen signal goes out
        // for this.
        if (!config.value) config.value = installed.front()->profileId;
        ComboOption add;
        add.value = kAddModelItem;
        add.label = QStringLiteral("Add a model…");
        config.options.push_back(std::move(add));
        // Runs while the box is handling its change. rebuild() only schedules the old box for
        // deletion, so the handler can go on to open the dialog.
        config.onChanged = [this](const QString& value) {
            if (value == kAddModelItem) {
                // The entry is an action, not a choice: the model shown stays.
                rebuild();
                addModel();
            } else {
                Q_EMIT chosen(value);
            }
        };
        auto* box = new AppComboBox(std::move(config));
        box->setObjectName(QStringLiteral("asr-model-choice"));
        column_->addWidget(box);
    }

    // The model looked at: the selected one when offered, else the first.
    const ModelProfile* looked = &offered_.front();
    // An empty selection equals no id, so the first offered model stays.
    for (const ModelProfile& profile : offered_) {
        if (selected_ == profile.profileId) looked = &profile;
    }
    if (looked->isWhisperFamily()) {
        const ModelHardwareNote note = asrHardwareFit(gpu, looked->profileId, recommended.contains(looked->profileId));
        // Only the two slow fits bring a notice. A model that suits the computer adds nothing
        // here.
        if (note.fit == ModelHardwareFit::verySlow) {
            column_->addWidget(
                notice(QStringLiteral("asr-model-fit"), QStringLiteral("Slow on this hardware"), note.text));
        } else if (note.fit == ModelHardwareFit::slow) {
            column_->addWidget(
                notice(QStringLiteral("asr-model-fit"), QStringLiteral("May be slow without a GPU"), note.text));
        }
    }
}

void AsrModelPicker::addModel() {
    auto* dialog = new AddModelDialog(services_, offered_, this);
    // The dialog frees itself when it closes. The handler below therefore holds it through a
    // QPointer and treats a dialog already gone as one without a choice.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog = QPointer<AddModelDialog>(dialog)] {
        const std::optional<QString> downloaded = dialog ? dialog->chosenProfile() : std::nullopt;
        // The model made available is the choice only while the picker is shown.
        if (downloaded && isVisible()) {
            // Set before the signal and the new read, so the redraws that follow already have the
            // new model as the selection.
            selected_ = downloaded;
            Q_EMIT chosen(*downloaded);
        }
        // Read again even when the dialog gave no choice, since the installed set may have changed
        // while it was open.
        readInstalled();
    });
    // open() returns at once, so the outcome is handled in the finished handler and not here.
    dialog->open();
}

}  // namespace vlx
