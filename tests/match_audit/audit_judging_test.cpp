// How the audit judges one server item, samples seasons and skips what did
// not change.

#include "app/match_audit/audit_judging.h"
#include "app/match_audit/server_audit_pass.h"

#include <gtest/gtest.h>

namespace vlx::match_audit {
namespace {

using servers::ServerMediaItem;
using Kind = FileIdentification::Kind;

// Leaves every database id empty, so each test sets just the ids it is about. The title is that of
// the episode and the show's name is held apart from it. The guid is built from show, season and
// episode, such as Lost-1-5.
ServerMediaItem episodeItem(const QString& path, const QString& show, int season, int episode) {
    ServerMediaItem item;
    item.filePath = path;
    item.type = QStringLiteral("TV");
    item.title = QStringLiteral("Episode %1").arg(episode);
    item.showName = show;
    item.season = season;
    item.episode = episode;
    item.serverType = QStringLiteral("plex");
    item.serverGuid = QStringLiteral("%1-%2-%3").arg(show).arg(season).arg(episode);
    return item;
}

// The guid is the title itself, which lets the test of unchanged items use plain titles as its
// cache keys.
ServerMediaItem filmItem(const QString& path, const QString& title) {
    ServerMediaItem item;
    item.filePath = path;
    item.type = QStringLiteral("Movie");
    item.title = title;
    item.serverType = QStringLiteral("jellyfin");
    item.serverGuid = title;
    return item;
}

// One row of the judging table. An empty kind means that no finding is expected, and the fields
// after it are then not looked at. The two ids at the end are those the finding should carry for
// the file's side.
struct JudgeCase {
    const char* name;
    ServerMediaItem item;
    std::optional<FileIdentification> identification;
    std::optional<MatchIssueKind> kind;
    QString notes;
    std::optional<qint64> localTvdbId;
    std::optional<qint64> localTmdbId;
};

// Three server items are paired with identifications that differ in id and in certainty, the
// number before the kind. A certainty of 95 is enough to accuse the server of a wrong match, while
// 89 is not, so the limit lies between them.
std::vector<JudgeCase> judgeCases() {
    auto shield = episodeItem(QStringLiteral("/tv/Lost/Season 1/Lost.S01E05.mkv"), QStringLiteral("Lost"), 1, 5);
    shield.tvdbId = 700001;  // the episode's own id
    // The id that is compared for an episode. It equals the id of lostSeries below, so that pair
    // yields no finding although the names are Lost and Breaking Bad: equal ids outweigh titles.
    shield.showTvdbId = 81189;
    auto noIds = episodeItem(QStringLiteral("/tv/Dark/Dark.S01E01.mkv"), QStringLiteral("Dark"), 1, 1);
    auto film = filmItem(QStringLiteral("/films/Heat.1995.mkv"), QStringLiteral("Ronin"));
    // The server has an id for this film but the file name says another one. That is a wrong match
    // when the identification brings an id of its own, and a matter for a manual look when it does
    // not.
    film.tmdbId = 5511;
    const FileIdentification lostSeries{QStringLiteral("Breaking Bad"), {}, 81189, std::nullopt, 100, Kind::tv};
    const FileIdentification otherSeries{QStringLiteral("Breaking Bad"), {}, 80379, std::nullopt, 95, Kind::tv};
    const FileIdentification darkSure{QStringLiteral("Dark"), {}, 334824, std::nullopt, 100, Kind::tv};
    // Paired with shield it differs in both name and id and still yields nothing, because an
    // unsure reading of the file name is not held against a server that has an id.
    const FileIdentification darkUnsure{QStringLiteral("Dark"), {}, 334824, std::nullopt, 89, Kind::tv};
    const FileIdentification darkNoId{QStringLiteral("Dark"), {}, std::nullopt, std::nullopt, 100, Kind::tv};
    const FileIdentification heat{QStringLiteral("Heat"), {}, std::nullopt, 949, 100, Kind::movie};
    const FileIdentification heatNoId{QStringLiteral("Heat"), {}, std::nullopt, std::nullopt, 100, Kind::movie};
    // Shared by two rows: an unsure identification is worded just like none at all when the server
    // has no id. The id 334824 of the unsure one is not passed on either, as those rows expect
    // empty local ids.
    const QString unidentified =
        QStringLiteral("No match on the server, and the file name could not be identified automatically.");
    return {
        {"sameShowIdDespiteTitles", shield, lostSeries, std::nullopt, {}, {}, {}},
        {"otherShowId",
         shield,
         otherSeries,
         MatchIssueKind::wrongMatch,
         QStringLiteral("Server matched \"Lost\" but the file name looks like \"Breaking Bad\" (TVDB 80379)."),
         80379,
         {}},
        {"unsureWithServerId", shield, darkUnsure, std::nullopt, {}, {}, {}},
        {"wrongFilm",
         film,
         heat,
         MatchIssueKind::wrongMatch,
         QStringLiteral("Server matched \"Ronin\" but the file name looks like \"Heat\" (TMDB 949)."),
         {},
         949},
        {"wrongFilmWithoutId",
         film,
         heatNoId,
         MatchIssueKind::noMatchManual,
         QStringLiteral("Likely wrong match: server \"Ronin\" vs file name \"Heat\". Review on the server manually."),
         {},
         {}},
        {"noServerIdSure",
         noIds,
         darkSure,
         MatchIssueKind::noMatch,
         QStringLiteral("No id on the server; the file name identifies this as \"Dark\" (TVDB 334824)."),
         334824,
         {}},
        {"noServerIdUnsure", noIds, darkUnsure, MatchIssueKind::noMatchManual, unidentified, {}, {}},
        {"noServerIdNothingKnown", noIds, std::nullopt, MatchIssueKind::noMatchManual, unidentified, {}, {}},
        {"noServerIdNoIdentifiedId",
         noIds,
         darkNoId,
         MatchIssueKind::noMatchManual,
         QStringLiteral("The file name looks like \"Dark\", but it needs a manual match on the server."),
         {},
         {}},
    };
}

// Runs the table through judgeServerMatch and compares the finding field by field.
TEST(AuditJudging, JudgesEachCombinationOfServerIdAndIdentification) {
    for (const JudgeCase& c : judgeCases()) {
        SCOPED_TRACE(c.name);
        const auto finding = judgeServerMatch(c.item, c.identification);
        // Both sides must agree on whether there is a finding before it is dereferenced below. The
        // case name in the trace tells which row stopped the test.
        ASSERT_EQ(finding.has_value(), c.kind.has_value());
        if (!finding) continue;
        EXPECT_EQ(finding->issueType, c.kind);
        EXPECT_EQ(finding->notes, c.notes);
        EXPECT_EQ(finding->localTvdbId, c.localTvdbId);
        EXPECT_EQ(finding->localTmdbId, c.localTmdbId);
        // The identified name is passed on whatever its certainty. For noServerIdUnsure the title
        // is Dark although the local id stays empty.
        EXPECT_EQ(finding->localTitle, c.identification ? std::optional(c.identification->name) : std::nullopt);
        // An episode's finding holds its show's ids, never the episode's own.
        const bool tv = c.item.type == u"TV";
        // For shield this expects 81189 and not 700001. A film has no show, so its own ids are
        // taken: 5511 for the TMDB id of Ronin.
        EXPECT_EQ(finding->serverTvdbId, tv ? c.item.showTvdbId : c.item.tvdbId);
        EXPECT_EQ(finding->serverTmdbId, tv ? c.item.showTmdbId : c.item.tmdbId);
        EXPECT_EQ(finding->localSeason, finding->serverSeason);
        EXPECT_EQ(finding->filePath, *c.item.filePath);
    }
}

TEST(AuditJudging, AnEpisodeIsJudgedByItsShowIdsNeverItsOwn) {
    // The episode's own TVDB id equals the identified series id by chance;
    // the show's id says another series.
    auto item = episodeItem(QStringLiteral("/tv/Dark/Dark.S01E02.mkv"), QStringLiteral("Dark"), 1, 2);
    // A trap: comparing the episode's own id with the series id 334824 would wrongly report
    // agreement.
    item.tvdbId = 334824;
    item.showTvdbId = 999;
    const FileIdentification dark{QStringLiteral("Dark"), {}, 334824, std::nullopt, 100, Kind::tv};
    EXPECT_FALSE(identificationAgrees(item, dark));
    // Without show-level ids (Jellyfin, Emby) the titles decide.
    item.showTvdbId.reset();
    // The own id now differs from the series id, and the result must still be agreement through
    // the equal titles. So the episode's id is left out even when there is no show id to use.
    item.tvdbId = 5;
    EXPECT_TRUE(identificationAgrees(item, dark));
    item.showName = QStringLiteral("Lost");
    EXPECT_FALSE(identificationAgrees(item, dark));
    // Another name of the series can match as well. Lost equals the alias Lost (2004), so the year
    // in brackets does not count, and the id 1 has nothing on the server's side to be compared
    // with.
    const FileIdentification aliased{
        QStringLiteral("Dark"), {QStringLiteral("Lost (2004)")}, 1, std::nullopt, 100, Kind::tv};
    EXPECT_TRUE(identificationAgrees(item, aliased));
}

// Covers the two checks that work from the file name: whether the server's title fits it, and the
// key under which look-ups are shared.
TEST(AuditJudging, TitleKeysAndLookUpKeysComeFromTheFileName) {
    auto shield = episodeItem(QStringLiteral("/tv/Agents of SHIELD/Agents.of.SHIELD.S01E01.mkv"),
                              QStringLiteral("Marvel's Agents of S.H.I.E.L.D."), 1, 1);
    // The server's title has dots in the last word and an extra word in front, and still counts as
    // agreeing with Agents.of.SHIELD.
    EXPECT_TRUE(serverTitleAgreesWithFileName(shield));
    // The key is taken from the file name, not from the server's title, so the leading Marvel's is
    // absent. The prefix keeps a show and a film of the same name apart.
    EXPECT_EQ(lookupKey(shield), QStringLiteral("tv|agents of shield"));
    auto other = shield;
    other.showName = QStringLiteral("Lost");
    EXPECT_FALSE(serverTitleAgreesWithFileName(other));
    auto film = filmItem(QStringLiteral("/films/Heat (1995)/Heat.1995.1080p.mkv"), QStringLiteral("Heat"));
    // The year and the resolution are cut from the name, so other releases of the film with the
    // same title part share this key.
    EXPECT_EQ(lookupKey(film), QStringLiteral("movie|heat"));
    // The optional holds an empty string here and is not itself empty. Such a path must give no
    // key and no agreement, the same as having nothing to read.
    film.filePath = QString();
    EXPECT_EQ(lookupKey(film), std::nullopt);
    EXPECT_FALSE(serverTitleAgreesWithFileName(film));
}

// A season of more than two episodes is cut to its first episode and the one at half its length.
// Five episodes keep the 1st and 3rd (index 5 / 2 = 2), six keep the 1st and 4th (index 6 / 2 =
// 3). A season of two is kept whole.
TEST(AuditJudging, SamplingKeepsFilmsAndTwoEpisodesOfALongSeason) {
    std::vector<ServerMediaItem> items;
    for (int e = 1; e <= 5; ++e)
        items.push_back(episodeItem(QStringLiteral("/tv/A/A.S01E0%1.mkv").arg(e), QStringLiteral("Alpha"), 1, e));
    // Put between the episodes, yet expected first in the result: films are all kept and come
    // before the sampled seasons.
    items.push_back(filmItem(QStringLiteral("/f/Heat.mkv"), QStringLiteral("Heat")));
    // The show's name has a leading space and a small letter here. Its second season is a group of
    // its own, so both episodes stay and follow those of season 1.
    for (int e = 1; e <= 2; ++e)
        items.push_back(episodeItem(QStringLiteral("/tv/A/A.S02E0%1.mkv").arg(e), QStringLiteral(" alpha"), 2, e));
    for (int e = 1; e <= 6; ++e)
        items.push_back(episodeItem(QStringLiteral("/tv/B/B.S01E0%1.mkv").arg(e), QStringLiteral("Beta"), 1, e));

    std::vector<QString> kept;
    for (const ServerMediaItem& item : sampleSeasons(items)) kept.push_back(*item.filePath);
    const std::vector<QString> expected{QStringLiteral("/f/Heat.mkv"),        QStringLiteral("/tv/A/A.S01E01.mkv"),
                                        QStringLiteral("/tv/A/A.S01E03.mkv"), QStringLiteral("/tv/A/A.S02E01.mkv"),
                                        QStringLiteral("/tv/A/A.S02E02.mkv"), QStringLiteral("/tv/B/B.S01E01.mkv"),
                                        QStringLiteral("/tv/B/B.S01E04.mkv")};
    EXPECT_EQ(kept, expected);
}

// An item is dropped when its stored fingerprint is unchanged and it has no open issue. Each of
// the five items differs in one of these points, and just the first meets them all.
TEST(AuditJudging, OnlyUnchangedItemsWithoutAnIssueAreDropped) {
    auto same = filmItem(QStringLiteral("/f/a.mkv"), QStringLiteral("Same"));
    auto changed = filmItem(QStringLiteral("/f/b.mkv"), QStringLiteral("Changed"));
    auto flagged = filmItem(QStringLiteral("/f/c.mkv"), QStringLiteral("Flagged"));
    auto fresh = filmItem(QStringLiteral("/f/d.mkv"), QStringLiteral("Fresh"));
    auto noGuid = filmItem(QStringLiteral("/f/e.mkv"), QStringLiteral("NoGuid"));
    // Without a guid there is no key to find a stored fingerprint by, so the item has to be judged
    // again each time.
    noGuid.serverGuid.reset();
    // Fingerprints are stored by server guid. They are taken before the id of changed is altered
    // below; taken afterwards they would match and that item would be dropped too.
    QHash<QString, QString> cached{{QStringLiteral("Same"), auditFingerprint(same)},
                                   {QStringLiteral("Changed"), auditFingerprint(changed)},
                                   {QStringLiteral("Flagged"), auditFingerprint(flagged)}};
    changed.tmdbId = 12;
    // Starts at an impossible count, so the check below also fails if the function leaves it
    // unset.
    int dropped = -1;
    const auto kept =
        dropUnchangedItems({same, changed, flagged, fresh, noGuid}, cached, {QStringLiteral("Flagged")}, dropped);
    EXPECT_EQ(dropped, 1);
    // Five items less the one dropped. The remaining ones keep their order, which puts Changed at
    // the front.
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept.front().title, QStringLiteral("Changed"));
    // The parts are joined by bars, and a missing id leaves its place empty. That way the same
    // number under another kind of id gives a different fingerprint.
    EXPECT_EQ(auditFingerprint(changed), QStringLiteral("|12|||Changed"));
}

// Four items take three paths: two that need a look-up and share one key, one accepted on its
// title, and one without a path.
TEST(AuditJudging, APassLooksEachKeyUpOnceAndAcceptsAgreeingItemsWithoutALookUp) {
    std::vector<ServerMediaItem> items;
    // The files say Dark and the server says Lost, so neither is accepted on its title. Both file
    // names give the same key and have to share one look-up.
    for (int e = 1; e <= 2; ++e)
        items.push_back(episodeItem(QStringLiteral("/tv/Dark/Dark.S01E0%1.mkv").arg(e), QStringLiteral("Lost"), 1, e));
    auto agreeing = episodeItem(QStringLiteral("/tv/Dark/Dark.S02E01.mkv"), QStringLiteral("Dark"), 2, 1);
    // An id together with a title that fits the file name lets this item pass without a look-up.
    agreeing.tvdbId = 42;
    items.push_back(agreeing);
    items.push_back(filmItem(QString(), QStringLiteral("Pathless")));
    int lookups = 0;
    // Fails each time it is called, so the count also shows that a failure is remembered for the
    // key and not tried again for the second episode.
    const IdentificationLookup lookup = [&](const ServerMediaItem&) -> Result<std::optional<FileIdentification>> {
        ++lookups;
        return tl::make_unexpected(QStringLiteral("offline"));
    };
    std::vector<std::pair<QString, bool>> heard;
    std::vector<std::pair<int, int>> progress;
    AuditPassOptions options;
    options.progress = [&](int done, int total) { progress.emplace_back(done, total); };
    const AuditPassCounts counts = auditServer(
        items, lookup,
        [&](const ServerMediaItem& item, const std::optional<ServerMatchFinding>& finding) {
            heard.emplace_back(*item.filePath, finding.has_value());
        },
        options);
    EXPECT_EQ(counts, (AuditPassCounts{4, 1}));
    EXPECT_EQ(lookups, 1) << "one failed look-up stands for the whole key";
    // The failed look-up does not silence the two episodes: they have no id on the server, so they
    // are still reported as findings. The agreeing item is heard without a finding, and the one
    // without a path is not heard at all.
    const std::vector<std::pair<QString, bool>> expected{{QStringLiteral("/tv/Dark/Dark.S01E01.mkv"), true},
                                                         {QStringLiteral("/tv/Dark/Dark.S01E02.mkv"), true},
                                                         {QStringLiteral("/tv/Dark/Dark.S02E01.mkv"), false}};
    EXPECT_EQ(heard, expected);
    // The total of four includes the item without a path, so progress still reaches its end
    // although only three items were heard.
    EXPECT_EQ(progress.back(), std::make_pair(4, 4));
}

}  // namespace
}  // namespace vlx::match_audit
