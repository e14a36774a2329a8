/*
 * Builds the modal dialogs that edit the settings of the lookup, rename and move steps. Each one
 * reads the stored JSON into a shared choices object, lets its controls write into that object,
 * and turns it back into JSON when Save is clicked. settingsDialog() supplies the common frame and
 * hands back the column, which the caller fills before the event loop opens the window. The edit
 * functions therefore return before the user has answered, and the result arrives through the
 * callback: the settings on Save, or nothing when the dialog is rejected.
 */
#include "app/automation/ui/pipelines/step_settings_dialogs.h"

#include "app/automation/pipeline_screens/step_settings_choices.h"
#include "app/naming/naming_presets.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/ui_scope.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {

namespace {

// A dialog with "Cancel" and "Save"; `build` fills the column and returns
// what Save answers (none keeps the dialog open).
QPushButton* settingsDialog(QWidget* parent, const QString& name, const QString& title, int width, QVBoxLayout*& column,
                            std::function<std::optional<Json>()> answer, SettingsAnswer done) {
    // The pointer is not kept by the edit functions: the dialog deletes itself on closing, and the
    // choices captured by its handlers are released with it.
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMaximumWidth(width);
    auto* outer = new QVBoxLayout(dialog);
    // Passed out through the reference parameter for the caller to fill. The outer layout owns it
    // and keeps the buttons below whatever is added.
    column = new QVBoxLayout;
    outer->addLayout(column);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("dialog-cancel"));
    // With the action role the button box emits neither accepted nor rejected for Save, so the
    // click handler alone decides whether the dialog closes.
    QPushButton* save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("dialog-save"));
    save->setDefault(true);
    outer->addWidget(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Held in a shared pointer because both the Save handler and the rejected handler need the
    // callback.
    auto shared = std::make_shared<SettingsAnswer>(std::move(done));
    QObject::connect(save, &QPushButton::clicked, dialog, [dialog, answer = std::move(answer), shared] {
        const auto settings = answer();
        if (!settings) return;
        // Closes first, so the callback runs with this dialog already hidden. accept() does not
        // emit rejected, so a Save is not followed by an empty answer.
        dialog->accept();
        (*shared)(settings);
    });
    // Covers Escape and the window's close button as well as Cancel, since each of them ends in
    // reject().
    QObject::connect(dialog, &QDialog::rejected, dialog, [shared] { (*shared)(std::nullopt); });
    // Waits until control is back in the event loop, by which time the caller has added its rows.
    // With the dialog as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [dialog] { dialog->open(); });
    return save;
}

AppComboBox* presetBox(const QString& current, std::function<void(const QString&)> changed) {
    // The empty id stands for "no preset of its own", so a step without a preset selects this
    // entry.
    QList<ComboOption> options{comboOption(QString(), QStringLiteral("Use library default"))};
    for (const NamingPreset& preset : namingPresets())
        options << comboOption(preset.id, preset.label, presetFormatExample(preset));
    return comboBox(current, options, std::move(changed), VlxComboWidth::Fill);
}

// The empty string means no restriction; the other two values are stored as written, so they are
// data and not display text.
AppComboBox* typeBox(const QString& current, std::function<void(const QString&)> changed) {
    return comboBox(current,
                    comboOptions({{QString(), QStringLiteral("Anything (movie or TV)")},
                                  {QStringLiteral("Movie"), QStringLiteral("Movies only")},
                                  {QStringLiteral("TV"), QStringLiteral("TV episodes only")}}),
                    std::move(changed), VlxComboWidth::Fill);
}

QCheckBox* checkBox(const QString& text, bool checked, std::function<void(bool)> changed) {
    // Created without a parent; the dialog takes it over once it is added to the column. The state
    // is set before connecting, so `changed` hears only later toggles.
    auto* box = new QCheckBox(text);
    box->setChecked(checked);
    QObject::connect(box, &QCheckBox::toggled, box, std::move(changed));
    return box;
}

}  // namespace

