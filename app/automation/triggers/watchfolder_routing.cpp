/*
 * Offers the pipelines a watch folder can use and saves the one chosen. The list comes from the
 * function given at construction and the choice goes into the folder's database row; no copy of
 * either is kept here, so each call sees the current state.
 */
#include "app/automation/triggers/watchfolder_routing.h"

#include "app/db/library_database.h"
#include "app/db/tables/watchfolder_configs.h"

#include <QDebug>

namespace vlx {

WatchfolderRouting::WatchfolderRouting(LibraryDatabase& database, ListTemplates listTemplates)
    : database_(database), listTemplates_(std::move(listTemplates)) {}

std::vector<std::pair<qint64, QString>> WatchfolderRouting::pipelineChoices() const {
    std::vector<std::pair<qint64, QString>> choices;
    const auto listed = listTemplates_();
    if (!listed) {
        qWarning().noquote() << QStringLiteral("Watchfolders: could not list the pipelines: ") + listed.error().message;
        return choices;
    }
    for (const PipelineTemplate& pipeline : *listed)
        choices.emplace_back(pipeline.id, pipeline.name + (pipeline.isBuiltIn ? QStringLiteral(" (built-in)") : QString()));
    return choices;
}

Result<void> WatchfolderRouting::routeTo(qint64 watchfolderId, std::optional<qint64> pipelineTemplateId) const {
    auto saved = database_.run([&](DbSession& session) -> DbResult<SaveOutcome> {
        // The row is read again just before it is saved, so the folder's other settings are
        // written back as stored and only the pipeline changes.
        auto row = watchfolderConfigById(session, watchfolderId);
        if (!row) return tl::make_unexpected(row.error());
        // A missing row counts as success with nothing saved; saving here could bring a deleted
        // folder back.
        if (!*row) return SaveOutcome{};
        WatchfolderConfig folder = **row;
        folder.pipelineTemplateId = pipelineTemplateId;
        return saveWatchfolderConfig(session, folder);
    });
    if (!saved) return tl::make_unexpected(saved.error().message);
    return {};
}

}  // namespace vlx
