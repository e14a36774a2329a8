/*
 * Holds the triggers and watch folders of one pipeline template, with the library roots and
 * attached drives, and writes changes to its triggers. reload reads the lists in the background,
 * and its second callback replaces the members and emits changed. Every write goes through change,
 * which runs the store operation in the background and then reloads, so writes never edit the
 * members directly. Changes to the three watched tables reload as well, and generation_ lets only
 * the newest reload deliver.
 */
#include "app/automation/pipeline_screens/pipeline_triggers_model.h"

#include "app/automation/pipeline_screens/trigger_card_rules.h"
#include "app/automation/triggers/pipeline_trigger_store.h"
#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"

#include <QDebug>

#include <algorithm>

namespace vlx {

namespace {

// Only the triggers carry an error; the other lists are simply empty when they could not be read.
struct TriggerCardLists {
    Result<std::vector<PipelineTrigger>> triggers;
    std::vector<WatchfolderConfig> watchfolders;
    QStringList rootPaths;
    std::vector<RemovableDrive> drives;
};

}  // namespace

// Nothing is loaded here: the members stay empty until reload is called or a watched table
// changes.
PipelineTriggersModel::PipelineTriggersModel(Services services, qint64 templateId, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      templateId_(templateId),
      calls_(this, services_.runInBackground) {
    connect(services_.database.changes(), &DatabaseChangeFeed::tablesChanged, this, [this](const QStringList& tables) {
        for (const char* table : {"pipeline_triggers", "watchfolder_configs", "library_roots"}) {
            if (tables.contains(QLatin1StringView(table))) {
                reload();
                // One reload covers all three tables, so a notice that names several still starts
                // only one.
                return;
            }
        }
    });
}

QDateTime PipelineTriggersModel::now() const {
    return services_.clock.now();
}

void PipelineTriggersModel::reload() {
    // Two overlapping reloads get, say, 4 and 5. When the result of 4 arrives, generation_ is 5
    // and it is dropped, so older data cannot overwrite newer.
    const int generation = ++generation_;
    calls_.run<TriggerCardLists>(
        [&store = services_.store, &database = services_.database, listDrives = services_.listDrives,
         templateId = templateId_](std::stop_token) {
            TriggerCardLists lists{store.loadTriggers(), {}, {}, {}};
            // Drives are listed only if this template has a drive trigger; a failed trigger read
            // skips the listing too.
            const bool driveTrigger =
                lists.triggers && std::any_of(lists.triggers->begin(), lists.triggers->end(), [templateId](const PipelineTrigger& trigger) {
                    return trigger.templateId == templateId && trigger.kind == PipelineTriggerKind::DriveAttached;
                });
            if (driveTrigger && listDrives) lists.drives = listDrives();
            const auto read = database.run([&lists](DbSession& session) -> DbResult<void> {
                // The two reads are independent: one that fails leaves its list empty and the
                // other is still made.
                if (auto folders = allWatchfolderConfigs(session)) lists.watchfolders = std::move(*folders);
                if (const auto roots = selectWhere<LibraryRoots>(session)) {
                    for (const LibraryRoot& root : *roots) lists.rootPaths << root.path;
                }
                return {};
            });
            if (!read)
                qWarning().noquote() << QStringLiteral("PipelinesPanel: could not read the watch folders: ") +
                                            read.error().message;
            return lists;
        },
        [this, generation](const TriggerCardLists& lists) {
            if (generation != generation_) return;
            loaded_ = true;
            triggers_.clear();
            // A failed read leaves triggers_ empty and reports the error, yet the other lists are
            // still taken over and changed is still emitted.
            if (lists.triggers) {
                for (const PipelineTrigger& trigger : *lists.triggers) {
                    if (trigger.templateId == templateId_) triggers_.push_back(trigger);
                }
            } else {
                Q_EMIT failed(lists.triggers.error());
            }
            watchfolders_.clear();
            for (const WatchfolderConfig& folder : lists.watchfolders) {
                if (folder.pipelineTemplateId == templateId_) watchfolders_.push_back(folder);
            }
            rootPaths_ = lists.rootPaths;
            drives_ = lists.drives;
            Q_EMIT changed();
        });
}

// The allowed roots are refreshed only after a success, within the same background task and so
// before the reload. The reload also follows a failure, which brings the members back to what is
// stored.
void PipelineTriggersModel::change(std::function<Result<void>()> operation) {
    calls_.run<Result<void>>(
        [operation = std::move(operation), refresh = services_.refreshAllowedRoots](std::stop_token) {
            Result<void> done = operation();
            if (done && refresh) refresh();
            return done;
        },
        [this](const Result<void>& done) {
            if (!done) Q_EMIT failed(done.error());
            reload();
        });
}

void PipelineTriggersModel::addSchedule() {
    save(newScheduleTrigger(templateId_, now()));
}

void PipelineTriggersModel::addDrive(const DriveTriggerChoice& choice) {
    save(newDriveTrigger(templateId_, choice, now()));
}

void PipelineTriggersModel::save(const PipelineTrigger& trigger) {
    change([&store = services_.store, trigger]() -> Result<void> {
        const auto saved = store.saveTrigger(trigger);
        // The store's result has another value type, so its error is wrapped anew for
        // Result<void>.
        if (!saved) return tl::make_unexpected(saved.error());
        qInfo().noquote() << QStringLiteral("PipelinesPanel: saved the trigger \"%1\"").arg(triggerDescription(trigger));
        return {};
    });
}

// Only the id goes into the task: the reference may point into triggers_, which a reload clears
// while the task is waiting.
void PipelineTriggersModel::setEnabled(const PipelineTrigger& trigger, bool enabled) {
    const qint64 id = trigger.id;
    change([&store = services_.store, id, enabled] { return store.setTriggerEnabled(id, enabled); });
}

// Takes the id alone, for the same reason as setEnabled.
void PipelineTriggersModel::remove(const PipelineTrigger& trigger) {
    const qint64 id = trigger.id;
    change([&store = services_.store, id] { return store.deleteTrigger(id); });
}

}  // namespace vlx
