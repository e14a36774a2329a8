/*
 * Turns a transcode step's JSON into the choice of what happens to the replaced original, and
 * gathers what the step's editor can offer. The parser works on the JSON alone, while the loader
 * reads the database first and then the settings.
 */
#include "app/trash/originals/original_handling.h"

#include "app/core/json_number.h"
#include "app/core/json_text.h"
#include "app/db/library_database.h"
#include "app/db/tables/pipeline_step.h"
#include "app/trash/trash_service.h"
#include "app/trash/trash_settings.h"

#include <QDir>

namespace vlx {

std::optional<OriginalHandlingChoice> parseOriginalHandling(const nlohmann::ordered_json& stepConfig) {
    const std::optional<QString> after = transcodeOriginalAfter(stepConfig);
    // An empty optional equals neither word, so a missing value falls through both tests and keeps
    // the original.
    if (after == QStringLiteral("trash")) return OriginalHandlingChoice{.kind = OriginalHandling::trash};
    if (after != QStringLiteral("move")) return OriginalHandlingChoice{.kind = OriginalHandling::keepLocal};

    const auto keep = stepConfig.find("keepFolders");
    // Only a real JSON `false` switches this off; a missing member, a 0 or the text "false" leaves
    // it on.
    const bool keepFolders = !(keep != stepConfig.end() && keep->is_boolean() && !keep->get<bool>());
    const std::optional<QString> moveTo = jsonTextMember(stepConfig, "moveTo");
    if (moveTo == QStringLiteral("tier")) {
        const auto id = jsonWholeNumberMember(stepConfig, "moveTierId", JsonFraction::dropped);
        // An empty answer, not keepLocal, lets the caller tell a move without a usable target from
        // a wish to keep the file.
        if (!id) return std::nullopt;
        return OriginalHandlingChoice{.kind = OriginalHandling::moveToTier, .tierId = id, .keepFolders = keepFolders};
    }
    if (moveTo == QStringLiteral("source")) {
        const auto id = jsonWholeNumberMember(stepConfig, "moveSourceId", JsonFraction::dropped);
        if (!id) return std::nullopt;
        return OriginalHandlingChoice{
            .kind = OriginalHandling::moveToSource, .sourceId = id, .keepFolders = keepFolders};
    }
    if (moveTo == QStringLiteral("folder")) {
        const QString folder = jsonTextMember(stepConfig, "moveFolder").value_or(QString()).trimmed();
        // A relative folder would land wherever the program happens to run.
        if (folder.isEmpty() || QDir::isRelativePath(folder)) return std::nullopt;
        return OriginalHandlingChoice{
            .kind = OriginalHandling::moveToCustomPath, .customPath = folder, .keepFolders = keepFolders};
    }
    return std::nullopt;
}

DbResult<TranscodeStepTargets> loadTranscodeStepTargets(LibraryDatabase& database, const SettingsStore& settings) {
    // Both tables are read in one callback, and the first error ends it, so the lists arrive
    // together or not at all.
    auto rows = database.run([](DbSession& session) -> DbResult<TranscodeStepTargets> {
        TranscodeStepTargets targets;
        auto tiers = allStorageTiers(session);
        if (!tiers) return tl::make_unexpected(tiers.error());
        auto sources = allStorageSourceConfigs(session);
        if (!sources) return tl::make_unexpected(sources.error());
        targets.tiers = std::move(*tiers);
        targets.sources = std::move(*sources);
        return targets;
    });
    // From here on `rows` holds a value, which the two settings lines need.
    if (!rows) return rows;
    rows->trashEnabled = isTrashEnabled(settings);
    rows->trashRetentionDays = trashRetentionDays(settings);
    return rows;
}

}  // namespace vlx
