/*
 * Reads season and episode out of a file's content when the earlier passes left a TV item
 * undecided. The phase loads the settings and rules once, selects the items, has their episode
 * lists fetched in one batch and hands them one by one to the step. The step fetches the episode
 * list, runs the analyzer and passes an accepted result on to be laid over a copy of the item and
 * saved. The on-demand analysis shares the fetch, the request and the acceptance test but stops
 * before any write. An empty episode list means "do not analyse" on both paths.
 */
#include "app/yard/enrichment/content_analysis_phase.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/naming/assist/llm/agent_ai_settings.h"
#include "app/naming/chosen_names.h"
#include "app/naming/folder_layouts.h"
#include "app/naming/media_file_name.h"
#include "app/naming/proposed_names.h"
#include "app/yard/media_item_status.h"
#include "app/yard/yard_selections.h"

#include <QDebug>
#include <QRegularExpression>

#include <set>

namespace vlx {
namespace {

// An item without a season counts as season 1 in the batch fetch, the single fetch, the request
// and the file name alike, so all of them ask about the same season. The item's own field stays
// empty.
int seasonOrFirst(const MediaItem& item) {
    return static_cast<int>(item.season.value_or(1));
}

// Empty stays empty instead of turning into 0, so the name builder can tell a missing episode from
// a numbered one.
std::optional<int> narrow(const std::optional<qint64>& value) {
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

// The pattern must hold its number in capture group 1; the first match in the text decides.
// Nothing comes back when the pattern does not match or the digits do not convert, and the caller
// then keeps its default.
std::optional<double> numberAfter(const QString& text, const QRegularExpression& pattern) {
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Without settings or a stored text this yields an empty string, which the rule parser turns into
// the default rules: minimum 0.4, any source.
QString instructionsOf(const EnrichmentParts& parts) {
    if (!parts.settings) return {};
    return parts.settings->getString(QString::fromLatin1(kAgentInstructionsKey)).value_or(QString());
}

// A value of nothing but blanks counts as not set, so a cleared text field does not end up as a
// program path.
std::optional<QString> optionalSetting(const SettingsStore& settings, const char* key) {
    auto value = settings.getString(QString::fromLatin1(key));
    if (value && value->trimmed().isEmpty()) value.reset();
    return value;
}

// The file name's own reading decides unless it left the episode open.
bool fileNameLeavesEpisodeOpen(const MediaItem& item, const ContentAnalysisResult& result) {
    // The name is parsed afresh because the item's fields may already hold values that did not
    // come from the file name.
    const ParsedContext parsed = parseMediaName(item.fileName, item.originalPath);
    if (!parsed.tv.season || !parsed.tv.episode) return true;
    if (parsed.tv.seasonInferred) return true;
    // Even a firmly named file counts as open when the result agrees with the item. With S02E05 in
    // the name and on the item, a result of S2E5 goes the applying way, while S2E6, or episode 5
    // without a season, leaves the item's values alone.
    return item.episode == result.episode && item.season == result.season;
}

// Without a first candidate the item keeps the name and destination it had, although its season,
// episode and status have already changed.
void proposeFromFirstCandidate(const EnrichmentParts& parts, MediaItem& item) {
    const QString show = firstCandidateName(item.candidatesJson);
    if (show.isEmpty()) return;
    const NamingSettingsSnapshot settings =
        parts.settings ? currentNamingSettings(*parts.settings) : NamingSettingsSnapshot{};
    MediaFileNameInput input;
    input.title = show;
    input.season = seasonOrFirst(item);
    input.episode = narrow(item.episode);
    input.episodeEnd = narrow(item.episodeEnd);
    input.episodeTitle = item.episodeTitle;
    input.extension = item.extension;
    input.part = narrow(item.part);
    input.format = settings.format;
    input.platform = settings.platform;
    input.kind = MediaKind::TV;
    input.wordCapitalization = settings.wordCapitalization;
    item.newName = buildMediaFileName(input);
    // The folder gets a season only when the item has one; the fallback to season 1 applies to the
    // file name alone.
    item.destinationPath = layoutFolderName(show, settings.format, settings.organiseKey, narrow(item.season));
    // The user's chosen names are laid over the finished proposal, so they have to come last. When
    // they cannot be read, the name built from the candidate stands.
    if (const auto chosen = readChosenNames(*parts.database, QStringLiteral("Content analysis"))) {
        ProposeOptions options = proposeOptionsOf(settings);
        options.multiEpisodeTitleMode = QStringLiteral("first");
        proposeItemName(item, chosen, options, true);
    }
}

// Missing id, look-ups switched off, no client and a failed fetch all give the same empty list, so
// callers need just one test. The fetch error itself is dropped here.
std::vector<SeasonEpisodeRecord> seasonEpisodes(const EnrichmentParts& parts, const MediaItem& item) {
    const bool useTvdb = parts.settings && currentNamingSettings(*parts.settings).useTvdb;
    if (!item.tvdbId || !useTvdb || !parts.client) return {};
    auto episodes = parts.client->seasonEpisodes(*item.tvdbId, seasonOrFirst(item));
    return episodes ? std::move(*episodes) : std::vector<SeasonEpisodeRecord>{};
}

// The set folds items of one show and season into one request: id 70 with season 1, id 70 without
// a season and id 70 with season 2 make two pairs, (70, 1) and (70, 2). A failure is only logged,
// since each item asks the client for its list again.
void prefetchSeasons(const EnrichmentParts& parts, const std::vector<MediaItem>& items) {
    std::set<std::pair<qint64, int>> distinct;
    for (const MediaItem& item : items) {
        if (item.tvdbId) distinct.emplace(*item.tvdbId, seasonOrFirst(item));
    }
    if (distinct.empty() || !parts.client) return;
    const std::vector<std::pair<qint64, int>> pairs(distinct.begin(), distinct.end());
    const auto fetched = parts.client->seasonEpisodeLists(pairs);
    if (!fetched) {
        qWarning().noquote() << u"Batch pre-fetch failed (items will fetch individually): " + fetched.error().text;
    }
}

}  // namespace

// The fallbacks are the struct's own defaults, so a key that was never stored leaves its field as
// the struct declares it.
ContentAnalysisSettings loadContentAnalysisSettings(const SettingsStore& settings) {
    ContentAnalysisSettings read;
    auto flag = [&settings](const char* key, bool fallback) {
        return settings.getBool(QString::fromLatin1(key)).value_or(fallback);
    };
    read.subtitleEnabled = flag("content_analysis_subtitle", read.subtitleEnabled);
    read.frameEnabled = flag("content_analysis_frame", read.frameEnabled);
    read.audioEnabled = flag("content_analysis_audio", read.audioEnabled);
    read.autoFallback = flag("content_analysis_auto_fallback", read.autoFallback);
    read.ocrProgramPath = optionalSetting(settings, "content_analysis_tesseract_path");
    read.speechProgramPath = optionalSetting(settings, "content_analysis_whisper_path");
    read.speechModelPath = optionalSetting(settings, "content_analysis_whisper_model");
    const qint64 seconds = settings.getInt(QStringLiteral("content_analysis_max_time")).value_or(read.maxTimeSeconds);
    // The limit is 1 to 86400 seconds. A value outside it, such as 0 or 90000, is ignored and not
    // clamped, and the test comes before the cast so that a huge stored number cannot wrap into a
    // plausible int.
    if (seconds > 0 && seconds <= 24 * 3600) read.maxTimeSeconds = static_cast<int>(seconds);
    return read;
}

// "confidence > 0.5" and "confidence >= 0.5" both yield 0.5, and the acceptance test lets a
// confidence of exactly 0.5 through for either. The plain form needs the sign; with "min" before
// it the sign may be missing.
ContentAnalysisRules parseContentAnalysisRules(const QString& instructions) {
    static const QRegularExpression confidence(QStringLiteral(R"(confidence\s*[>=]+\s*(\d+(?:\.\d+)?|\.\d+))"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression minimum(
        QStringLiteral(R"(min(?:imum)?\s*confidence\s*[>=:]*\s*(\d+(?:\.\d+)?|\.\d+))"),
        QRegularExpression::CaseInsensitiveOption);
    ContentAnalysisRules rules;
    // The order gives the "min" form its precedence: "confidence >= 0.5, min confidence 0.3"
    // yields 0.3. Asked the other way round, the plain pattern would match first and yield 0.5.
    if (const auto value = numberAfter(instructions, minimum)) {
        rules.minimumConfidence = *value;
    } else if (const auto atLeast = numberAfter(instructions, confidence)) {
        rules.minimumConfidence = *atLeast;
    }
    const QString text = instructions.toLower();
    rules.subtitleOnly =
        text.contains(QLatin1String("only subtitle")) || text.contains(QLatin1String("subtitle only")) ||
        (text.contains(QLatin1String("prefer subtitle")) && text.contains(QLatin1String("only")));
    return rules;
}

// The test against 0 stands apart from the minimum because instructions can set the minimum to 0,
// and a result with confidence 0 is refused even then. With the default of 0.4, 0.4 passes and
// 0.39 does not.
bool acceptContentAnalysisResult(const ContentAnalysisResult& result, const ContentAnalysisRules& rules) {
    if (!result.episode || result.confidence <= 0.0 || result.confidence < rules.minimumConfidence) return false;
    return !rules.subtitleOnly || result.source.contains(QLatin1String("subtitle"), Qt::CaseInsensitive);
}

// The item is changed before it is saved, so after an error it holds values the database does not
// have. A caller that must keep the old state passes a copy, as the step does.
Result<void> applyContentAnalysisMatch(const EnrichmentParts& parts, MediaItem& item,
                                                      const ContentAnalysisResult& result) {
    if (!result.episode) return {};
    const QString trail = QStringLiteral("\n--- CONTENT ANALYSIS ---\n") + result.debugLog;
    if (fileNameLeavesEpisodeOpen(item, result)) {
        // A result that names only an episode keeps the item's season.
        const std::optional<qint64> season = result.season ? std::optional<qint64>(*result.season) : item.season;
        // The comparison has to run before the new values are assigned. An item at S1E3 to 4 that
        // becomes S1E5 loses its title and range end; one confirmed as S1E3 keeps both.
        if (season != item.season || result.episode != item.episode) {
            // The title and range belonged to the episode the item named before.
            item.episodeTitle.reset();
            item.episodeEnd.reset();
        }
        item.season = season;
        item.episode = *result.episode;
        item.status = statusForProposedMatch(false);
        item.matchDebugLog = item.matchDebugLog.value_or(QString()) + trail;
        proposeFromFirstCandidate(parts, item);
    } else {
        auto text = [](const auto& n) { return n ? QString::number(*n) : QStringLiteral("null"); };
        item.matchDebugLog = item.matchDebugLog.value_or(QString()) + trail +
                             QStringLiteral(
                                 "\n[ContentAnalysis] Result (S%1E%2) differs from parsed S/E (S%3E%4) — "
                                 "keeping parsed values since S/E was explicit in filename.")
                                 .arg(text(result.season), text(result.episode), text(item.season), text(item.episode));
    }
    // Both branches are saved: when the parsed values win, the row still gains the trail that
    // explains why.
    auto saved = saveMediaItem(*parts.database, item);
    if (!saved) return tl::make_unexpected(saved.error().message);
    return {};
}

// Exceptions end here in the log, so one unreadable file does not end the phase for the items
// after it.
void runContentAnalysisStep(const EnrichmentParts& parts, MediaItem& item, const ContentAnalysisSettings& settings,
                            const ContentAnalysisRules& rules) {
    const auto& progress = parts.progress;
    if (progress.beginItem) progress.beginItem(item.id, item.fileName, QStringLiteral("Content analysis..."));
    try {
        std::optional<ContentAnalysisResult> result;
        const std::vector<SeasonEpisodeRecord> episodes = seasonEpisodes(parts, item);
        if (!episodes.empty() && parts.analyzeContent) {
            ContentAnalysisRequest request{item.originalPath, settings, episodes, seasonOrFirst(item), {}};
            if (progress.beginItem) {
                request.progress = [begin = progress.beginItem, id = item.id,
                                    name = item.fileName](const QString& stage) { begin(id, name, stage); };
            }
            result = parts.analyzeContent(request);
        }
        if (result && acceptContentAnalysisResult(*result, rules)) {
            // The work is done on a copy that replaces the item only after the save succeeded,
            // which keeps the item unchanged when the save fails.
            MediaItem changed = item;
            auto applied = applyContentAnalysisMatch(parts, changed, *result);
            // Thrown so that a failed save reaches the same log line as a failing analyzer.
            if (!applied) throw std::runtime_error(applied.error().toStdString());
            item = changed;
        }
    } catch (const std::exception& failure) {
        qWarning().noquote() << u"[Phase3] Content analysis error for " + item.fileName + u": " +
                                    QString::fromUtf8(failure.what());
    }
    // Placed after the catch so that the progress entry is closed on success and failure alike.
    if (progress.finishItem) progress.finishItem(item.id);
}

// An error means the row could not be read or an exception came up; an empty optional means there
// was nothing to analyse or nothing acceptable.
Result<std::optional<ContentAnalysisResult>> analyzeItemContent(const EnrichmentParts& parts,
                                                                               qint64 id) {
    auto row = parts.database->run([id](DbSession& session) { return selectById<MediaItems>(session, id); });
    if (!row) return tl::make_unexpected(row.error().message);
    // The automatic fallback switch is not consulted here; it governs the phase alone.
    if (!*row || !parts.settings || !parts.analyzeContent) return std::optional<ContentAnalysisResult>();
    const MediaItem& item = **row;
    try {
        const std::vector<SeasonEpisodeRecord> episodes = seasonEpisodes(parts, item);
        if (episodes.empty()) return std::optional<ContentAnalysisResult>();
        const ContentAnalysisRequest request{
            item.originalPath, loadContentAnalysisSettings(*parts.settings), episodes, seasonOrFirst(item), {}};
        const std::optional<ContentAnalysisResult> result = parts.analyzeContent(request);
        if (!result || !acceptContentAnalysisResult(*result, parseContentAnalysisRules(instructionsOf(parts)))) {
            return std::optional<ContentAnalysisResult>();
        }
        return result;
    } catch (const std::exception& failure) {
        return tl::make_unexpected(QString::fromUtf8(failure.what()));
    }
}

Result<void> runContentAnalysisPhase(const EnrichmentParts& parts, const QSet<qint64>& taken,
                                                    const std::atomic_bool& stop) {
    if (!parts.settings || taken.isEmpty()) return {};
    const ContentAnalysisSettings settings = loadContentAnalysisSettings(*parts.settings);
    if (!settings.autoFallback || !settings.anyAnalyzerOn()) return {};

    // The rows are read again after the passes, so the status and identifiers saved by then
    // decide, not those at the time an item was claimed.
    auto rows = parts.database->run([ids = QList<qint64>(taken.begin(), taken.end())](DbSession& session) {
        return tvYardItemsToLookUp(session, ids);
    });
    if (!rows) return tl::make_unexpected(rows.error().message);
    std::erase_if(*rows, [](const MediaItem& item) { return !hasIdentifier(item); });
    if (rows->empty()) return {};

    if (currentNamingSettings(*parts.settings).useTvdb) prefetchSeasons(parts, *rows);
    const ContentAnalysisRules rules = parseContentAnalysisRules(instructionsOf(parts));
    for (MediaItem& item : *rows) {
        // A stop takes effect between items and still returns success; the caller looks at the
        // flag itself.
        if (stop.load()) break;
        runContentAnalysisStep(parts, item, settings, rules);
    }
    return {};
}

}  // namespace vlx
