/*
 * Shows what starts a pipeline and lets the user add, change, switch and remove triggers, with the
 * model as the one source of what is displayed. Edits go from a control to the model, and the
 * model's changed signal brings redraw(), which throws away the card's body and builds it again
 * from the model. Handlers therefore keep copies of the trigger they were made for instead of
 * pointing into the model's list. Field edits all take one path: a PipelineTriggerChanges with
 * just the edited field or fields, merged by copyPipelineTrigger() and passed to save(). Folder
 * and drive dialogs answer through callbacks that first check that the card still exists.
 */
#include "app/automation/ui/pipelines/trigger_card.h"

#include "app/automation/pipeline_screens/template_list_rules.h"
#include "app/automation/pipeline_screens/trigger_card_rules.h"
#include "app/automation/triggers/pipeline_trigger_store.h"
#include "app/automation/ui/pipelines/pipeline_widget_parts.h"
#include "app/catalog/roots/folder_in_library.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// Ties a widget's object name to its trigger, so the rows' controls can be told apart:
// "trigger-delete-" with id 12 gives "trigger-delete-12".
QString triggerKey(const char* prefix, qint64 id) {
    return QString::fromLatin1(prefix) + QString::number(id);
}

}  // namespace

// Takes over the model. Either dialog function may be empty; the controls that need it are then
// offered as not backed, and their handlers return without doing anything. The heading and
// introduction are made once here, while everything below them belongs to body_ and is replaced by
// redraw().
TriggerCard::TriggerCard(std::unique_ptr<PipelineTriggersModel> model, const PipelineTemplate& pipeline,
                         FolderPicker pickFolder, DriveChooser chooseDrive, QWidget* parent)
    : QFrame(parent),
      model_(std::move(model)),
      noun_(templateNoun(pipeline)),
      pickFolder_(std::move(pickFolder)),
      chooseDrive_(std::move(chooseDrive)) {
    setObjectName(QStringLiteral("trigger-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->addWidget(toneLabel(QStringLiteral("What starts this ") + noun_, 15, TextTone::Primary, 600, this));
    column->addWidget(cardLine(
        QStringLiteral("You can always run it by hand from the run card above. Add a trigger to have VLX start it on its "
                       "own: on a schedule, when new files arrive in a folder. Runs a trigger starts are listed under "
                       "Processing with \"Started by\" and the trigger."),
        TextTone::Secondary, this));
    body_ = new QVBoxLayout;
    column->addLayout(body_);
    connect(model_.get(), &PipelineTriggersModel::changed, this, &TriggerCard::redraw);
    // A failed save is announced only while the card is on screen, so a card on a hidden page does
    // not raise a notice over what the user is looking at.
    connect(model_.get(), &PipelineTriggersModel::failed, this, [this](const QString& error) {
        if (!isVisible()) return;
        TextNoticeOptions options;
        options.error = error;
        showTextNotice(this, QStringLiteral("Could not save the trigger"), options);
    });
    // Drawn once before the load, so the manual line and the progress ring are there at once.
    // reload() comes after both connections, so a change or failure it reports straight away is
    // not missed.
    redraw();
    model_->reload();
}

TriggerCard::~TriggerCard() = default;

// A stand-alone card for when there is no trigger model: it keeps the heading and the line about
// running by hand, and offers "Add trigger" as an action with nothing behind it. The card and
// button carry the same object names as in TriggerCard, so code that looks them up by name finds
// either one.
QFrame* unavailableTriggerCard(const PipelineTemplate& pipeline, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("trigger-card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 12, 0, 0);
    column->addWidget(
        toneLabel(QStringLiteral("What starts this ") + templateNoun(pipeline), 15, TextTone::Primary, 600, card));
    column->addWidget(
        cardLine(QStringLiteral("You can always run it by hand from the run card above."), TextTone::Secondary, card));
    auto* add = new QToolButton(card);
    add->setObjectName(QStringLiteral("pipeline-add-trigger"));
    add->setText(QStringLiteral("Add trigger"));
    OfferedAction::backedBy(false).applyTo(*add, QStringLiteral("Have VLX start it on its own"));
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(add);
    addRow->addStretch(1);
    column->addLayout(addRow);
    return card;
}

// Rebuilds the whole body instead of patching rows, so cadence, folder, limit and next-run lines
// cannot drift from the model. Unsaved state in a control, such as a half-typed time, does not
// survive it.
void TriggerCard::redraw() {
    // Deleting a layout item does not delete its widget, so both are handled. The widget goes
    // through deleteLater() because a redraw can be set off from a signal handler of a control
    // inside it, such as a row's switch, and that control must outlive its own handler.
    while (QLayoutItem* item = body_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    // Everything drawn below is a child of this one widget, and the body layout holds just that,
    // so the next redraw clears it all by taking a single item.
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* manual = new QHBoxLayout;
    manual->addWidget(cardLine(QStringLiteral("Manual"), TextTone::Primary, content, 700));
    manual->addWidget(cardLine(QStringLiteral("Drop files or a folder on the run card. Always on."), TextTone::Secondary,
                                content), 1);
    column->addLayout(manual);
    // Watchfolders are listed for information, with no controls, as they are changed in Settings.
    // They come before the loaded() check, so those the model already has show even while the
    // triggers are loading.
    for (const WatchfolderConfig& folder : model_->watchfolders()) {
        auto* line = new QHBoxLayout;
        line->addWidget(cardLine(watchfolderDescription(folder.sourcePath),
                                  TextTone::Primary, content, 700));
        line->addWidget(cardLine(QStringLiteral("%1. New files in %2 go through this %3. Change it in Settings → Library "
                                                 "→ Watchfolders.")
                                      .arg(folder.enabled ? QStringLiteral("On") : QStringLiteral("Off"),
                                           folder.sourcePath, noun_),
                                  TextTone::Secondary, content),
                        1);
        column->addLayout(line);
    }
    // Stops before the rows and the add button: until the triggers are known, the limit below
    // cannot be judged and an empty list would look like "no triggers".
    if (!model_->loaded()) {
        auto* loading = new ProgressRing(16, 2, content);
        loading->setObjectName(QStringLiteral("pipeline-triggers-loading"));
        column->addWidget(loading, 0, Qt::AlignLeft);
        body_->addWidget(content);
        return;
    }
    for (const PipelineTrigger& trigger : model_->triggers()) column->addWidget(makeRow(trigger));

    auto* addRow = new QHBoxLayout;
    auto* add = new QToolButton(content);
    add->setObjectName(QStringLiteral("pipeline-add-trigger"));
    add->setText(QStringLiteral("Add trigger"));
    add->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(add);
    menu->addAction(QStringLiteral("On a schedule"), this, [this] { model_->addSchedule(); });
    // A drive trigger needs its drive first: it is stored only once the dialog returns one.
    QAction* drive =
        menu->addAction(QStringLiteral("When a drive is attached… (does not run in this release)"), this, [this] {
            if (!chooseDrive_) return;
            // The drive dialog can outlive the card, so its answer goes through a guarded pointer
            // and is dropped when the card is gone.
            QPointer<TriggerCard> card(this);
            chooseDrive_(this, [card](const DriveTriggerChoice& choice) {
                if (card) card->model_->addDrive(choice);
            });
        });
    OfferedAction::backedBy(chooseDrive_).applyTo(*drive, QString());
    add->setMenu(menu);
    // Uses "at least", so a pipeline that somehow holds more triggers than the limit is also
    // treated as full. The reason is shown beside the disabled button, and removing a trigger
    // enables it again at the next redraw.
    const bool full = static_cast<int>(model_->triggers().size()) >= kMaxTriggersPerPipeline;
    add->setEnabled(!full);
    addRow->addWidget(add);
    if (full) addRow->addWidget(cardLine(addTriggerLimitLine(noun_), TextTone::Muted, content), 1);
    addRow->addStretch(1);
    column->addLayout(addRow);
    column->addWidget(cardLine(
        QStringLiteral("Unattended runs stop at 20 files: a bigger batch is skipped, with the reason under the trigger, so "
                       "nothing renames a large set without you. Triggers are checked about every 15 minutes while VLX "
                       "is open, and \"new files\" also right after a library scan finds some."),
        TextTone::Muted, content));
    body_->addWidget(content);
}

// Builds one trigger's row: switch, description and remove button on top, then the editor for its
// kind, then when it runs next or why it will not, and its last run. The row is returned without a
// parent; the layout it is added to in redraw() gives it one.
QWidget* TriggerCard::makeRow(const PipelineTrigger& trigger) {
    // Painted, not styled: a style sheet on the row would take the theme's
    // colours back from its lines at every theme change.
    auto* row = new PaintedPanel;
    row->setObjectName(triggerKey("trigger-", trigger.id));
    row->setRadius(8);
    new RestyleHook(row, [row] { row->setBorder(paletteOf(row).borderColor(), 1); });
    auto* column = new QVBoxLayout(row);
    auto* top = new QHBoxLayout;
    auto* enabled = new QCheckBox(row);
    enabled->setObjectName(triggerKey("trigger-switch-", trigger.id));
    enabled->setAccessibleName(QStringLiteral("Trigger on"));
    enabled->setChecked(trigger.enabled);
    // Connected after setChecked(), which would otherwise emit toggled for an enabled trigger and
    // send a change to the model at each redraw. The trigger is captured by value, because the
    // reference belongs to the model's list and may not last as long as the row.
    connect(enabled, &QCheckBox::toggled, this, [this, trigger](bool on) { model_->setEnabled(trigger, on); });
    top->addWidget(enabled);
    top->addWidget(cardLine(triggerDescription(trigger), trigger.enabled ? TextTone::Primary : TextTone::Muted, row, 700), 1);
    auto* remove = new QToolButton(row);
    remove->setObjectName(triggerKey("trigger-delete-", trigger.id));
    remove->setText(QStringLiteral("✕"));
    remove->setToolTip(QStringLiteral("Remove this trigger"));
    remove->setAutoRaise(true);
    connect(remove, &QToolButton::clicked, this, [this, trigger] { model_->remove(trigger); });
    top->addWidget(remove);
    column->addLayout(top);

    // Each kind has its own editor and there is no default branch, so a compiler that warns about
    // unhandled enum values can point here when a kind is added.
    switch (trigger.kind) {
        case PipelineTriggerKind::Schedule:
            column->addWidget(makeScheduleEditor(trigger, row));
            break;
        case PipelineTriggerKind::NewFiles:
            column->addWidget(makeNewFilesEditor(trigger, row));
            break;
        case PipelineTriggerKind::DriveAttached:
            column->addWidget(makeDriveEditor(trigger, row));
            break;
    }
    // The two lines exclude each other: a switched-off trigger says that it is off and never shows
    // a next run. An enabled one shows the time only if nextTriggerRun() gives one. The current
    // time is taken from the model rather than read from the clock here.
    if (!trigger.enabled) {
        column->addWidget(cardLine(QStringLiteral("Off: this trigger starts nothing until you switch it on. A trigger "
                                                   "loaded from a file always starts off."),
                                    TextTone::Muted, row));
    } else if (const auto next = nextTriggerRun(trigger, model_->now())) {
        QLabel* line = cardLine(QStringLiteral("Next run %1.").arg(triggerTimeText(*next)), TextTone::Secondary, row);
        line->setObjectName(triggerKey("trigger-next-", trigger.id));
        column->addWidget(line);
    }
    QLabel* last = cardLine(triggerLastRunLine(trigger), TextTone::Muted, row);
    last->setObjectName(triggerKey("trigger-last-", trigger.id));
    column->addWidget(last);
    return row;
}

// Shared by the schedule and new-files editors, which differ just in the title. An empty answer
// changes nothing, so this route cannot clear a folder. The copy of the trigger was taken when the
// row was drawn, and the folder is the one field set on top of it.
void TriggerCard::pickInto(const PipelineTrigger& trigger, const QString& title) {
    if (!pickFolder_) return;
    QPointer<TriggerCard> card(this);
    pickFolder_(this, title, [card, trigger](const QString& folder) {
        if (!card || folder.isEmpty()) return;
        PipelineTriggerChanges changes;
        changes.folder = folder;
        card->model_->save(copyPipelineTrigger(trigger, changes));
    });
}

// Unlike the other two editors it has no separate folder control: drive and folder come together
// from one dialog, and driveTriggerChanges() turns that single answer into the changes to save.
QWidget* TriggerCard::makeDriveEditor(const PipelineTrigger& trigger, QWidget* parent) {
    auto* editor = new QWidget(parent);
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 0, 0, 0);
    // A folder "Films" reads "Films" in quotes followed by "on the drive"; with no folder set, the
    // sentence speaks of the drive as a whole.
    const QString place =
        trigger.folder.isEmpty() ? QStringLiteral("the drive") : u'"' + trigger.folder + QStringLiteral("\" on the drive");
    column->addWidget(cardLine(QStringLiteral("For the drive with serial %1, whatever letter or place it gets, and "
                                              "every file in %2.")
                                   .arg(trigger.serial, place),
                               TextTone::Secondary, editor));
    // The drive watcher is held back in this release: say so rather than let
    // the user wait for a run that never comes.
    QLabel* heldBack = cardWarningLine(QStringLiteral("Drive triggers do not run in this release: VLX keeps this one, "
                                                      "but attaching the drive starts nothing. Use a watch folder or a "
                                                      "schedule trigger on the drive's folder instead."),
                                       editor);
    heldBack->setObjectName(triggerKey("trigger-drive-held-back-", trigger.id));
    column->addWidget(heldBack);
    auto* line = new QHBoxLayout;
    QPushButton* change = secondaryButton(QStringLiteral("Change drive or folder"), editor);
    change->setObjectName(triggerKey("trigger-change-drive-", trigger.id));
    OfferedAction::backedBy(chooseDrive_).applyTo(*change, QString());
    connect(change, &QPushButton::clicked, this, [this, trigger] {
        if (!chooseDrive_) return;
        QPointer<TriggerCard> card(this);
        chooseDrive_(this, [card, trigger](const DriveTriggerChoice& choice) {
            if (card) card->model_->save(copyPipelineTrigger(trigger, driveTriggerChanges(choice)));
        });
    });
    line->addWidget(change);
    // Worked out from the drives the model lists at this redraw, so the line is as recent as the
    // last change the model reported.
    QLabel* attached = cardLine(driveAttachedLine(trigger, model_->attachedDrives()), TextTone::Secondary, editor);
    attached->setObjectName(triggerKey("trigger-drive-attached-", trigger.id));
    line->addWidget(attached, 1);
    column->addLayout(line);
    return editor;
}

// The cadence decides which second control exists: a time field for a daily run, or a box of
// intervals. Picking the other cadence saves it, and the redraw after the model's change swaps the
// control. Each save sets one field, so changing the cadence here does not itself touch the stored
// time or interval.
QWidget* TriggerCard::makeScheduleEditor(const PipelineTrigger& trigger, QWidget* parent) {
    auto* editor = new QWidget(parent);
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(cardLine(QStringLiteral("VLX sweeps the folder below and runs this %1 on every file in it.").arg(noun_),
                                TextTone::Secondary, editor));
    auto* line = new QHBoxLayout;
    const bool daily = trigger.cadence == ScheduleCadence::DailyAt;
    // These two words are just the box's option values and are turned back into the enum in the
    // callback, where anything but "dailyAt" counts as the interval cadence.
    AppComboBox* cadence = comboBox(daily ? QStringLiteral("dailyAt") : QStringLiteral("intervalHours"),
                                    comboOptions({{QStringLiteral("dailyAt"), QStringLiteral("Daily at a time")},
                                                  {QStringLiteral("intervalHours"), QStringLiteral("Every few hours")}}),
                                    [this, trigger](const QString& value) {
                                        PipelineTriggerChanges changes;
                                        changes.cadence = value == QLatin1StringView("dailyAt") ? ScheduleCadence::DailyAt
                                                                                                : ScheduleCadence::IntervalHours;
                                        model_->save(copyPipelineTrigger(trigger, changes));
                                    });
    cadence->setObjectName(triggerKey("trigger-cadence-", trigger.id));
    line->addWidget(cadence);
    if (daily) {
        // The time is stored as minutes since midnight: 1350 gives 1350 / 60 = 22 and 1350 % 60 =
        // 30, so the field shows 22:30. The handler reverses it with 22 * 60 + 30 = 1350.
        auto* time = new QTimeEdit(QTime(trigger.dailyAtMinutes / 60, trigger.dailyAtMinutes % 60), editor);
        time->setObjectName(triggerKey("trigger-daily-time-", trigger.id));
        time->setDisplayFormat(QStringLiteral("HH:mm"));
        // Waits for editingFinished, so stepping through hours does not save each value on the
        // way. That signal also comes when the field merely loses focus, hence the comparison:
        // without it, tabbing through would save an unchanged trigger and could redraw the card
        // under the user.
        connect(time, &QTimeEdit::editingFinished, this, [this, trigger, time] {
            const int minutes = time->time().hour() * 60 + time->time().minute();
            if (minutes == trigger.dailyAtMinutes) return;
            PipelineTriggerChanges changes;
            changes.dailyAtMinutes = minutes;
            model_->save(copyPipelineTrigger(trigger, changes));
        });
        line->addWidget(time);
    } else {
        std::vector<std::pair<QString, QString>> choices;
        // The options carry the hours as plain digits, so a choice of 6 travels as "6" and toInt()
        // in the callback brings the number back; the label is for display alone.
        for (int hours : triggerIntervalChoices()) choices.emplace_back(QString::number(hours), triggerIntervalLabel(hours));
        AppComboBox* every = comboBox(QString::number(shownTriggerInterval(trigger.intervalHours)), comboOptions(choices),
                                      [this, trigger](const QString& value) {
                                          PipelineTriggerChanges changes;
                                          changes.intervalHours = value.toInt();
                                          model_->save(copyPipelineTrigger(trigger, changes));
                                      });
        every->setObjectName(triggerKey("trigger-interval-", trigger.id));
        line->addWidget(every);
    }
    line->addStretch(1);
    column->addLayout(line);
    auto* folderLine = new QHBoxLayout;
    QPushButton* choose = secondaryButton(QStringLiteral("Choose folder"), editor);
    choose->setObjectName(triggerKey("trigger-choose-folder-", trigger.id));
    connect(choose, &QPushButton::clicked, this,
            [this, trigger] { pickInto(trigger, QStringLiteral("Pick the folder this schedule sweeps")); });
    OfferedAction::backedBy(pickFolder_).applyTo(*choose, QString());
    folderLine->addWidget(choose);
    // A schedule can be stored without a folder, so the empty case is shown as a warning instead
    // of a blank line. The warning goes away at the redraw that follows a folder being saved.
    folderLine->addWidget(trigger.folder.isEmpty()
                              ? cardWarningLine(QStringLiteral("No folder chosen yet: the schedule skips until one is set."), editor)
                              : cardLine(trigger.folder, TextTone::Secondary, editor),
                          1);
    column->addLayout(folderLine);
    return editor;
}

// Here an empty folder is a valid setting meaning any library folder, whereas the schedule editor
// treats it as not yet set up.
QWidget* TriggerCard::makeNewFilesEditor(const PipelineTrigger& trigger, QWidget* parent) {
    auto* editor = new QWidget(parent);
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(cardLine(QStringLiteral("Runs this %1 on files the library scans add: the hourly rescan, and any "
                                               "folder you scan by hand. Only files added after the trigger was made or "
                                               "switched on count, and a file this %1 already ran on is left alone, so its "
                                               "own output never starts it again.")
                                    .arg(noun_),
                                TextTone::Secondary, editor));
    // The first option's value is the empty string, the same as the folder of a trigger that
    // covers the whole library, so such a trigger finds its entry in the box.
    std::vector<std::pair<QString, QString>> folders{{QString(), QStringLiteral("Any library folder")}};
    const QStringList& roots = model_->rootPaths();
    for (const QString& root : roots) folders.emplace_back(root, root);
    // A folder picked through the dialog need not be a library root, and without its own entry the
    // box would have no option for the current value. With the root "/media/films" and the folder
    // "/media/new" the box gets three entries. The test compares whole strings, so a folder below
    // a root is added too.
    if (!trigger.folder.isEmpty() && !roots.contains(trigger.folder)) folders.emplace_back(trigger.folder, trigger.folder);
    auto* line = new QHBoxLayout;
    // No check for an empty value, unlike in pickInto(): here it is the user's choice of "Any
    // library folder" and has to be saved to clear an earlier folder.
    AppComboBox* folder = comboBox(trigger.folder, comboOptions(folders), [this, trigger](const QString& value) {
        PipelineTriggerChanges changes;
        changes.folder = value;
        model_->save(copyPipelineTrigger(trigger, changes));
    });
    folder->setObjectName(triggerKey("trigger-folder-", trigger.id));
    line->addWidget(folder, 1);
    QPushButton* other = secondaryButton(QStringLiteral("Choose another folder…"), editor);
    other->setObjectName(triggerKey("trigger-other-folder-", trigger.id));
    connect(other, &QPushButton::clicked, this,
            [this, trigger] { pickInto(trigger, QStringLiteral("Pick the folder to watch for new files")); });
    OfferedAction::backedBy(pickFolder_).applyTo(*other, QString());
    line->addWidget(other);
    column->addLayout(line);
    // A set folder in no library root is polled; "Any library folder" is none.
    const bool outside = !trigger.folder.isEmpty() && !isFolderInLibrary(trigger.folder, roots);
    // At most one of these lines appears. A folder outside the library is polled and so does not
    // depend on roots, which is why it is tested first; the warning about having no library
    // folders is for triggers that rely on library scans.
    if (outside) {
        column->addWidget(cardLine(QStringLiteral("This folder is not in the library, so VLX looks at the files in it every "
                                                   "15 minutes and counts those that arrived since the last check. A folder "
                                                   "with more than 20000 files is skipped; use a schedule for one that large."),
                                    TextTone::Muted, editor));
    } else if (roots.isEmpty()) {
        column->addWidget(cardWarningLine(QStringLiteral("No library folders yet. Add one in Corvanta → Library, and its new "
                                                     "files will start this %1.")
                                          .arg(noun_),
                                      editor));
    }
    return editor;
}

}  // namespace vlx
