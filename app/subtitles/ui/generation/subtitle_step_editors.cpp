/*
 * Provides two settings dialogs for subtitle steps, one for generating and one for translating.
 * Each reads the given settings into `choices_`, lets its controls change that working copy, and
 * turns it into `saved_` only when "Save" is pressed. The two open functions show a dialog without
 * blocking and pass its `savedSettings()` to the callback once it has finished. The helpers at the
 * top give both the same frame, rows and opening procedure.
 */
#include "app/subtitles/ui/generation/subtitle_step_editors.h"

#include "app/subtitles/ui/speech/model_view_parts.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vlx {
namespace {

// A row label in its 110 wide column, then the control.
QWidget* stepEditorRow(const QString& label, QWidget* control) {
    // Made without a parent; adding the row to the dialog's column gives it one, and adding the
    // control to this line makes the row its parent. A row that is never added to a layout would
    // have no owner.
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    QLabel* caption = toneLabel(label, 12, TextTone::Primary, 500);
    caption->setFixedWidth(110);
    line->addWidget(caption);
    line->addWidget(control, 1);
    return row;
}

QLabel* stepEditorText(const QString& text) {
    QLabel* label = toneLabel(text, 12, TextTone::Secondary);
    label->setWordWrap(true);
    return label;
}

// The dialog's scrolling body and its "Cancel" / "Save" row.
QVBoxLayout* stepEditorFrame(QDialog* dialog, QPushButton*& save) {
    // Returns the column inside the scrolling body for the caller to fill, while the buttons stay
    // below it and do not scroll. `save` comes back unconnected, because the editors differ in
    // whether saving can be refused.
    auto* outer = new QVBoxLayout(dialog);
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"), dialog);
    // Cancelling leaves `saved_` unassigned, as only the "Save" handlers write to it.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    save = new PrimaryButton(QStringLiteral("Save"), dialog);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    outer->addLayout(buttons);
    return column;
}

// Works for any dialog type that has `savedSettings()`. It takes a freshly made editor, which from
// then on deletes itself when closed, so the caller must not delete it or keep a plain pointer to
// it.
template <class Editor>
void openStepEditor(Editor* editor, std::function<void(std::optional<Json>)> done) {
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowModality(Qt::WindowModal);
    // `finished` is emitted for acceptance and rejection alike, so `done` is called in both cases.
    // The result code is ignored: what `savedSettings()` returns tells the caller the outcome. The
    // editor still exists here, since deletion on close is deferred.
    QObject::connect(editor, &QDialog::finished, editor,
                     [editor, done = std::move(done)] { done(editor->savedSettings()); });
    editor->open();
}

}  // namespace

