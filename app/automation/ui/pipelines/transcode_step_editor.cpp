/*
 * Builds the settings dialog of a pipeline's transcode step around one working copy of the
 * settings, choices_. The controls write their picks into it, and those whose pick affects other
 * widgets then call refresh(), which works out visible rows, notes and the state of Save from
 * choices_, facts_ and report_. fillProfiles() rebuilds the profile box on its own, because the
 * list changes when a graphics report arrives after the dialog was built. refresh() touches
 * widgets from the whole form, so the constructor creates them all before its first call. Save
 * turns choices_ into the step's new settings in result_; cancelling leaves result_ empty.
 */
#include "app/automation/ui/pipelines/transcode_step_editor.h"

#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/shrink_convert_texts.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/ui_scope.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vlx {

namespace {

// The position in this list doubles as the radio button's id in makeOriginalChoices(), and the
// captions and notes there follow the same order. Reordering or inserting an entry means changing
// those two lists and the checks for positions 1, 2 and 3 as well.
const QStringList kOriginalChoices{QStringLiteral("keep"), QStringLiteral("version"), QStringLiteral("move"),
                                   QStringLiteral("trash")};

QString optionalId(const std::optional<qint64>& id) {
    return id ? QString::number(*id) : QString();
}

// "Archive" mounted at "/mnt/a" reads "Archive (/mnt/a)"; a place without a mount path shows its
// bare name, with no empty brackets.
QString placeLabel(const QString& name, const QString& mountPath) {
    return mountPath.isEmpty() ? name : name + QStringLiteral(" (") + mountPath + u')';
}

// Shared by the profile, audio and destination boxes, so they all fill their row and report a pick
// as the option's text value. An empty optional means nothing is picked yet, which is different
// from an empty string: the audio box uses the empty string as a real option.
AppComboBox* choiceBox(const std::optional<QString>& value, QList<ComboOption> options, const QString& placeholder,
                       std::function<void(const QString&)> changed, QWidget* parent) {
    AppComboBox::Config config;
    config.value = value;
    config.options = std::move(options);
    config.placeholder = placeholder;
    config.width = VlxComboWidth::Fill;
    config.onChanged = std::move(changed);
    return new AppComboBox(std::move(config), parent);
}

}  // namespace

