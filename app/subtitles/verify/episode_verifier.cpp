/*
 * Finds the subtitle dialogue of a video on disk and passes it to the keyword check.
 * verifyLibraryEpisode loads the row, asks the episode list source for the season and calls
 * verifyEpisodeFile, which reads dialogue through readVerifierSubtitleText and ends in
 * verifyByKeywords or noDataVerification. The embedded stream is tried before the sidecars.
 * Database and sidecar read errors travel up as errors, whereas a failed FFmpeg run only moves the
 * search on to the sidecars.
 */
#include "app/subtitles/verify/episode_verifier.h"

#include "app/core/file_name_split.h"
#include "app/core/process_runner.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/identify/content_analysis/analysis_tools.h"
#include "app/identify/content_analysis/subtitle_analyzer.h"
#include "app/identify/metadata/missing_episode_texts.h"
#include "app/identify/metadata/server_episode_lists.h"
#include "app/subtitles/files/subtitle_file_text.h"

#include <QFileInfo>

namespace vlx {
namespace {

// "0:s:0" selects the first subtitle stream of the first input, and "pipe:1" sends the result to
// standard output, so no temporary file is needed. The format is named because a pipe has no file
// extension to derive it from.
QStringList embeddedSubtitleArguments(const QString& videoPath) {
    return ffmpegArgumentsFor(videoPath, {},
                              {QStringLiteral("-map"), QStringLiteral("0:s:0"), QStringLiteral("-f"),
                               QStringLiteral("srt"), QStringLiteral("pipe:1")});
}

// The SRT text of the first embedded subtitle stream, when FFmpeg gives one.
std::optional<QString> embeddedSubtitleSrt(const QString& videoPath, const VerifierTools& tools, QStringList& log) {
    // Without FFmpeg the sidecars are still tried, and no log line is written.
    const std::optional<QString> ffmpeg = tools.ffmpeg.ffmpegPath();
    if (!ffmpeg) return std::nullopt;
    ProcessRequest request(*ffmpeg, embeddedSubtitleArguments(videoPath), tools.extractionTimeLimit);
    request.tracked = true;
    const ProcessResult run = ProcessRunner().run(request);
    if (run.status != ProcessStatus::Finished) {
        log << QStringLiteral("[Verifier] Embedded subtitle extraction error: ") + run.errorMessage;
        return std::nullopt;
    }
    const QString output = QString::fromLocal8Bit(run.standardOutput);
    // A video with no subtitle stream ends here, because FFmpeg fails when the mapped stream does
    // not exist. That is an ordinary case, so it is not logged as an error.
    if (run.exitCode != 0 || output.trimmed().isEmpty()) return std::nullopt;
    return output;
}

// Joined instead of filled in with arg(), so a path that contains "%1" stays intact.
QString claimedLine(const QString& videoPath, int season, int episode) {
    return QStringLiteral("[Verifier] ") + videoPath + QStringLiteral(" → claimed ") +
           episodeCode(season, episode);
}

// The spoken lines of a sidecar. An ASS or SSA file's header, style names
// and event fields would otherwise count as dialogue ("style", "layer",
// "format" inside any synopsis word), so only its events' text is read.
QString sidecarDialogue(const QString& path, const QString& text) {
    const QString extension = pathExtensionOf(path).toLower();
    if (extension != QLatin1String("ass") && extension != QLatin1String("ssa")) return subtitleDialogueText(text);
    QString dialogue;
    for (const SubtitleCue& cue : parseAssCues(text)) {
        const QString line = cue.text.trimmed();
        // The trailing space separates cues. Without it, "the end" followed by "less talk" would
        // read "endless" and match a keyword nobody spoke.
        if (!line.isEmpty()) dialogue += line + QLatin1Char(' ');
    }
    // keywordScore looks for lower-case words with a case-sensitive search.
    return dialogue.toLower();
}

// A source that gives no list is treated like one that gives an empty list; both end in the "no
// episode list" result.
std::vector<Json> episodeListOf(const std::optional<std::vector<Json>>& list) {
    return list.value_or(std::vector<Json>{});
}

}  // namespace

EpisodeListSource episodeListsFrom(const MetadataSource& servers) {
    return [&servers](const QString& showName, std::optional<int> season) -> std::optional<std::vector<Json>> {
        const auto entries = servers.fetchEpisodeList(showName, season);
        if (!entries) return std::nullopt;
        std::vector<Json> list;
        list.reserve(entries->size());
        for (const ServerEpisodeEntry& entry : *entries) {
            // These keys have to stay the ones the keyword scoring expects of an entry.
            list.push_back(Json{{"episode_number", entry.episodeNumber},
                                {"name", entry.name.toStdString()},
                                {"overview", entry.overview.toStdString()}});
        }
        return list;
    };
}

// For "/tv/Show.S01E02.mkv" the first two candidates are "/tv/Show.S01E02.srt" and
// "/tv/Show.S01E02.en.srt". Both names are tried for one extension before the next, so an
// ".en.srt" file is preferred to an ".ass" file.
QStringList verifierSidecarCandidates(const QString& videoPath) {
    const QFileInfo video(videoPath);
    const QString name = video.fileName();
    // A name without an extension keeps all of it: the candidates must never
    // be the video itself.
    const QString stem = video.dir().filePath(fileStemOf(name));
    QStringList candidates;
    for (const char* extension : {".srt", ".ass", ".ssa"}) {
        candidates << stem + QLatin1String(extension) << stem + QStringLiteral(".en") + QLatin1String(extension);
    }
    return candidates;
}

// The first source found settles the result. Embedded output that is not blank ends the search
// even if no dialogue remains after extraction, and the sidecars are then not looked at.
Result<std::optional<QString>> readVerifierSubtitleText(const QString& videoPath, const VerifierTools& tools,
                                                        QStringList& log) {
    if (const auto srt = embeddedSubtitleSrt(videoPath, tools, log)) {
        log << QStringLiteral("[Verifier] Using embedded subtitle stream.");
        return std::optional<QString>(subtitleDialogueText(*srt));
    }
    for (const QString& candidate : verifierSidecarCandidates(videoPath)) {
        if (!QFileInfo(candidate).isFile()) continue;
        log << QStringLiteral("[Verifier] Using sidecar subtitle: ") + candidate;
        const Result<DecodedSubtitleText> read = readSubtitleFile(candidate);
        // An unreadable sidecar stops the search with its error; later candidates are not tried in
        // its place.
        if (!read) return tl::make_unexpected(read.error());
        return std::optional<QString>(sidecarDialogue(candidate, read->text));
    }
    return std::optional<QString>();
}

Result<EpisodeVerificationResult> verifyEpisodeFile(int claimedEpisode, int claimedSeason,
                                                    const std::vector<Json>& episodes, const QString& videoPath,
                                                    const VerifierTools& tools) {
    QStringList log{claimedLine(videoPath, claimedSeason, claimedEpisode)};
    // Tested first because extraction may run FFmpeg for as long as its time limit, and without a
    // list there is nothing to compare the text with.
    if (episodes.empty()) return noDataVerification(claimedEpisode, claimedSeason, log, kNoEpisodeListReason);
    const Result<std::optional<QString>> read = readVerifierSubtitleText(videoPath, tools, log);
    if (!read) return tl::make_unexpected(read.error());
    const std::optional<QString>& dialogue = *read;
    // No subtitle at all and a subtitle with blank dialogue get the same reason.
    if (dialogue && !dialogue->trimmed().isEmpty())
        return verifyByKeywords(claimedEpisode, claimedSeason, episodes, *dialogue, log);
    return noDataVerification(claimedEpisode, claimedSeason, log, kNoSubtitleTextReason);
}

Result<std::optional<EpisodeVerificationResult>> verifyLibraryEpisode(LibraryDatabase& database, qint64 episodeId,
                                                                      const EpisodeListSource& episodeLists,
                                                                      const VerifierTools& tools) {
    // Only the query runs inside the callback. The rows are returned from it, so the server
    // request and the FFmpeg run take place after the database call has finished.
    auto rows = database.run([&](DbSession& session) {
        return session.select<LibraryEpisodes>("SELECT * FROM library_episodes WHERE id = ?", {SqlValue(episodeId)});
    });
    if (!rows) return tl::make_unexpected(rows.error().message);
    // An unknown id is a successful result holding nothing, which callers must tell apart from an
    // error.
    if (rows->empty()) return std::optional<EpisodeVerificationResult>{};
    const LibraryEpisode& row = rows->front();
    std::vector<Json> episodes;
    // An empty std::function throws when called, so the source itself is tested too. If a
    // condition fails, the list stays empty and the check reports no data.
    if (row.showName && !row.showName->isEmpty() && episodeLists) {
        // A missing season is passed to the source as missing, although the claimed season below
        // falls back to 1.
        std::optional<int> season;
        if (row.season) season = static_cast<int>(*row.season);
        episodes = episodeListOf(episodeLists(*row.showName, season));
    }
    auto verified = verifyEpisodeFile(static_cast<int>(row.episode.value_or(1)),
                                      static_cast<int>(row.season.value_or(1)), episodes, row.filePath, tools);
    if (!verified) return tl::make_unexpected(verified.error());
    return std::optional<EpisodeVerificationResult>(std::move(*verified));
}

}  // namespace vlx
