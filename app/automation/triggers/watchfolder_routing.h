#pragma once

#include "app/base/result.h"
#include "app/db/db_error.h"
#include "app/db/tables/pipeline_templates_triggers.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vlx {

class LibraryDatabase;

// Which pipeline a watch folder hands its ready files to: the templates it
// may choose from and the choice stored on the folder's row. Every call
// blocks; the screens make them on the background runner.
class WatchfolderRouting {
public:
    // The template list as the pipeline engine keeps it.
    using ListTemplates = std::function<DbResult<std::vector<PipelineTemplate>>()>;

    WatchfolderRouting(LibraryDatabase& database, ListTemplates listTemplates);

    // (id, name) of every template in list order, " (built-in)" after a
    // built-in's name; none when the list cannot be read.
    std::vector<std::pair<qint64, QString>> pipelineChoices() const;
    // Stores the folder's pipeline (none: auto-rename only) on its row; a
    // folder removed meanwhile is left removed.
    Result<void> routeTo(qint64 watchfolderId, std::optional<qint64> pipelineTemplateId) const;

private:
    LibraryDatabase& database_;
    ListTemplates listTemplates_;
};

}  // namespace vlx
