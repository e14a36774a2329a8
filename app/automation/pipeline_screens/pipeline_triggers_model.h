#pragma once

#include "app/automation/pipeline_screens/drive_trigger_rules.h"
#include "app/catalog/storage/drive_facts.h"
#include "app/core/guarded_continuation.h"
#include "app/db/tables/pipeline_trigger_config.h"
#include "app/db/tables/watchfolder_configs.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

class Clock;
class LibraryDatabase;
class PipelineTriggerStore;

// What starts one pipeline, for the card under its run card: the watch
// folders that route to it, its triggers, the library roots and the drives
// attached now, read again after every change and whenever those tables
// change (a trigger that fired, a watch folder routed here in the settings).
// Each change is one store call on the runner; a refused one is told through
// `failed`. Lives on the UI thread.
class PipelineTriggersModel : public QObject {
    Q_OBJECT
public:
    struct Services {
        PipelineTriggerStore& store;
        LibraryDatabase& database;
        const Clock& clock;
        BackgroundRunner runInBackground;
        // After a stored change: trigger folders are allowed roots (blocking).
        std::function<void()> refreshAllowedRoots = {};
        // Blocking: the removable drives attached now, read with the lists
        // when a drive trigger is among them; none: no drive is known.
        std::function<std::vector<RemovableDrive>()> listDrives = {};
    };
    PipelineTriggersModel(Services services, qint64 templateId, QObject* parent = nullptr);

    bool loaded() const { return loaded_; }
    const std::vector<PipelineTrigger>& triggers() const { return triggers_; }
    const std::vector<WatchfolderConfig>& watchfolders() const { return watchfolders_; }
    const QStringList& rootPaths() const { return rootPaths_; }
    const std::vector<RemovableDrive>& attachedDrives() const { return drives_; }
    QDateTime now() const;

    void reload();
    void addSchedule();
    // A new drive trigger for the drive and folder the dialog returned.
    void addDrive(const DriveTriggerChoice& choice);
    // An edited copy of a listed trigger: its `enabled` and settings are written.
    void save(const PipelineTrigger& trigger);
    void setEnabled(const PipelineTrigger& trigger, bool enabled);
    void remove(const PipelineTrigger& trigger);

Q_SIGNALS:
    void changed();
    void failed(const QString& error);

private:
    void change(std::function<Result<void>()> operation);

    Services services_;
    qint64 templateId_;
    BackgroundCalls calls_;
    bool loaded_ = false;
    // Only the latest read is shown: an earlier one may come back later.
    int generation_ = 0;
    std::vector<PipelineTrigger> triggers_;
    std::vector<WatchfolderConfig> watchfolders_;
    QStringList rootPaths_;
    std::vector<RemovableDrive> drives_;
};

}  // namespace vlx
