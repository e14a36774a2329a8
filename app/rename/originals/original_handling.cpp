/*
 * Turns a transcode step's JSON settings into one decision about the original file: keep it, trash
 * it, or move it to a tier, a source or a folder. The word for what happens afterwards is settled
 * first, and only "move" goes on to read a destination. An incomplete destination comes back as
 * nullopt, which originalHandlingOfStep turns into a message for the user. A separate loader
 * gathers the tiers, sources and trash settings. Nothing here touches the files themselves.
 */
#include "app/rename/originals/original_handling.h"

#include "app/core/json_text.h"
#include "app/db/library_database.h"
#include "app/rename/trash/trash_service.h"
#include "app/rename/trash_settings.h"

#include <QDir>

#include <cmath>
#include <limits>

namespace vlx {
namespace {

// A stored id: an integer as it is, any other number cut toward zero (3.9 is
// 3). Anything else, and a number with no whole part in range, names no row.
std::optional<qint64> wholeNumberMember(const nlohmann::ordered_json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    if (found->is_number_integer()) {
        // An unsigned value above the qint64 maximum would turn negative in the get below, so
        // 9223372036854775808 is refused while 9223372036854775807 passes.
        if (found->is_number_unsigned() &&
            found->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return found->get<qint64>();
    }
    if (!found->is_number_float()) return std::nullopt;
    const double whole = std::trunc(found->get<double>());
    // 2^63 is the first double past the range of a 64-bit id.
    if (!std::isfinite(whole) || std::fabs(whole) >= 9223372036854775808.0) return std::nullopt;
    return static_cast<qint64>(whole);
}

}  // namespace

std::optional<QString> transcodeOriginalAfter(const nlohmann::ordered_json& stepConfig) {
    const std::optional<QString> after = jsonTextMember(stepConfig, "originalAfter");
    // An empty word counts as absent, so outputMode decides. A word outside the list is refused
    // instead, without falling back to outputMode.
    if (after && !after->isEmpty()) {
        static const QStringList known{QStringLiteral("keep"), QStringLiteral("version"), QStringLiteral("move"),
                                       QStringLiteral("trash")};
        if (!known.contains(*after)) return std::nullopt;
        return after;
    }
    return jsonTextMember(stepConfig, "outputMode") == QStringLiteral("spawnVersion") ? QStringLiteral("version")
                                                                                      : QStringLiteral("keep");
}

std::optional<OriginalHandlingChoice> parseOriginalHandling(const nlohmann::ordered_json& stepConfig) {
    const std::optional<QString> after = transcodeOriginalAfter(stepConfig);
    if (after == QStringLiteral("trash")) return OriginalHandlingChoice{.kind = OriginalHandling::trash};
    // Catches "keep" and "version" but also nullopt, since an empty optional differs from every
    // value: an unknown word such as "shred" gives keepLocal, not an error.
    if (after != QStringLiteral("move")) return OriginalHandlingChoice{.kind = OriginalHandling::keepLocal};

    const auto keep = stepConfig.find("keepFolders");
    // Only a literal false turns this off; a missing member, null, 0 or the text "false" leaves it
    // on.
    const bool keepFolders = !(keep != stepConfig.end() && keep->is_boolean() && !keep->get<bool>());
    const std::optional<QString> moveTo = jsonTextMember(stepConfig, "moveTo");
    if (moveTo == QStringLiteral("tier")) {
        const auto id = wholeNumberMember(stepConfig, "moveTierId");
        if (!id) return std::nullopt;
        return OriginalHandlingChoice{.kind = OriginalHandling::moveToTier, .tierId = id, .keepFolders = keepFolders};
    }
    if (moveTo == QStringLiteral("source")) {
        const auto id = wholeNumberMember(stepConfig, "moveSourceId");
        if (!id) return std::nullopt;
        return OriginalHandlingChoice{
            .kind = OriginalHandling::moveToSource, .sourceId = id, .keepFolders = keepFolders};
    }
    if (moveTo == QStringLiteral("folder")) {
        // Trimmed first, so a folder of spaces only is refused as empty.
        const QString folder = jsonTextMember(stepConfig, "moveFolder").value_or(QString()).trimmed();
        // A relative folder would land wherever the program happens to run.
        if (folder.isEmpty() || QDir::isRelativePath(folder)) return std::nullopt;
        return OriginalHandlingChoice{
            .kind = OriginalHandling::moveToCustomPath, .customPath = folder, .keepFolders = keepFolders};
    }
    return std::nullopt;
}

Result<OriginalHandlingChoice> originalHandlingOfStep(const nlohmann::ordered_json& stepConfig) {
    // Checked before parseOriginalHandling, so spawnVersion wins even when originalAfter says
    // "trash" or names an incomplete move.
    if (jsonTextMember(stepConfig, "outputMode") == QStringLiteral("spawnVersion"))
        return OriginalHandlingChoice{.kind = OriginalHandling::keepLocal};
    // Past this line the word was "move" with a missing or unusable destination, the one case
    // parseOriginalHandling answers with nullopt.
    if (auto choice = parseOriginalHandling(stepConfig)) return *choice;
    return tl::make_unexpected(
        QStringLiteral("This transcode step is set to move the original but names no place to move it. Open "
                       "the Switching Yard in Pipelines mode, edit this step, and pick a storage tier, a remote storage or a folder."));
}

// Both lists are read in one database call and the first failure ends it, so a result never holds
// tiers without the sources having been read too.
DbResult<TranscodeStepTargets> loadTranscodeStepTargets(LibraryDatabase& database, const SettingsStore& settings) {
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
    // The trash settings are read outside the database call, once rows is known to hold a value to
    // write them into.
    if (!rows) return rows;
    rows->trashEnabled = isTrashEnabled(settings);
    rows->trashRetentionDays = trashRetentionDays(settings);
    return rows;
}

}  // namespace vlx