SubtitleGenerateStepEditor::SubtitleGenerateStepEditor(const Json& settings,
                                                       const std::vector<ModelProfile>& asrProfiles, QWidget* parent)
    : QDialog(parent), choices_(initGenerateStepEditor(settings)) {
    setObjectName(QStringLiteral("subtitle-generate-step-editor"));
    setWindowTitle(QStringLiteral("Generate subtitles — settings"));
    setMaximumSize(600, 720);
    QVBoxLayout* column = stepEditorFrame(this, save_);
    // The text describes one pass per language, which is why languages are offered as boxes that
    // can be combined instead of a single choice.
    column->addWidget(stepEditorText(QStringLiteral("Runs Whisper ASR on the file to produce SRT sidecar(s) in the "
                                                    "requested language(s). One pass per language, serially.")));
    column->addWidget(toneLabel(QStringLiteral("Languages"), 13, TextTone::Primary, 600));
    auto* grid = new QGridLayout;
    int place = 0;
    for (const auto& [code, label] : generateStepLanguages()) {
        auto* box = new QCheckBox(label);
        // Set before the connection below, so filling in the stored choice does not call `tick()`.
        box->setChecked(choices_.ticked.contains(code));
        // The code is captured by copy because the list being looped over does not outlive the
        // loop.
        connect(box, &QCheckBox::stateChanged, this,
                [this, code](int state) { choices_.tick(code, state == Qt::Checked); });
        // Fills three columns row by row: the eighth box has place 7 and lands in row 7 / 3 = 2,
        // column 7 % 3 = 1.
        grid->addWidget(box, place / 3, place % 3);
        boxes_.emplace_back(code, box);
        ++place;
    }
    column->addLayout(grid);
    extra_ = new QLineEdit(choices_.extraCodes);
    extra_->setObjectName(QStringLiteral("subtitle-step-extra-codes"));
    extra_->setPlaceholderText(QStringLiteral("comma-separated, e.g. tr, vi, pl"));
    // The text is stored as typed, with no splitting or checking at this point; it goes to
    // `saveGenerateStepEditor()` together with the other choices.
    connect(extra_, &QLineEdit::textChanged, this, [this](const QString& text) { choices_.extraCodes = text; });
    column->addWidget(stepEditorRow(QStringLiteral("Extra codes"), extra_));
    column->addWidget(divider());

    // The empty id is the entry for the default model. An absent `modelProfileId` is shown as that
    // entry, and picking it makes the value absent again, so an empty string is never stored by
    // the picker.
    std::vector<std::pair<QString, QString>> models{{QString(), QStringLiteral("Use the default ASR model")}};
    // The id is part of the label, so two profiles with the same display name can be told apart:
    // "Small" with id "small-a" reads "Small (small-a)".
    for (const ModelProfile& profile : asrProfiles)
        models.emplace_back(profile.profileId, QStringLiteral("%1 (%2)").arg(profile.displayName, profile.profileId));
    AppComboBox* model = comboBox(choices_.modelProfileId.value_or(QString()), comboOptions(models),
                                  [this](const QString& id) {
                                      choices_.modelProfileId =
                                          id.isEmpty() ? std::nullopt : std::optional<QString>(id);
                                  },
                                  VlxComboWidth::Wide);
    column->addWidget(stepEditorRow(QStringLiteral("ASR model"), model));

    auto* notVideo = new QCheckBox(QStringLiteral("Skip files that aren't video"));
    notVideo->setChecked(choices_.skipIfNotVideo);
    // The box has two states, so anything other than unchecked means ticked.
    connect(notVideo, &QCheckBox::stateChanged, this,
            [this](int state) { choices_.skipIfNotVideo = state != Qt::Unchecked; });
    auto* exists = new QCheckBox(QStringLiteral("Skip languages whose .srt sidecar already exists"));
    exists->setChecked(choices_.skipIfExists);
    connect(exists, &QCheckBox::stateChanged, this,
            [this](int state) { choices_.skipIfExists = state != Qt::Unchecked; });
    column->addWidget(notVideo);
    column->addWidget(exists);
    column->addStretch();
    connect(save_, &QPushButton::clicked, this, [this] {
        // `saved_` must be set before `accept()`, because accepting emits `finished`, and the
        // handler from `openStepEditor()` reads the settings at that moment.
        saved_ = saveGenerateStepEditor(choices_);
        accept();
    });
}

// Finds the box by its exact code. Codes without a box, such as ones typed only into the extra
// field, give null, so callers must check the result.
QCheckBox* SubtitleGenerateStepEditor::languageBox(const QString& code) const {
    for (const auto& [listed, box] : boxes_)
        if (listed == code) return box;
    return nullptr;
}

