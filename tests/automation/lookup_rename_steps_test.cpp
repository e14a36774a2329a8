// The lookup and rename steps with the Switching Yard's own analysis (look-ups
// off), a real encrypted library and real files.
#include "app/automation/pipelines/steps/lookup_rename_steps.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/yard/enrichment/enrichment_wiring.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class LookupRenameStepsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    SettingsStore settings{dir.filePath(u"settings.json"_s)};
    PipelineCancelToken token;

    PipelineEnrichment enrichment() {
        EnrichmentParts parts;
        parts.database = database;
        parts.settings = &settings;
        attachYardServices(parts);
        return makePipelineEnrichment(std::move(parts));
    }
    PipelineStepInput input(const char* kind, const QString& path, Json settingsObject = Json::object()) {
        PipelineStep step;
        step.kind = QString::fromLatin1(kind);
        step.settings = std::move(settingsObject);
        return {path, step, &token, std::nullopt};
    }
    std::optional<MediaItem> itemOf(const QString& path) {
        auto item = database->run([&](DbSession& session) { return latestMediaItemByOriginalPath(session, path); });
        return item ? *item : std::nullopt;
    }
    // A Yard item matched to a show, proposing `newName`.
    static MediaItem matchedItem(const QString& path, const QString& newName) {
        MediaItem item;
        item.originalPath = path;
        item.fileName = QFileInfo(path).fileName();
        item.extension = u".mkv"_s;
        item.type = YardItemType::Tv;
        item.status = YardStatus::Ready;
        item.newName = newName;
        item.tvdbId = 81189;
        return item;
    }
    void approve(const QString& path, const QString& newName) {
        MediaItem item = matchedItem(path, newName);
        ASSERT_TRUE(saveMediaItem(*database, item));
    }
};

TEST_F(LookupRenameStepsTest, AnApprovedNameIsUsedAsItStands) {
    const QString video = test::writeFile(dir.path(), u"in/show.s01e02.mkv"_s, "bytes");
    approve(video, u"Show - S01E02 - Pilot.mkv"_s);
    LookupStepAdapter lookup(*database, enrichment());
    const auto looked = lookup.run(input("lookup", video));
    EXPECT_EQ(looked.status, StepOutcome::Skipped);
    EXPECT_EQ(looked.error, u"Using the name you approved in the Smart tab"_s);

    RenameStepAdapter rename(*database, enrichment(), [] { return u"plex_standard"_s; });
    const auto renamed = rename.run(input("rename", video));
    ASSERT_EQ(renamed.status, StepOutcome::Succeeded) << renamed.error.value_or(QString()).toStdString();
    const QString target = dir.filePath(u"in/Show - S01E02 - Pilot.mkv"_s);
    EXPECT_EQ(renamed.newPath, target);
    EXPECT_TRUE(QFileInfo::exists(target));
    const auto item = itemOf(target);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->fileName, u"Show - S01E02 - Pilot.mkv"_s);
    EXPECT_FALSE(itemOf(video));
}

TEST_F(LookupRenameStepsTest, AGuessWithoutALookUpGoesToTheYardForReview) {
    const QString video = test::writeFile(dir.path(), u"in/Some.Show.S02E03.720p.mkv"_s, "bytes");
    RenameStepAdapter rename(*database, enrichment(), [] { return u"plex_standard"_s; });
    const auto result = rename.run(input("rename", video));
    ASSERT_EQ(result.status, StepOutcome::Review) << result.error.value_or(QString()).toStdString();
    EXPECT_TRUE(result.error->startsWith(u"Routed to Switching Yard for manual review (confidence "_s));
    EXPECT_TRUE(QFileInfo::exists(video));  // nothing renamed on a guess
    const auto item = itemOf(video);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->status, YardStatus::Pending);

    // With "skip" for unsure matches the file is left alone and the step says why.
    const auto skipped =
        rename.run(input("rename", video, {{"autoAccept", {{"onAmbiguous", "skip"}, {"onNoMatch", "skip"}}}}));
    EXPECT_EQ(skipped.status, StepOutcome::Skipped);
    EXPECT_TRUE(skipped.error->endsWith(u"file left unrenamed"_s));
}

TEST_F(LookupRenameStepsTest, AMatchWhoseChosenNamesCannotBeReadIsNotRenamed) {
    const QString video = test::writeFile(dir.path(), u"in/show.s01e02.mkv"_s, "bytes");
    MediaItem item = matchedItem(video, u"Show - S01E02 - Pilot.mkv"_s);
    item.status = YardStatus::Pending;
    ASSERT_TRUE(saveMediaItem(*database, item));
    ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DROP TABLE title_overrides"); }));

    RenameStepAdapter rename(*database, enrichment(), [] { return u"plex_standard"_s; });
    const auto result = rename.run(input("rename", video));
    EXPECT_EQ(result.status, StepOutcome::Failed);
    EXPECT_EQ(result.error,
              u"VLX could not read the names you chose for shows and films, so this file was not "
              u"renamed: it would have used the service's names instead. Run it again; if it keeps "
              u"happening, restart VLX."_s);
    EXPECT_TRUE(QFileInfo::exists(video));
}

