/*
 * Checks the folders typed for a watch folder and builds the texts of its card and removal
 * question. Pipeline names come from the list the caller passes, with fixed labels for two retired
 * ids as a fallback. The box entries, the shown value and the removal text share that fallback, so
 * they agree on which ids are known.
 */
#include "app/automation/pipeline_screens/watchfolder_paths.h"

#include "app/catalog/scan/path_access_guard.h"
#include "app/core/text_sanitizer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vlx {

QString keptWatchfolderPath(const QString& typed) {
    return stripInvisibleCharacters(typed, std::nullopt, false);
}

Result<void> checkWatchfolderPath(const QString& path) {
    // Must come first: QFileInfo would resolve a relative path against the process's working
    // directory and could find a folder there.
    if (!QDir::isAbsolutePath(path)) {
        return tl::make_unexpected(QStringLiteral("The path is not absolute: \"%1\".").arg(path));
    }
    // False for a missing path and also for a plain file.
    if (!QFileInfo(path).isDir()) return tl::make_unexpected(QStringLiteral("There is no folder at \"%1\".").arg(path));
    return checkConfiguredFolder(path);
}

namespace {

std::optional<QString> legacyPipelineLabel(qint64 id) {
    if (id == -3) return QStringLiteral("Transcode + Library (now Default Movie with Transcode on)");
    if (id == -4) return QStringLiteral("Regex-only (now the Apply regex profile action)");
    return std::nullopt;
}

std::optional<QString> pipelineNameOf(const PipelineChoices& pipelines, qint64 id) {
    for (const auto& [each, name] : pipelines) {
        if (each == id) return name;
    }
    // Reached only when the list lacks the id, so a listed name wins over the retired label.
    return legacyPipelineLabel(id);
}

}  // namespace

PipelineChoices watchfolderPipelineEntries(const PipelineChoices& pipelines, std::optional<qint64> routed) {
    PipelineChoices entries = pipelines;
    if (routed && legacyPipelineLabel(*routed)) {
        // Without this test, a retired id that the caller already lists would appear twice.
        const bool listed = std::any_of(pipelines.begin(), pipelines.end(), [&](const auto& each) { return each.first == *routed; });
        if (!listed) entries.emplace_back(*routed, *legacyPipelineLabel(*routed));
    }
    return entries;
}

std::optional<qint64> shownWatchfolderPipeline(const PipelineChoices& pipelines, std::optional<qint64> routed) {
    if (!routed) return std::nullopt;
    // An id with neither a template nor a retired label shows as none; the stored routing itself
    // is not touched.
    return pipelineNameOf(pipelines, *routed) ? routed : std::nullopt;
}

QStringList watchfolderTags(const WatchfolderConfig& folder) {
    QStringList tags;
    if (folder.autoRenameOnMatch) tags << QStringLiteral("Auto-rename");
    if (folder.namingPresetId && !folder.namingPresetId->isEmpty()) tags << QStringLiteral("Preset: ") + *folder.namingPresetId;
    if (folder.lastTriggeredAt) {
        const QDateTime at = folder.lastTriggeredAt->toLocalTime();
        // Only the minute is padded, to two digits: 7 March, 9:05 reads "3/7 9:05".
        tags << QStringLiteral("Last: %1/%2 %3:%4")
                    .arg(at.date().month())
                    .arg(at.date().day())
                    .arg(at.time().hour())
                    .arg(at.time().minute(), 2, 10, QChar(u'0'));
    }
    // A missing count and a count of zero both give no tag.
    if (folder.processedCount.value_or(0) > 0) tags << QStringLiteral("%1 files").arg(*folder.processedCount);
    return tags;
}

QString watchfolderRemovalText(const WatchfolderConfig& folder, const PipelineChoices& pipelines) {
    QStringList lines{QStringLiteral("This watchfolder will stop running:"), QStringLiteral("Source: ") + folder.sourcePath};
    // Three cases are told apart: no pipeline set, a known name, and an id whose template is gone,
    // which is shown by its number.
    if (!folder.pipelineTemplateId) {
        lines << QStringLiteral("Pipeline: None (auto-rename only)");
    } else if (const auto name = pipelineNameOf(pipelines, *folder.pipelineTemplateId)) {
        lines << QStringLiteral("Pipeline: ") + *name;
    } else {
        lines << QStringLiteral("Pipeline: (deleted template #%1)").arg(*folder.pipelineTemplateId);
    }
    if (folder.destinationRootPath && !folder.destinationRootPath->isEmpty())
        lines << QStringLiteral("Destination: ") + *folder.destinationRootPath;
    lines << QStringLiteral("Files already inside the source folder will not be touched.");
    return lines.join(u'\n');
}

}  // namespace vlx