// The settings are parsed into choices_ once, here; from then on the widgets start from choices_
// and write back to it, and the Json passed in is not touched.
TranscodeStepEditor::TranscodeStepEditor(const Json& settings, TranscodeStepEditorFacts facts, QWidget* parent)
    : QDialog(parent), facts_(std::move(facts)), choices_(initTranscodeStepEditor(settings)) {
    setObjectName(QStringLiteral("transcode-step-editor"));
    setWindowTitle(QStringLiteral("Transcode video — settings"));
    setMinimumWidth(520);
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent: scroll->setWidget() further down takes ownership of the form and
    // everything in it.
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->addWidget(
        toneLabel(QStringLiteral("Runs FFmpeg with one of your transcode profiles, then does what you pick "
                                 "below with the original file."),
                  12, TextTone::Secondary, 400, form));
    // A fixed slot for the profile box. fillProfiles() replaces the box inside it, so the row
    // keeps its place and caption in the form.
    profileSlot_ = new QWidget(form);
    new QHBoxLayout(profileSlot_);
    profileSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(settingRow(QStringLiteral("Profile"), profileSlot_));
    hidden_ = toneLabel({}, 11, TextTone::Muted, 400, form);
    cpuNote_ = toneLabel({}, 11, TextTone::Muted, 400, form);
    column->addWidget(hidden_);
    column->addWidget(cpuNote_);
    column->addWidget(
        toneLabel(QStringLiteral("After transcoding, the original file…"), 13, TextTone::Primary, 600, form));
    column->addWidget(makeOriginalChoices());

    // A preset id already stored becomes the value of the second option, so the box has an entry
    // matching the current value and picking it again writes the same id back. With nothing
    // stored, that option carries "speech_boost". The empty value stands for the profile's own
    // audio.
    const QString boost = choices_.audioPresetId.isEmpty() ? QStringLiteral("speech_boost") : choices_.audioPresetId;
    AppComboBox* audio = choiceBox(
        choices_.audioPresetId,
        {comboOption(QString(), QStringLiteral("The profile's own audio")),
         comboOption(boost, QStringLiteral("Speech Boost: clearer dialogue"))},
        {}, [this](const QString& value) { choices_.audioPresetId = value; }, form);
    audio->setObjectName(QStringLiteral("transcode-step-audio"));
    column->addWidget(settingRow(QStringLiteral("Audio"), audio));
    auto* skip = new QCheckBox(QStringLiteral("Skip files that aren't video"), form);
    skip->setObjectName(QStringLiteral("transcode-step-skip-non-video"));
    skip->setChecked(choices_.skipIfNotVideo);
    connect(skip, &QCheckBox::toggled, this, [this](bool on) { choices_.skipIfNotVideo = on; });
    column->addWidget(skip);
    column->addStretch(1);
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);
    // The form is hidden rather than left out, because refresh() still sets its rows, notes and
    // labels. The error takes the form's place in the outer layout, and both the click handler and
    // refresh() keep Save from working while loadError is set.
    if (facts_.loadError) {
        scroll->hide();
        QLabel* failed = toneLabel(QStringLiteral("Could not load transcode profiles: ") + *facts_.loadError, 11,
                                   TextTone::Secondary, 400, this);
        failed->setObjectName(QStringLiteral("transcode-step-load-error"));
        failed->setWordWrap(true);
        outer->addWidget(failed, 1, Qt::AlignTop);
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("dialog-cancel"));
    save_ = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    save_->setObjectName(QStringLiteral("dialog-save"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The conditions are tested again here, so a click saves nothing unless the choices are
    // complete at that moment. result_ is filled before accept(), since accept() emits the
    // dialog's signals at once and a slot connected to them may read result().
    connect(save_, &QPushButton::clicked, this, [this] {
        if (facts_.loadError || !canSaveTranscodeStep(choices_)) return;
        result_ = saveTranscodeStepEditor(choices_);
        accept();
    });
    outer->addWidget(buttons);
    // Has to come last: it ends in refresh(), which uses save_ and the rows made by
    // makeOriginalChoices() and makeDestination().
    fillProfiles();
}

// Until this is called report_ is empty, so the list is built without knowledge of the graphics
// hardware and no processor note appears. A later report replaces the earlier one and the list is
// worked out afresh from all of facts_.profiles.
void TranscodeStepEditor::setGpuReport(const GpuCapabilityReport& report) {
    report_ = report;
    fillProfiles();
}

// Besides filling the box this can change the user's choice: a chosen profile that is no longer
// offered is dropped from choices_.
void TranscodeStepEditor::fillProfiles() {
    const OfferedTranscodeProfiles offered = offeredTranscodeProfiles(facts_.profiles, report_);
    QList<ComboOption> options;
    bool chosenListed = false;
    for (const TranscodeProfile& profile : offered.listed) {
        options << comboOption(QString::number(profile.id),
                               profile.name + (profile.isBuiltIn ? QStringLiteral(" (built-in)") : QString()));
        // An empty optional equals no id, so with nothing chosen this stays false. With profile 7
        // chosen and only 3 and 5 listed it also stays false, and the choice is cleared below.
        chosenListed = chosenListed || choices_.profileId == profile.id;
    }
    // Cleared before the box is built and before refresh() runs, so the placeholder, the processor
    // note and Save all agree that nothing is chosen.
    if (!chosenListed) choices_.profileId.reset();
    // Null on the first call, where delete does nothing. Later it takes the old box out of the
    // slot's layout at once, so two never stand side by side. Deleting directly works because the
    // box's own callback calls refresh() and not this method, so the box is not destroyed in the
    // middle of its own signal.
    delete profile_;
    profile_ = choiceBox(
        choices_.profileId ? std::optional<QString>(QString::number(*choices_.profileId)) : std::nullopt, options,
        QStringLiteral("Pick a transcode profile…"),
        [this](const QString& value) {
            choices_.profileId = value.toLongLong();
            refresh();
        },
        profileSlot_);
    profile_->setObjectName(QStringLiteral("transcode-step-profile"));
    profileSlot_->layout()->addWidget(profile_);
    hidden_->setText(offered.hidden > 0 ? hiddenProfilesLine(offered.hidden) : QString());
    hidden_->setVisible(offered.hidden > 0);
    refresh();
}

// Returns the four choices with a note under each. The rows that belong to one choice, the version
// tag and the destination, are placed right below it and exist from the start; refresh() merely
// shows or hides them.
QWidget* TranscodeStepEditor::makeOriginalChoices() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    originals_ = new QButtonGroup(this);
    const QStringList captions{QStringLiteral("Is kept in an _originals folder next to the new file"),
                               QStringLiteral("Stays in the library as a second version"),
                               QStringLiteral("Is moved to another place"),
                               QStringLiteral("Is moved to the VLX trash")};
    // Read once from facts_, so the wording stays fixed while the dialog is open. refresh()
    // changes just the colour of this note.
    const QString trashNote =
        facts_.trash.enabled
            ? QStringLiteral(
                  "Kept there for %1 days. Put it back from Cleanup → Trash, or with Undo in Track Record. "
                  "Saving a pipeline that does this asks for your PIN or password when one is set.")
                  .arg(facts_.trash.retentionDays)
            : QStringLiteral(
                  "The trash is turned off in Settings → Storage & Backups, so the original is deleted for "
                  "good. Saving a pipeline that does this asks for your PIN or password when one is set.");
    const QStringList notes{
        QStringLiteral("Listed under Cleanup → Preserved originals, where you can delete it, or have it deleted after "
                       "the days set in Settings → Storage & Backups."),
        QStringLiteral("The new file is added beside it, with a version tag in its name."),
        QStringLiteral("A storage tier, a remote storage or a folder of your own."), trashNote};
    for (int i = 0; i < kOriginalChoices.size(); ++i) {
        auto* choice = new QRadioButton(captions[i], box);
        choice->setObjectName(QStringLiteral("transcode-step-original-") + kOriginalChoices[i]);
        // Set before idClicked is connected below. That signal reports clicks and not
        // setChecked(), so showing the stored choice does not count as a pick.
        choice->setChecked(choices_.originalAfter == kOriginalChoices[i]);
        originals_->addButton(choice, i);
        column->addWidget(choice);
        QLabel* note = toneLabel(notes[i], 11, TextTone::Muted, 400, box);
        note->setContentsMargins(24, 0, 0, 0);
        column->addWidget(note);
        if (i == 3) trashNote_ = note;
        if (i == 1) {
            tag_ = new QLineEdit(choices_.versionTag, box);
            tag_->setObjectName(QStringLiteral("transcode-step-version-tag"));
            tag_->setPlaceholderText(QStringLiteral("e.g. HEVC, SDR, 720p"));
            // The stored tag went in through the constructor, before this connection, so building
            // the row does not trigger refresh() while later widgets such as save_ are still null.
            connect(tag_, &QLineEdit::textChanged, this, [this](const QString& text) {
                choices_.versionTag = text;
                refresh();
            });
            tagRow_ = settingRow(QStringLiteral("Version tag"), tag_);
            column->addWidget(tagRow_);
        }
        if (i == 2) column->addWidget(makeDestination());
    }
    connect(originals_, &QButtonGroup::idClicked, this, [this](int id) {
        choices_.originalAfter = kOriginalChoices.value(id, QStringLiteral("keep"));
        refresh();
    });
    return box;
}