TEST_F(LookupRenameStepsTest, ALookupStoresOneItemForTheFile) {
    const QString video = test::writeFile(dir.path(), u"in/Film.Title.2019.mkv"_s, "bytes");
    LookupStepAdapter lookup(*database, enrichment());
    ASSERT_EQ(lookup.run(input("lookup", video)).status, StepOutcome::Succeeded);
    ASSERT_EQ(lookup.run(input("lookup", video)).status, StepOutcome::Succeeded);
    auto count = database->run([&](DbSession& session) {
        return session.queryValue("SELECT COUNT(*) FROM media_items WHERE original_path = ?", {video});
    });
    ASSERT_TRUE(count && *count);
    EXPECT_EQ(std::get<long long>(count->value()), 1);
    EXPECT_EQ(lookup.run(input("lookup", dir.filePath(u"in/notes.txt"_s))).error,
              u"Not a video file — lookup skipped per §9.2"_s);
    EXPECT_EQ(lookup.run(input("lookup", dir.filePath(u"in/VID_20260804_183012.mp4"_s))).error,
              u"Phone and camera recordings are named from the file and not looked up online."_s);
    EXPECT_EQ(lookup.run(input("lookup", dir.filePath(u"in/gone.mkv"_s))).error,
              u"Source file no longer exists: "_s + dir.filePath(u"in/gone.mkv"_s));
}

// The step's naming preset names the file, whether the file is analysed
// afresh or keeps the match it has; an unknown preset names as Plex Standard.
TEST_F(LookupRenameStepsTest, TheStepsPresetNamesTheFile) {
    const QString guessed = test::writeFile(dir.path(), u"in/Some.Show.S02E03.mkv"_s, "bytes");
    const QString matched = test::writeFile(dir.path(), u"in/other.show.s01e04.mkv"_s, "bytes");
    MediaItem item = matchedItem(matched, u"Other Show - S01E04.mkv"_s);
    item.season = 1;
    item.episode = 4;
    item.candidatesJson = uR"([{"name":"Other Show","tvdb_id":81189}])"_s;
    ASSERT_TRUE(saveMediaItem(*database, item));

    const PipelineEnrichment enrich = enrichment();
    const auto nameOf = [&](const QString& path, const char* preset) {
        auto enriched = enrich({path, QString::fromLatin1(preset), std::nullopt});
        return enriched ? enriched->newName.value_or(u"(none)"_s).toStdString()
                        : enriched.error().message.toStdString();
    };
    EXPECT_EQ(nameOf(guessed, "plex_dots"), "Some.Show.S02E03.mkv");
    EXPECT_EQ(nameOf(guessed, "no_such_preset"), "Some Show - S02E03.mkv");
    EXPECT_EQ(nameOf(matched, "plex_dots"), "Other.Show.S01E04.mkv");
    EXPECT_EQ(nameOf(matched, "plex_standard"), "Other Show - S01E04.mkv");
    // The match log says how the pipeline came by each item.
    const auto lastLogLine = [&](const QString& path) {
        auto enriched = enrich({path, u"plex_standard"_s, std::nullopt});
        return enriched ? enriched->matchDebugLog.value_or(QString()).section(u'\n', -1).toStdString() : std::string();
    };
    EXPECT_EQ(lastLogLine(matched),
              "[pipeline] reused row " + std::to_string(item.id) + " (cached match, confidence 1)");
    EXPECT_TRUE(QString::fromStdString(lastLogLine(guessed))
                    .startsWith(u"[pipeline] fresh enrich into row %1 (cached=%1, status "_s.arg(itemOf(guessed)->id)))
        << lastLogLine(guessed);
}

// A kept match is named from its first candidate's name and its numbers, then
// with the user's chosen title; its confidence is how alike that name and the
// file's show are. Nothing is saved.
TEST_F(LookupRenameStepsTest, AKeptMatchIsNamedFromItsCandidateAndTheChosenTitle) {
    const QString video = test::writeFile(dir.path(), u"in/other.show.s01e04.mkv"_s, "bytes");
    MediaItem item = matchedItem(video, QString());
    item.newName.reset();
    item.status = YardStatus::Pending;
    item.season = 1;
    item.episode = 4;
    item.candidatesJson = uR"([{"name":"Other Show","tvdb_id":81189}])"_s;
    ASSERT_TRUE(saveMediaItem(*database, item));
    const PipelineEnrichment enrich = enrichment();
    const auto enriched = enrich({video, u"plex_standard"_s, std::nullopt});
    ASSERT_TRUE(enriched) << enriched.error().message.toStdString();
    EXPECT_EQ(enriched->newName, u"Other Show - S01E04.mkv"_s);
    EXPECT_EQ(enriched->confidence, 1.0);
    EXPECT_EQ(enriched->matchDebugLog.value_or(QString()).section(u'\n', -1),
              u"[pipeline] reused row %1 (cached match, confidence 1)"_s.arg(item.id));

    const auto chosen = database->run([](DbSession& session) {
        return session.execute(
            "INSERT INTO title_overrides (kind, tvdb_id, name, origin, updated_at) "
            "VALUES ('show', 81189, 'Chosen Show', 'typed', 1772366400)",
            {}, {TableChange{u"title_overrides"_s}});
    });
    ASSERT_TRUE(chosen) << chosen.error().message.toStdString();
    const auto renamed = enrich({video, u"plex_dots"_s, std::nullopt});
    ASSERT_TRUE(renamed) << renamed.error().message.toStdString();
    EXPECT_EQ(renamed->newName, u"Chosen.Show.S01E04.mkv"_s);
    EXPECT_EQ(itemOf(video)->newName, std::nullopt);
}