SubtitleTranslateStepEditor::SubtitleTranslateStepEditor(const Json& settings, QWidget* parent)
    : QDialog(parent), choices_(readTranslateStepSettings(settings)) {
    setObjectName(QStringLiteral("subtitle-translate-step-editor"));
    setWindowTitle(QStringLiteral("Translate subtitles — settings"));
    setMaximumSize(560, 640);
    QVBoxLayout* column = stepEditorFrame(this, save_);
    column->addWidget(stepEditorText(QStringLiteral(
        "Translates an SRT sidecar from the source language to the target language using the on-device MADLAD-400 "
        "translation engine. The translated sidecar is written alongside the source file.")));
    column->addWidget(helpCard(QStringLiteral("On-device translation engine"),
                               QStringLiteral("Subtitle translation is not in this release. Steps configured here "
                                              "are saved now; this step is skipped when the pipeline runs.")));
    QWidget* accuracy = helpCard(QStringLiteral("Check translations before you rely on them"),
                                 QStringLiteral("Machine translation is not 100% accurate. Names, slang, jokes and "
                                                "lines that depend on context can come out wrong, so read a "
                                                "translated subtitle before you share it or rely on it."));
    accuracy->setObjectName(QStringLiteral("translate-accuracy-note"));
    column->addWidget(accuracy);

    column->addWidget(toneLabel(QStringLiteral("Source language"), 13, TextTone::Primary, 600));
    column->addWidget(stepEditorText(QStringLiteral("The language of the subtitle file next to the video. \"Detect "
                                                    "from the file name\" reads it from names like example.en.srt.")));
    // Built once and used for both lists below, which differ only in their first entry: detection
    // for the source, an empty choice for the target.
    std::vector<std::pair<QString, QString>> languages;
    for (const QString& code : translateLanguages()) languages.emplace_back(code, languageDisplayName(code));
    std::vector<std::pair<QString, QString>> sources{{QStringLiteral("auto"), QStringLiteral("Detect from the file name")}};
    sources.insert(sources.end(), languages.begin(), languages.end());
    AppComboBox* source = comboBox(choices_.sourceLang, comboOptions(sources),
                                   [this](const QString& code) { choices_.sourceLang = code; });
    column->addWidget(stepEditorRow(QStringLiteral("Source"), source));
    column->addWidget(divider());

    column->addWidget(toneLabel(QStringLiteral("Target language"), 13, TextTone::Primary, 600));
    column->addWidget(stepEditorText(QStringLiteral("The language to translate into.")));
    std::vector<std::pair<QString, QString>> targets{{QString(), QStringLiteral("Choose a language")}};
    targets.insert(targets.end(), languages.begin(), languages.end());
    // The target list has no "auto": such a target is none chosen yet.
    if (choices_.targetLang == QLatin1String("auto")) choices_.targetLang.reset();
    // The callback uses `missing_`, which is created just below, so it counts on running only
    // after construction, when the user picks an entry.
    target_ = comboBox(choices_.targetLang.value_or(QString()), comboOptions(targets), [this](const QString& code) {
        choices_.targetLang = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
        // Choosing a language clears the warning at once. Going back to the empty entry does not
        // bring it up; that takes another press of "Save".
        if (choices_.targetLang) missing_->hide();
    });
    column->addWidget(stepEditorRow(QStringLiteral("Target"), target_));
    missing_ = colouredLabel(QStringLiteral("Choose the language to translate into."), 12,
                             &AppPalette::errorTextColor);
    missing_->hide();
    column->addWidget(missing_);
    column->addWidget(divider());

    auto* exists = new QCheckBox(QStringLiteral("Skip videos that already have a subtitle in the target language"));
    exists->setChecked(choices_.skipIfExists);
    connect(exists, &QCheckBox::stateChanged, this,
            [this](int state) { choices_.skipIfExists = state != Qt::Unchecked; });
    column->addWidget(exists);
    column->addStretch();
    connect(save_, &QPushButton::clicked, this, [this] {
        saved_ = saveTranslateStepEditor(choices_);
        // An empty result keeps the dialog open with the warning visible, so `accept()` is reached
        // only when there are settings to hand over. The generate editor has no such refusal.
        if (!saved_) {
            missing_->show();
            return;
        }
        accept();
    });
}

// Returns as soon as the dialog is open; the result arrives later through `done`. The profiles are
// needed only while the editor is being built, because the combo entries are made from them there.
void editSubtitleGenerateStep(QWidget* parent, const Json& settings, const std::vector<ModelProfile>& asrProfiles,
                              std::function<void(std::optional<Json>)> done) {
    openStepEditor(new SubtitleGenerateStepEditor(settings, asrProfiles, parent), std::move(done));
}

// Settings whose target cannot be chosen here are opened with no target selected, and the caller's
// copy is untouched if the user cancels.
void editSubtitleTranslateStep(QWidget* parent, const Json& settings, std::function<void(std::optional<Json>)> done) {
    openStepEditor(new SubtitleTranslateStepEditor(settings, parent), std::move(done));
}

}  // namespace vlx