void editLookupStepSettings(QWidget* parent, const Json& settings, SettingsAnswer done) {
    // Shared by the control handlers and the answer function. A plain local would be gone by the
    // time the dialog opens.
    auto choices = std::make_shared<LookupStepChoices>(readLookupStepSettings(settings));
    QVBoxLayout* column = nullptr;
    // The answer here always holds a value, so Save always closes this dialog and the returned
    // button is not needed.
    settingsDialog(parent, QStringLiteral("lookup-step-settings"), QStringLiteral("Look up metadata — settings"), 520,
                   column, [choices] { return std::optional<Json>(lookupStepSettings(*choices)); }, std::move(done));
    column->addWidget(toneLabel(QStringLiteral("Looks up TheTVDB metadata for the current file and caches the result so "
                                               "later steps reuse it."),
                                12, TextTone::Secondary));
    column->addWidget(settingRow(QStringLiteral("Naming preset"),
                                 presetBox(choices->namingPresetId, [choices](const QString& id) { choices->namingPresetId = id; })));
    column->addWidget(settingRow(QStringLiteral("Restrict to"),
                                 typeBox(choices->requireType, [choices](const QString& type) { choices->requireType = type; })));
    QCheckBox* skip = checkBox(QStringLiteral("Skip files that aren't video"), choices->skipIfNotVideo,
                               [choices](bool on) { choices->skipIfNotVideo = on; });
    skip->setObjectName(QStringLiteral("lookup-step-skip-non-video"));
    column->addWidget(skip);
    column->addWidget(checkBox(QStringLiteral("If no online match is found, fall back to parsing the filename"),
                               choices->fallbackToFilename, [choices](bool on) { choices->fallbackToFilename = on; }));
}

void editRenameStepSettings(QWidget* parent, const Json& settings, SettingsAnswer done) {
    // Controls write into this object at once, but nothing reaches the caller until Save converts
    // it; a cancelled dialog simply drops the changes.
    auto choices = std::make_shared<RenameStepChoices>(readRenameStepSettings(settings));
    QVBoxLayout* column = nullptr;
    settingsDialog(parent, QStringLiteral("rename-step-settings"), QStringLiteral("Smart rename — settings"), 600, column,
                   [choices] { return std::optional<Json>(renameStepSettings(*choices)); }, std::move(done));
    column->addWidget(toneLabel(QStringLiteral("Renames the file using metadata captured by the previous Look up step (or "
                                               "by re-running enrichment in place)."),
                                12, TextTone::Secondary));
    column->addWidget(settingRow(QStringLiteral("Naming preset"),
                                 presetBox(choices->namingPresetId, [choices](const QString& id) { choices->namingPresetId = id; })));
    column->addWidget(checkBox(QStringLiteral("Write a sidecar .nfo file with the metadata"), choices->applyNfo,
                               [choices](bool on) { choices->applyNfo = on; }));
    column->addWidget(checkBox(QStringLiteral("Embed metadata tags into the media container"), choices->embedTags,
                               [choices](bool on) { choices->embedTags = on; }));
    column->addWidget(divider());
    column->addWidget(toneLabel(QStringLiteral("Auto-accept gate"), 13, TextTone::Primary, 600));
    column->addWidget(toneLabel(
        QStringLiteral("Decides what happens when the enrichment finishes. Pair this with a Regex rename step earlier in "
                       "the pipeline to clean up the source name BEFORE the lookup — the confidence threshold then gates "
                       "whether the result is applied automatically."),
        12, TextTone::Secondary));
    column->addWidget(settingRow(QStringLiteral("Restrict to"),
                                 typeBox(choices->requireType, [choices](const QString& type) { choices->requireType = type; })));
    auto* confidence = new QWidget;
    auto* line = new QHBoxLayout(confidence);
    line->setContentsMargins(0, 0, 0, 0);
    auto* slider = new QSlider(Qt::Horizontal, confidence);
    slider->setObjectName(QStringLiteral("rename-step-confidence"));
    // Twenty steps over 0 to 1 make each one worth 0.05.
    slider->setRange(0, 20);
    // Rounds to the nearest step: a stored 0.88 gives 17.6 and so position 18. The handler is
    // connected further down, so this does not overwrite the stored number; the label shows 0.88,
    // and 0.88 is what Save returns unless the slider is moved.
    slider->setValue(static_cast<int>(std::lround(choices->minConfidence * 20)));
    QLabel* value = toneLabel(QString::number(choices->minConfidence, 'f', 2), 12, TextTone::Primary, 600, confidence);
    line->addWidget(slider, 1);
    line->addWidget(value);
    column->addWidget(settingRow(QStringLiteral("Min confidence"), confidence));
    QLabel* hint = toneLabel(confidenceHint(choices->minConfidence), 11, TextTone::Muted);
    column->addWidget(hint);
    QObject::connect(slider, &QSlider::valueChanged, slider, [choices, value, hint](int steps) {
        // Position 17 becomes 0.85. The divisor must stay a floating-point number, as integer
        // division would give 0 for every position below 20.
        choices->minConfidence = steps / 20.0;
        value->setText(QString::number(choices->minConfidence, 'f', 2));
        hint->setText(confidenceHint(choices->minConfidence));
    });
    // Adds a labelled box bound to one string of the choices. The pick handler keeps a reference
    // to that string and also a copy of the shared pointer, which keeps the reference valid after
    // this function returns. Pass only members of *choices as the field; a local string would
    // dangle.
    const auto choiceRow = [&](const QString& label, QString& field, const std::vector<std::pair<QString, QString>>& options) {
        column->addWidget(settingRow(label, comboBox(field, comboOptions(options),
                                                     [&field, choices](const QString& picked) { field = picked; },
                                                     VlxComboWidth::Fill)));
    };
    const QString skip = QStringLiteral("Leave the file alone, mark step skipped");
    const QString review = QStringLiteral("Send to Switching Yard for review");
    // In each pair the first string is what gets stored and the second is what is shown. A label
    // can be reworded freely, but a changed key would no longer match settings already stored.
    choiceRow(QStringLiteral("One good match"), choices->onSingleCandidate,
              {{QStringLiteral("accept"), QStringLiteral("Accept the rename automatically")},
               {QStringLiteral("review"), review},
               {QStringLiteral("skip"), skip}});
    choiceRow(QStringLiteral("Ambiguous match"), choices->onAmbiguous,
              {{QStringLiteral("review"), review},
               {QStringLiteral("skip"), skip},
               {QStringLiteral("fail"), QStringLiteral("Fail the step (pipeline stops unless continueOnFailure is on)")}});
    // A missing match has its own "manual" value where the rows above use "review", although both
    // labels name the Switching Yard.
    choiceRow(QStringLiteral("No match"), choices->onNoMatch,
              {{QStringLiteral("fail"), QStringLiteral("Fail the step")},
               {QStringLiteral("skip"), skip},
               {QStringLiteral("manual"), QStringLiteral("Send to Switching Yard for manual handling")}});
}