// A kept film match keeps its year in the name, as every other rename of the
// film would give it.
TEST_F(LookupRenameStepsTest, AKeptFilmMatchIsNamedWithItsYear) {
    const QString video = test::writeFile(dir.path(), u"in/heat.1995.mkv"_s, "bytes");
    MediaItem item = matchedItem(video, QString());
    item.newName.reset();
    item.type = YardItemType::Movie;
    item.tvdbId.reset();
    item.tmdbId = 949;
    MediaItemNameParts parts;
    parts.title = u"Heat"_s;
    parts.year = u"1995"_s;
    item.namePartsJson = namePartsJson(parts);
    item.candidatesJson = uR"([{"title":"Heat","id":949}])"_s;
    ASSERT_TRUE(saveMediaItem(*database, item));
    const auto enriched = enrichment()({video, u"plex_standard"_s, std::nullopt});
    ASSERT_TRUE(enriched) << enriched.error().message.toStdString();
    EXPECT_EQ(enriched->newName, u"Heat (1995).mkv"_s);
}

// A film match with a forced TV type is analysed afresh as TV; the match the
// analysis keeps is then named as a kept one, under the step's preset.
TEST_F(LookupRenameStepsTest, AForcedTypeAnalysesAfreshAndNamesTheMatchItKeeps) {
    const QString video = test::writeFile(dir.path(), u"in/other.show.s01e04.mkv"_s, "bytes");
    MediaItem item = matchedItem(video, u"Other Show (2001).mkv"_s);
    item.type = YardItemType::Movie;
    item.tvdbId.reset();
    item.tmdbId = 77;
    item.candidatesJson = uR"([{"title":"Other Show","id":77}])"_s;
    ASSERT_TRUE(saveMediaItem(*database, item));
    const auto enriched = enrichment()({video, u"plex_dots"_s, YardItemType::Tv});
    ASSERT_TRUE(enriched) << enriched.error().message.toStdString();
    EXPECT_EQ(enriched->type, YardItemType::Tv);
    EXPECT_EQ(enriched->newName, u"Other.Show.S01E04.mkv"_s);
    const QString log = enriched->matchDebugLog.value_or(QString());
    EXPECT_TRUE(log.contains(u"Using manual override (type=TV)"_s)) << log.toStdString();
    EXPECT_EQ(log.section(u'\n', -1), u"[pipeline] reused row %1 (cached match, confidence 1)"_s.arg(item.id));
}

// A photo is named from the file like a phone video, never looked up.
TEST_F(LookupRenameStepsTest, APhotoIsNamedFromTheFileAndNeverLookedUp) {
    const QString photo = test::writeFile(dir.path(), u"in/beach.jpg"_s, "not a picture");
    const auto enriched = enrichment()({photo, u"plex_standard"_s, std::nullopt});
    ASSERT_TRUE(enriched) << enriched.error().message.toStdString();
    EXPECT_EQ(enriched->type, YardItemType::Photo);
    EXPECT_EQ(enriched->confidence, 1.0);
    const auto stored = itemOf(photo);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->id, enriched->id);
    EXPECT_TRUE(stored->matchDebugLog.value_or(QString()).endsWith(
        u"[pipeline] Photo: named from the file, never looked up"_s));
}

// A phone video is named by when it was taken, never looked up: the stamp in
// its name in the capture date style, with the append text.
TEST_F(LookupRenameStepsTest, APhoneVideoIsNamedByWhenItWasTaken) {
    const QString video = test::writeFile(dir.path(), u"in/VID_20260804_183012.mp4"_s, "bytes");
    ASSERT_TRUE(settings.setString(u"naming_append_text"_s, u"holiday"_s));
    RenameStepAdapter rename(*database, enrichment(), [] { return u"plex_standard"_s; });
    const auto renamed = rename.run(input("rename", video));
    ASSERT_EQ(renamed.status, StepOutcome::Succeeded) << renamed.error.value_or(QString()).toStdString();
    const QString target = dir.filePath(u"in/2026-08-04_18-30-12 holiday.mp4"_s);
    EXPECT_EQ(renamed.newPath, target);
    EXPECT_TRUE(QFileInfo::exists(target));
    const auto item = itemOf(target);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->type, YardItemType::HomeVideo);
    EXPECT_FALSE(item->tvdbId || item->tmdbId);
    EXPECT_TRUE(item->matchDebugLog.value_or(QString()).endsWith(
        u"[pipeline] HomeVideo: named from the file, never looked up"_s));
}

}  // namespace
}  // namespace vlx