// Builds the tier, remote storage and folder rows together; refresh() shows the one that matches
// moveTo. The picks are kept in separate fields, so switching the destination back and forth loses
// none of them.
QWidget* TranscodeStepEditor::makeDestination() {
    destination_ = new QWidget;
    auto* column = new QVBoxLayout(destination_);
    column->setContentsMargins(24, 0, 0, 0);
    AppComboBox* moveTo = choiceBox(
        choices_.moveTo,
        comboOptions({{QStringLiteral("tier"), QStringLiteral("A storage tier")},
                      {QStringLiteral("source"), QStringLiteral("A remote storage")},
                      {QStringLiteral("folder"), QStringLiteral("A folder")}}),
        {},
        [this](const QString& value) {
            choices_.moveTo = value;
            refresh();
        },
        destination_);
    moveTo->setObjectName(QStringLiteral("transcode-step-move-to"));
    column->addWidget(settingRow(QStringLiteral("Move it to"), moveTo));

    // Generic over the row type, so tiers and sources share it. An id that is empty or not among
    // the rows makes the box start without a pick instead of with a value it has no option for.
    const auto listed = [this](const std::optional<qint64>& id, const auto& rows) {
        return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return id == row.id; });
    };
    // With no tiers the hint label itself becomes tierRow_, so refresh() can show and hide it like
    // a real row without a null check. Sources are handled the same way below.
    if (facts_.tiers.empty()) {
        tierRow_ = toneLabel(QStringLiteral("No storage tier set up yet. Shrink & Convert can add one when you choose "
                                            "where its originals go; or pick a folder here instead."),
                             11, TextTone::Muted, 400, destination_);
    } else {
        QList<ComboOption> tiers;
        for (const StorageTier& tier : facts_.tiers)
            tiers << comboOption(QString::number(tier.id), placeLabel(tier.name, tier.mountPath));
        const auto shown = listed(choices_.moveTierId, facts_.tiers)
                               ? std::optional<QString>(optionalId(choices_.moveTierId))
                               : std::nullopt;
        tierRow_ = settingRow(QStringLiteral("Storage tier"), choiceBox(
                                                                  shown, tiers, QStringLiteral("Pick a storage tier…"),
                                                                  [this](const QString& value) {
                                                                      choices_.moveTierId = value.toLongLong();
                                                                      refresh();
                                                                  },
                                                                  destination_));
    }
    if (facts_.sources.empty()) {
        sourceRow_ = toneLabel(QStringLiteral("No remote storage set up yet. Shrink & Convert can add one when you "
                                              "choose where its originals go; or pick a folder here instead."),
                               11, TextTone::Muted, 400, destination_);
    } else {
        QList<ComboOption> sources;
        for (const StorageSourceConfig& source : facts_.sources)
            sources << comboOption(QString::number(source.id), placeLabel(source.name, source.mountPath));
        const auto shown = listed(choices_.moveSourceId, facts_.sources)
                               ? std::optional<QString>(optionalId(choices_.moveSourceId))
                               : std::nullopt;
        sourceRow_ =
            settingRow(QStringLiteral("Remote storage"), choiceBox(
                                                             shown, sources, QStringLiteral("Pick a remote storage…"),
                                                             [this](const QString& value) {
                                                                 choices_.moveSourceId = value.toLongLong();
                                                                 refresh();
                                                             },
                                                             destination_));
    }
    auto* folderControl = new QWidget(destination_);
    auto* folderLine = new QHBoxLayout(folderControl);
    folderLine->setContentsMargins(0, 0, 0, 0);
    folder_ = new QLineEdit(choices_.moveFolder, folderControl);
    folder_->setObjectName(QStringLiteral("transcode-step-move-folder"));
    folder_->setPlaceholderText(QStringLiteral("Pick a folder…"));
    connect(folder_, &QLineEdit::textChanged, this, [this](const QString& text) {
        choices_.moveFolder = text;
        refresh();
    });
    QPushButton* browse = secondaryButton(QStringLiteral("Browse…"), folderControl);
    connect(browse, &QPushButton::clicked, this, [this] {
        if (!facts_.pickFolder) return;
        // The picker may answer after the editor is gone, so the callback holds a guarded pointer.
        // An empty path leaves the typed folder alone; any other goes through setText(), whose
        // textChanged signal stores it in choices_ and refreshes.
        QPointer<TranscodeStepEditor> editor(this);
        facts_.pickFolder(this, [editor](const QString& path) {
            if (editor && !path.isEmpty()) editor->folder_->setText(path);
        });
    });
    folderLine->addWidget(folder_, 1);
    folderLine->addWidget(browse);
    folderRow_ = settingRow(QStringLiteral("Folder"), folderControl);
    column->addWidget(tierRow_);
    column->addWidget(sourceRow_);
    column->addWidget(folderRow_);
    auto* keep = new QCheckBox(QStringLiteral("Keep show and season folders"), destination_);
    keep->setObjectName(QStringLiteral("transcode-step-keep-folders"));
    keep->setChecked(choices_.keepFolders);
    connect(keep, &QCheckBox::toggled, this, [this](bool on) { choices_.keepFolders = on; });
    column->addWidget(keep);
    return destination_;
}

