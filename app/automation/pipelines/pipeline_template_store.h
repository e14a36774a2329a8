#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/pipeline_templates_triggers.h"

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// The one place where pipeline templates are looked up, listed, saved and
// deleted: saved ones are `pipeline_templates` rows, built-in ones are the
// catalogue and the rename profiles, changed through overrides. Blocking on
// the database: call it from a worker thread.
class PipelineTemplateStore {
public:
    PipelineTemplateStore(LibraryDatabase& database, SettingsStore& settings);

    // A row for ids 1 and up; a built-in (with its overrides) for negative
    // ids; -3 and -4 resolve to the templates that replaced them.
    DbResult<std::optional<PipelineTemplate>> getPipelineTemplate(qint64 id) const;
    // Refused for a built-in id; otherwise the template as read back.
    DbResult<PipelineTemplate> savePipelineTemplate(const PipelineTemplate& pipeline,
                                                    const QDateTime& now = QDateTime::currentDateTime()) const;
    // False (nothing deleted) for built-in ids; the template's triggers go with it.
    DbResult<bool> deletePipelineTemplate(qint64 id) const;
    // The catalogue, then saved templates (most recently updated first, then
    // higher id), then the templates of the rename profiles.
    DbResult<std::vector<PipelineTemplate>> listTemplates() const;

private:
    LibraryDatabase& database_;
    SettingsStore& settings_;
};

// Whether a write to `tables` can change what listTemplates() gives: the
// saved templates and the rename profiles (each one an action).
bool templateListFollows(const QStringList& tables);

// The id of the built-in template (id below 1: the catalogue's and the rename
// profiles' actions) of a name; none when none has it or the list cannot be
// read. Blocking.
std::optional<qint64> builtInTemplateNamed(const PipelineTemplateStore& store, const QString& name);

}  // namespace vlx
