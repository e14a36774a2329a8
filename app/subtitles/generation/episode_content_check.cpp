/*
 * Compares a generated subtitle with the episode list of the season its video is filed under and
 * records a mismatch on the library row. checkEpisodeContent passes through a chain of early
 * returns, since each step needs the answer of the one before, and uses episodeMismatchMessage for
 * the note it stores. The event is fired last, after the row has been saved.
 */
#include "app/subtitles/generation/episode_content_check.h"

#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/library_episodes.h"

#include <cmath>

namespace vlx {
namespace {

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString episodeMismatchMessage(const EpisodeVerificationResult& verdict) {
    // Rounded to the nearest whole percent: 0.876 gives 88.
    const auto pct = static_cast<int>(std::lround(verdict.confidence * 100));
    if (!verdict.detectedEpisode) {
        return QStringLiteral("Subtitle content does not match the filed episode (%1%). Verify the file.").arg(pct);
    }
    // The claimed season stands in when the verdict names an episode but no season; season 1,
    // episode 5 reads S01E05.
    return QStringLiteral("Subtitle content matches S%1E%2 (%3%), not the episode it is filed as. Verify the file.")
        .arg(twoDigits(verdict.detectedSeason.value_or(verdict.claimedSeason)), twoDigits(*verdict.detectedEpisode))
        .arg(pct);
}

void checkEpisodeContent(LibraryDatabase& database, const QString& srtText, const QString& videoPath,
                         const EpisodeContentCheck& check) {
    if (!check.episodeLists) return;
    auto row = database.run([&](DbSession& session) { return libraryEpisodeByPath(session, videoPath); });
    // The outer check is for a failed read, the inner one for a path that belongs to no library
    // episode.
    if (!row || !*row) return;
    LibraryEpisode episode = **row;
    // Show name, season and number are all dereferenced below, so a row lacking one ends the
    // check.
    if (!episode.showName || episode.showName->isEmpty() || !episode.season || !episode.episode) return;
    const std::optional<std::vector<Json>> episodes = check.episodeLists(*episode.showName, *episode.season);
    if (!episodes || episodes->empty()) return;
    const EpisodeVerificationResult verdict = verifyGeneratedSubtitle(
        static_cast<int>(*episode.episode), static_cast<int>(*episode.season), *episodes, *episode.showName, srtText);
    if (!verdict.mismatch) return;
    episode.matchStatus = QStringLiteral("Mismatch");
    episode.matchNotes = episodeMismatchMessage(verdict);
    if (auto saved = saveLibraryEpisode(database, episode); !saved) {
        qWarning().noquote() << QStringLiteral("[subtitle-queue] the mismatch of %1 was not kept: %2")
                                    .arg(videoPath, saved.error().message);
        // No event for a mismatch that was not stored, so rules never act on a status the library
        // does not show.
        return;
    }
    if (!check.fireEvent) return;
    std::map<std::string, Json> facts{{"track.video_path", videoPath.toStdString()},
                                      {"episode.show_name", episode.showName->toStdString()},
                                      {"episode.claimed_season", *episode.season},
                                      {"episode.claimed_episode", *episode.episode},
                                      {"episode.confidence", verdict.confidence}};
    // Present only when another episode was suspected.
    if (verdict.detectedEpisode) facts["episode.suspected_episode"] = *verdict.detectedEpisode;
    check.fireEvent(QStringLiteral("subtitle.episode.mismatch"), facts);
}

}  // namespace vlx