// Derives everything from the current state and can be called any number of times. The three
// destination rows live inside destination_, so they stay out of sight unless "move" is chosen,
// whatever moveTo says.
void TranscodeStepEditor::refresh() {
    const QString& after = choices_.originalAfter;
    tagRow_->setVisible(after == QLatin1StringView("version"));
    destination_->setVisible(after == QLatin1StringView("move"));
    tierRow_->setVisible(choices_.moveTo == QLatin1StringView("tier"));
    sourceRow_->setVisible(choices_.moveTo == QLatin1StringView("source"));
    folderRow_->setVisible(choices_.moveTo == QLatin1StringView("folder"));
    // The note turns to the error tone only when both hold: the trash is off and it is the chosen
    // option. Otherwise it goes back to muted, as the user may have picked something else since.
    const bool deletesForGood = !facts_.trash.enabled && after == QLatin1StringView("trash");
    setTextTone(trashNote_, deletesForGood ? TextTone::Error : TextTone::Muted);
    const TranscodeProfile* chosen = nullptr;
    for (const TranscodeProfile& profile : facts_.profiles) {
        if (choices_.profileId == profile.id) chosen = &profile;
    }
    std::optional<QString> note;
    // The note needs both a report and a chosen profile. It then appears if the profile does not
    // use the graphics card, or if the report has no hardware encoder for its codec. A profile
    // that asks for the card but names no codec is looked up as "hevc".
    if (report_ && chosen &&
        (!chosen->useGpuAcceleration ||
         !hardwareEncoderFor(*report_, chosen->targetVideoCodec.value_or(QStringLiteral("hevc")))))
        note = cpuEncodeNote(chosen->targetVideoCodec);
    cpuNote_->setText(note.value_or(QString()));
    cpuNote_->setVisible(note.has_value());
    save_->setEnabled(!facts_.loadError && canSaveTranscodeStep(choices_));
}

}  // namespace vlx