void editMoveStepSettings(QWidget* parent, const Json& settings, MoveStepRoots roots,
                          std::function<void(QWidget*, const QString&, std::function<void(const QString&)>)> pickFolder,
                          SettingsAnswer done) {
    // Holds the values of both modes, so switching between library and other folder does not
    // discard what was set in the other one.
    auto choices = std::make_shared<MoveStepChoices>(readMoveStepSettings(settings));
    QVBoxLayout* column = nullptr;
    // Here the answer may be empty while the choices are incomplete. The button is kept so that
    // each change below can enable it only when moveStepSettings() yields a result.
    QPushButton* save = settingsDialog(parent, QStringLiteral("move-step-settings"), QStringLiteral("Move to library — settings"),
                                       520, column, [choices] { return moveStepSettings(*choices); }, std::move(done));
    column->addWidget(toneLabel(QStringLiteral("Moves the (renamed) file into one of your library folders, or into any "
                                               "other folder, for example one where you edit files in another program "
                                               "before they go into the library. Subtitles and .nfo files move with it, "
                                               "and the move can be undone from Track Record."),
                                12, TextTone::Secondary));
    auto* modes = new QHBoxLayout;
    // The two radio buttons end up with the same parent, so Qt makes them exclude each other. That
    // is why one toggled handler, on the second button, is enough for both directions.
    auto* library = new QRadioButton(QStringLiteral("A library folder"));
    auto* other = new QRadioButton(QStringLiteral("Another folder"));
    other->setObjectName(QStringLiteral("move-step-other-folder"));
    modes->addWidget(library);
    modes->addWidget(other);
    column->addLayout(modes);
    auto* libraryPart = new QWidget;
    auto* libraryColumn = new QVBoxLayout(libraryPart);
    libraryColumn->setContentsMargins(0, 0, 0, 0);
    // Drawn again from the roots as last read whenever they are read again.
    auto* rootChoices = new QButtonGroup(libraryPart);
    // Captures by value throughout, because the function is also handed to roots.follow and can
    // run long after this one has returned.
    const auto drawRoots = [choices, libraryPart, libraryColumn, rootChoices, save, current = roots.current] {
        // Never called from one of the widgets it removes.
        while (QLayoutItem* item = libraryColumn->takeAt(0)) {
            // Deleted at once rather than later, so the old cards leave the button group before
            // new ones join. An item without a widget gives null, which delete accepts.
            delete item->widget();
            delete item;
        }
        // Without a reader the result is empty and has no error, so the dialog shows the "No
        // library roots configured" card.
        const MoveStepRoots::Read read = current ? current() : MoveStepRoots::Read{};
        if (read.error) {
            // An empty list would read as "no roots yet" and send the user off
            // to add one; the stored root is not checked against a list that
            // could not be read, and stays.
            QLabel* failed = toneLabel(QStringLiteral("Could not load library roots: ") + *read.error, 11,
                                       TextTone::Secondary, 400, libraryPart);
            failed->setObjectName(QStringLiteral("move-step-roots-error"));
            failed->setTextFormat(Qt::PlainText);
            failed->setMinimumHeight(120);
            failed->setAlignment(Qt::AlignCenter);
            libraryColumn->addWidget(failed);
            // A stored choice that is complete can still be saved although the list is not
            // available.
            save->setEnabled(moveStepSettings(*choices).has_value());
            return;
        }
        const bool listed = std::any_of(read.roots.begin(), read.roots.end(),
                                        [&](const auto& root) { return choices->libraryRootId == root.id; });
        // A root that is no longer listed is forgotten: with 4 stored and only 1 and 2 read, no
        // card is checked and the user has to pick again. This must precede the loop and the Save
        // test, which both use the id.
        if (!listed) choices->libraryRootId.reset();
        if (read.roots.empty()) {
            libraryColumn->addWidget(helpCard(QString(), QStringLiteral("No library roots configured. Add one in "
                                                                        "Settings → Library before using this step.")));
        }
        for (const auto& root : read.roots) {
            auto* card = new QRadioButton(root.path + u'\n' + root.type.text() + QStringLiteral(" library"), libraryPart);
            card->setObjectName(QStringLiteral("move-step-root-") + QString::number(root.id));
            // Checked from the choices, so a pick made before a redraw survives it if that root is
            // still listed. The handler is not connected yet and does not run.
            card->setChecked(choices->libraryRootId == root.id);
            rootChoices->addButton(card);
            const qint64 id = root.id;
            QObject::connect(card, &QRadioButton::toggled, card, [choices, id, save](bool on) {
                // Changing the pick toggles two cards, the old one off and the new one on; only
                // the one going on may set the id.
                if (!on) return;
                choices->libraryRootId = id;
                save->setEnabled(moveStepSettings(*choices).has_value());
            });
            libraryColumn->addWidget(card);
        }
        // Repeated after every redraw, as the stored root may just have been dropped.
        save->setEnabled(moveStepSettings(*choices).has_value());
    };
    drawRoots();
    // Following is optional; without it the list stays as drawn above.
    if (roots.follow) roots.follow(libraryPart, drawRoots);
    auto* otherPart = new QWidget;
    auto* otherColumn = new QVBoxLayout(otherPart);
    otherColumn->setContentsMargins(0, 0, 0, 0);
    auto* folderLine = new QHBoxLayout;
    QPushButton* choose = secondaryButton(QStringLiteral("Choose folder"), otherPart);
    choose->setObjectName(QStringLiteral("move-step-choose-folder"));
    QLabel* folder = toneLabel(choices->destinationDir.isEmpty() ? QStringLiteral("No folder chosen yet.") : choices->destinationDir,
                               12, TextTone::Secondary, 400, otherPart);
    // A path is shown letter for letter; left to detect the format itself, the label could take
    // parts of a folder name for markup.
    folder->setTextFormat(Qt::PlainText);
    folderLine->addWidget(choose);
    folderLine->addWidget(folder, 1);
    otherColumn->addLayout(folderLine);
    otherColumn->addWidget(toneLabel(QStringLiteral("Files land in this folder as they are, without the show or film "
                                                    "folders a library move makes. A file with the same name already "
                                                    "there stops the step for that file; nothing is replaced."),
                                     11, TextTone::Muted, 400, otherPart));
    column->addWidget(libraryPart);
    column->addWidget(otherPart);
    // Both parts stay in the column and one is hidden, so their contents survive a change of mode.
    // Save is tested again because each mode depends on different values.
    const auto showMode = [choices, libraryPart, otherPart, save] {
        libraryPart->setVisible(!choices->otherFolder);
        otherPart->setVisible(choices->otherFolder);
        save->setEnabled(moveStepSettings(*choices).has_value());
    };
    (choices->otherFolder ? other : library)->setChecked(true);
    // Connected after the initial setChecked(), so opening the dialog does not run it; the call at
    // the end of the function does the first showMode().
    QObject::connect(other, &QRadioButton::toggled, other, [choices, showMode](bool on) {
        choices->otherFolder = on;
        showMode();
    });
    QObject::connect(choose, &QPushButton::clicked, choose, [choose, choices, folder, showMode, pickFolder] {
        if (!pickFolder) return;
        // The picker answers through a callback, which may come after the dialog has closed. The
        // guarded pointer is then null and the answer is dropped before the label or the Save
        // button is touched.
        QPointer<QLabel> shown(folder);
        pickFolder(choose->window(), QStringLiteral("Pick the folder files are moved to"),
                   [shown, choices, showMode](const QString& path) {
                       // An empty path leaves the earlier folder in place.
                       if (!shown || path.isEmpty()) return;
                       choices->destinationDir = path;
                       shown->setText(path);
                       // The mode has not changed, but the new folder can make the settings
                       // complete, and this call enables Save in that case.
                       showMode();
                   });
    });
    // Applies the stored mode once all widgets exist, hiding the part not in use and setting Save
    // to match.
    showMode();
}

}  // namespace vlx
