// The steps that rename and move people's files, on real files in a
// temporary folder with a real encrypted library: what lands where, what is
// refused, and what the Track Record says.
#include "app/automation/pipelines/steps/move_to_library_step.h"
#include "app/automation/pipelines/steps/notify_servers_step.h"
#include "app/automation/pipelines/steps/pipeline_file_changes.h"
#include "app/automation/pipelines/steps/regex_rename_step.h"
#include "app/automation/pipelines/steps/step_rules.h"
#include "app/automation/pipelines/steps/subtitle_steps.h"
#include "app/db/library_database.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/rename_profiles.h"
#include "app/db/tables/server_connections.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/naming/rules/rule_json.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The warnings logged while it lives.
class FileStepsWarningLog {
public:
    // The constructor puts its own handler in place and keeps the one it replaced, so the
    // destructor can restore it. The list outlives the object, so it is cleared here; otherwise
    // warnings kept for an earlier instance would still be in it.
    FileStepsWarningLog() : previous_(qInstallMessageHandler(&FileStepsWarningLog::keep)) { warnings().clear(); }
    ~FileStepsWarningLog() { qInstallMessageHandler(previous_); }
    // A Qt message handler is a plain function with no object to reach, so the kept lines live in
    // a static shared by all instances. Nothing locks the list, so the code under test has to log
    // from one thread at a time.
    static QStringList& warnings() {
        static QStringList kept;
        return kept;
    }

private:
    // Only warnings are kept. Other messages are dropped and not passed on to the previous
    // handler, so they do not show while an instance lives.
    static void keep(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtWarningMsg) warnings() << message;
    }
    QtMessageHandler previous_;
};

// Each test gets its own folder and its own library, so row ids, profiles and Track Record entries
// never carry over from one test to the next.
class PipelineFileStepsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after the folder because its path comes from it. Members are destroyed in reverse
    // order, so the fixture lets go of the library before the folder is removed.
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    // Each input made by the fixture points at this one token, so cancelling it reaches whatever
    // step the test is running.
    PipelineCancelToken token;

    QString file(const QString& relative, const QByteArray& bytes = "video bytes") {
        return test::writeFile(dir.path(), relative, bytes);
    }
    QString at(const QString& relative) const { return dir.filePath(relative); }
    // The input carries a pointer to the fixture's token, so it must not outlive the test. No run
    // id is given here; a test that needs one sets it on the returned input.
    PipelineStepInput input(const char* kind, const QString& path, Json settings = Json::object()) {
        PipelineStep step;
        step.kind = QString::fromLatin1(kind);
        step.settings = std::move(settings);
        return {path, step, &token, std::nullopt};
    }
    // Saves a profile with a single rule and returns the id that saving filled in, which the tests
    // then pass as renameProfileId.
    qint64 profileReplacing(const QString& pattern, const QString& replacement) {
        RenameRule rule;
        rule.pattern = pattern;
        rule.replacement = replacement;
        RenameProfile profile;
        profile.name = u"Clean"_s;
        profile.rulesJson = encodeRenameRules({rule});
        EXPECT_TRUE(saveRenameProfile(*database, profile));
        return profile.id;
    }
    // Ordering by id gives the entries in the order they were written, which the tests rely on
    // when they index into the list. A query that fails also gives an empty list.
    std::vector<TrackRecordEntry> entries() {
        auto rows = database->run([](DbSession& session) {
            return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
        });
        return rows ? *rows : std::vector<TrackRecordEntry>{};
    }
    // The returned id is what a step's libraryRootId setting refers to. Tests that let the step
    // pick the root by its type ignore it.
    qint64 root(const QString& path, const QString& type) {
        LibraryRoot row;
        row.path = path;
        row.type = StoredRootKind::fromText(type);
        EXPECT_TRUE(saveLibraryRoot(*database, row));
        return row.id;
    }
    // Saves what the library knows about a file under its present path, so a step given that path
    // can find the type and the planned destination. Without a destination the step has to work
    // out the folder itself.
    void yardItem(const QString& path, YardItemType type, const std::optional<QString>& destination = {}) {
        MediaItem item;
        item.originalPath = path;
        item.fileName = QFileInfo(path).fileName();
        item.extension = u".mkv"_s;
        item.type = type;
        item.destinationPath = destination;
        EXPECT_TRUE(saveMediaItem(*database, item));
    }
};

TEST_F(PipelineFileStepsTest, RegexRenameRenamesTheVideoAndItsSubtitleAndRecordsBoth) {
    const QString video = file(u"in/Show.S01E01.WEB.mkv"_s);
    const QString subtitle = file(u"in/Show.S01E01.WEB.en.srt"_s, "1\n");
    // A pipeline rename takes subtitles and NFO files only.
    const QString poster = file(u"in/Show.S01E01.WEB.jpg"_s);
    // The pattern is anchored at the end and still matches, because the rule sees the name without
    // its extension: "Show.S01E01.WEB" becomes "Show.S01E01", and ".mkv" is put back. The subtitle
    // keeps everything after the shared stem, so ".en.srt" survives.
    const qint64 profile = profileReplacing(u"\\.WEB$"_s, {});
    RegexRenameStepAdapter step(*database);
    const PipelineStepResult result = step.run(input("regex_rename", video, {{"renameProfileId", profile}}));
    ASSERT_EQ(result.status, StepOutcome::Succeeded) << result.error.value_or(QString()).toStdString();
    EXPECT_EQ(result.newPath, at(u"in/Show.S01E01.mkv"_s));
    EXPECT_FALSE(result.note);
    EXPECT_TRUE(QFileInfo::exists(at(u"in/Show.S01E01.mkv"_s)));
    EXPECT_TRUE(QFileInfo::exists(at(u"in/Show.S01E01.en.srt"_s)));
    EXPECT_FALSE(QFileInfo::exists(video));
    EXPECT_FALSE(QFileInfo::exists(subtitle));
    EXPECT_TRUE(QFileInfo::exists(poster));
    const auto recorded = entries();
    // The size is asserted, not just expected, because the second entry is indexed further down.
    ASSERT_EQ(recorded.size(), 2u);
    for (const auto& entry : recorded) {
        EXPECT_EQ(entry.changeType, u"pipeline_rename"_s);
        EXPECT_EQ(entry.source, u"Pipeline"_s);
    }
    // The video is recorded first and its subtitle second; the subtitle's entry names the file it
    // went along with.
    EXPECT_TRUE(recorded[1].details->contains(u"sidecarOf"_s));
}

// The first name leads to "Show2" on purpose: its path begins with the same characters as "Show",
// so a plain comparison of path beginnings would let it through.
TEST_F(PipelineFileStepsTest, APipelineRenameNeverLeavesItsFolderNorTakesAnotherFile) {
    const QString video = file(u"m/Show/episode.mkv"_s, "mine");
    file(u"m/Show2/keep.txt"_s);
    // This name differs from the video's only in letter case, so the test needs a file system that
    // tells the two apart. Elsewhere this write would land on the video itself.
    const QString other = file(u"m/Show/Episode.mkv"_s, "another file");
    const std::pair<QString, QString> cases[] = {
        {u"../Show2/episode.mkv"_s, u"Proposed name would escape source directory"_s},
        {u"a/b.mkv"_s, u"Proposed name would escape source directory"_s},
        {u".."_s, u"Proposed name would escape source directory"_s},
        {u"Episode.mkv"_s, u"Target file already exists: "_s + other},
    };
    for (const auto& [name, message] : cases) {
        // The last argument says what to do with a taken name: false refuses it, true looks for a
        // free one.
        const PipelineStepResult result = renameForPipeline(*database, video, name, false);
        EXPECT_EQ(result.status, StepOutcome::Failed) << name.toStdString();
        EXPECT_EQ(result.error, message) << result.error.value_or(QString()).toStdString();
    }
    // Through a profile too: a change of letter case onto another file fails.
    const qint64 profile = profileReplacing(u"^episode$"_s, u"Episode"_s);
    RegexRenameStepAdapter step(*database);
    EXPECT_EQ(step.run(input("regex_rename", video, {{"renameProfileId", profile}})).error,
              u"Target file already exists: "_s + other);
    // After all the refusals both files still hold their own bytes, nothing has appeared in the
    // neighbouring folder and the Track Record is empty, so a refused rename leaves no trace.
    EXPECT_EQ(test::readFile(video), "mine");
    EXPECT_EQ(test::readFile(other), "another file");
    EXPECT_FALSE(QFileInfo::exists(at(u"m/Show2/episode.mkv"_s)));
    EXPECT_TRUE(entries().empty());
    // With a free name asked for, the taken name gets a counter instead.
    const auto renamed = renameForPipeline(*database, video, u"Episode.mkv"_s, true);
    // The counter goes before the extension and starts at 2, the file already there counting as
    // the first.
    EXPECT_EQ(renamed.newPath, at(u"m/Show/Episode (2).mkv"_s));
    EXPECT_EQ(test::readFile(other), "another file");
}

TEST_F(PipelineFileStepsTest, RegexRenameNeedsAWholeNumberProfileThatStillExists) {
    const QString video = file(u"in/a.mkv"_s);
    RegexRenameStepAdapter step(*database);
    // The id is given as the text "3", not as a number. It is treated as if no profile were set,
    // rather than being converted.
    EXPECT_TRUE(step.run(input("regex_rename", video, {{"renameProfileId", "3"}})).error->startsWith(
        u"Regex Rename step is missing its rename profile."_s));
    EXPECT_EQ(step.run(input("regex_rename", video, {{"renameProfileId", 999}})).error,
              u"Rename profile 999 was not found (deleted?)"_s);
    // The pattern occurs nowhere in "a", so the new name equals the old one. That is a skip and
    // not a failure, though its reason is still handed back in the error field.
    const qint64 same = profileReplacing(u"zzz"_s, u"y"_s);
    const auto unchanged = step.run(input("regex_rename", video, {{"renameProfileId", same}}));
    EXPECT_EQ(unchanged.status, StepOutcome::Skipped);
    EXPECT_EQ(unchanged.error, u"Profile produced the same filename"_s);
}

TEST_F(PipelineFileStepsTest, MoveToLibraryFilesAnEpisodeIntoItsShowAndSeason) {
    const QString video = file(u"in/Show S01E02.mkv"_s);
    file(u"in/Show S01E02.en.srt"_s, "1\n");
    root(at(u"lib/tv"_s), u"TV"_s);
    // The saved destination begins with "TV Shows", but the root is itself a TV root, so that
    // first level is dropped: "TV Shows/Show/Season 01" ends up as "lib/tv/Show/Season 01".
    yardItem(video, YardItemType::Tv, u"TV Shows/Show/Season 01"_s);
    // Only the library is supplied. The empty places are collaborators this move does without;
    // later tests fill in the capture time reader and the scan request.
    MoveToLibraryStepAdapter step({database.get(), nullptr, nullptr, {}, {}, {}});
    const auto result = step.run(input("move_to_library", video));
    ASSERT_EQ(result.status, StepOutcome::Succeeded) << result.error.value_or(QString()).toStdString();
    const QString target = at(u"lib/tv/Show/Season 01/Show S01E02.mkv"_s);
    EXPECT_EQ(result.newPath, target);
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo::exists(at(u"lib/tv/Show/Season 01/Show S01E02.en.srt"_s)));
    EXPECT_FALSE(QFileInfo::exists(video));
    const auto recorded = entries();
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded[0].changeType, u"pipeline_move"_s);
    EXPECT_EQ(recorded[0].targetPath, target);
    // The library row follows the file: looking it up by the new path has to find it, or the
    // library would go on pointing at the old place. The outer check below covers the query, the
    // inner one the row.
    auto item = database->run([&](DbSession& session) { return latestMediaItemByOriginalPath(session, target); });
    ASSERT_TRUE(item && *item);
}

// The same file is tried against a growing set of roots. With none that fit and with two that fit
// the step leaves it where it is, so the same path can be used again until a root is named
// outright.
TEST_F(PipelineFileStepsTest, MoveToLibraryChoosesOrSkipsByTheRootsThereAre) {
    const QString video = file(u"in/Heat (1995).mkv"_s);
    yardItem(video, YardItemType::Movie);
    // The roots the library is asked to scan for a filed file.
    std::vector<qint64> scanned;
    MoveToLibraryStepAdapter step(
        {database.get(), nullptr, nullptr, {}, {}, [&](const LibraryRoot& root) { scanned.push_back(root.id); }});
    auto none = step.run(input("move_to_library", video));
    EXPECT_EQ(none.status, StepOutcome::Skipped);
    EXPECT_TRUE(none.error->startsWith(u"No library root is set on this step and none of your library roots takes a Movie type"_s));
    root(at(u"lib/a"_s), u"Movie"_s);
    root(at(u"lib/b"_s), u"Movie"_s);
    // Two roots of the right type are as good as none: the step does not pick one of them, it
    // reports how many it found.
    EXPECT_TRUE(step.run(input("move_to_library", video)).error->contains(u"2 of your roots could take a Movie file"_s));
    // A Media root holds more than one kind, so the target gains a "Movies" level that a Movie
    // root would not need. A root named in the settings is used even though two Movie roots exist
    // as well.
    const qint64 media = root(at(u"lib/media"_s), u"Media"_s);
    const auto moved = step.run(input("move_to_library", video, {{"libraryRootId", media}}));
    ASSERT_EQ(moved.status, StepOutcome::Succeeded) << moved.error.value_or(QString()).toStdString();
    EXPECT_EQ(moved.newPath, at(u"lib/media/Movies/Heat (1995)/Heat (1995).mkv"_s));
    // An id that matches no root gives an error; the step does not fall back on choosing a root by
    // type.
    EXPECT_EQ(step.run(input("move_to_library", *moved.newPath, {{"libraryRootId", 404}})).error,
              u"Library root 404 was not found (deleted?)"_s);
    // The file is already where this root would put it, so running the step again skips it instead
    // of moving it onto itself or adding a counter.
    EXPECT_EQ(step.run(input("move_to_library", *moved.newPath, {{"libraryRootId", media}})).status,
              StepOutcome::Skipped);
    // Of all the runs above only the one that moved the file asked for a scan, and it asked once,
    // for the root that received the file.
    EXPECT_EQ(scanned, std::vector<qint64>{media});
}

// The refused runs leave the video in place, which is why the last run can still move it from the
// same path.
TEST_F(PipelineFileStepsTest, MoveIntoAFolderNeedsAFullPathAndNeverReplaces) {
    const QString video = file(u"in/clip.mkv"_s, "new");
    const QString taken = file(u"out/clip.mkv"_s, "already there");
    MoveToLibraryStepAdapter step({database.get(), nullptr, nullptr, {}, {}, {}});
    // A relative folder would depend on the directory the program happens to run in, so it is
    // turned down before anything is moved.
    EXPECT_EQ(step.run(input("move_to_library", video, {{"destinationDir", "relative/place"}})).error,
              u"The destination folder must be a full path: relative/place"_s);
    // A folder given by hand gets no counter for a taken name: the step stops and names the file
    // in the way, whose bytes must stay as they were.
    EXPECT_EQ(step.run(input("move_to_library", video, {{"destinationDir", at(u"out"_s).toStdString()}})).error,
              u"Destination already exists: "_s + taken);
    EXPECT_EQ(test::readFile(taken), "already there");
    // Neither "fresh" nor "films" exists yet, so this also checks that the step creates the
    // missing folders.
    const auto moved = step.run(input("move_to_library", video, {{"destinationDir", at(u"fresh/films"_s).toStdString()}}));
    ASSERT_EQ(moved.status, StepOutcome::Succeeded) << moved.error.value_or(QString()).toStdString();
    EXPECT_EQ(test::readFile(at(u"fresh/films/clip.mkv"_s)), "new");
}

// Two photos with the same name and the same month come from different folders. The second gets a
// counter here, where a move into a chosen folder would refuse it.
TEST_F(PipelineFileStepsTest, APhotoGoesToItsHomeMediaMonthWithAFreeName) {
    const QString first = file(u"in/a/IMG_0001.jpg"_s, "one");
    const QString second = file(u"in/b/IMG_0001.jpg"_s, "two");
    root(at(u"home"_s), u"Home"_s);
    // The files hold a few plain bytes and no picture data, so the capture time has to come from
    // this function. 4 August 2026 gives the folders "2026" and "2026-08".
    const auto taken = [](const QString&) { return std::optional(QDateTime(QDate(2026, 8, 4), QTime(18, 30))); };
    MoveToLibraryStepAdapter step({database.get(), nullptr, nullptr, {}, taken, {}});
    EXPECT_EQ(step.run(input("move_to_library", first)).newPath, at(u"home/2026/2026-08/IMG_0001.jpg"_s));
    EXPECT_EQ(step.run(input("move_to_library", second)).newPath, at(u"home/2026/2026-08/IMG_0001 (2).jpg"_s));
    EXPECT_EQ(test::readFile(at(u"home/2026/2026-08/IMG_0001 (2).jpg"_s)), "two");
}

TEST_F(PipelineFileStepsTest, NotifyServersFailsOnlyWhenEveryServerFailed) {
    // The rescan function would report success, but with no server saved it has nothing to be
    // called for, and the step reports that as an error.
    NotifyServersStepAdapter none(*database, [](const ServerConnectionRow&) { return true; });
    EXPECT_EQ(none.run(input("notify_servers", {})).error, u"No media servers configured"_s);
    // The servers are saved in this order into an empty table, so the second one, jellyfin, is the
    // one the id 2 further down refers to.
    for (const char* type : {"plex", "jellyfin"}) {
        ServerConnectionRow row;
        row.name = QString::fromLatin1(type);
        row.serverType = QString::fromLatin1(type);
        row.url = u"http://127.0.0.1:9"_s;
        ASSERT_TRUE(writeServerConnectionRow(*database, row));
    }
    // A rescan that throws counts as a failure of that one server and does not escape the step.
    // One success out of two is enough for the step to succeed.
    NotifyServersStepAdapter mixed(*database, [](const ServerConnectionRow& row) {
        if (row.serverType == u"jellyfin"_s) throw std::runtime_error("refused");
        return true;
    });
    EXPECT_EQ(mixed.run(input("notify_servers", {})).status, StepOutcome::Succeeded);
    NotifyServersStepAdapter failing(*database, [](const ServerConnectionRow&) { return false; });
    EXPECT_EQ(failing.run(input("notify_servers", {})).error, u"All 2 rescan calls failed"_s);
    // A filter that matches nothing is reported as such. It neither falls back to all servers nor
    // passes as a success with no calls made.
    EXPECT_EQ(failing.run(input("notify_servers", {}, {{"serverIds", {404}}})).error,
              u"serverIds filter matched no configured servers"_s);
    // An id written as a real with no fraction names its server, as the step's dialog reads it.
    EXPECT_EQ(failing.run(input("notify_servers", {}, {{"serverIds", {2.0}}})).error, u"All 1 rescan calls failed"_s);
}

TEST_F(PipelineFileStepsTest, SubtitleStepsSkipWithTheirReasons) {
    const QString video = file(u"in/movie.mkv"_s);
    // A subtitle with no language in its name counts as English, not as the app default, which is
    // German here. So a request for "en" is already met while "de" is still open.
    file(u"in/movie.srt"_s, "1\n");
    // No generator is passed, so this adapter can only skip. The default language is there for the
    // message: it is offered as a hint and is not used in place of an empty choice.
    SubtitleGenerateStepAdapter generate({u"de"_s});
    EXPECT_EQ(generate.run(input("subtitle_generate", video)).error,
              u"No subtitle languages are set on this step — edit it in the Switching Yard Pipelines mode and tick at "
              u"least one (the app default is de)."_s);
    EXPECT_EQ(generate.run(input("subtitle_generate", video, {{"languages", {"en"}}})).error,
              u"All requested languages already have sidecars: en"_s);
    // English is dropped because it exists, so only "de" is left for the message to name.
    EXPECT_EQ(generate.run(input("subtitle_generate", video, {{"languages", {"en", "de"}}})).error,
              QString::fromLatin1(SubtitleGenerateStepAdapter::kSubtitleGenerationMissing) + u"de."_s);
    // Here the subtitle itself is the input, and the check for a video stops it before any
    // language is looked at.
    EXPECT_EQ(generate.run(input("subtitle_generate", at(u"in/movie.srt"_s))).error,
              u"Not a video file — subtitle generation skipped per §9.2"_s);
    // This adapter does no work and gives a fixed reason, so it must not hold up a lane either.
    SkippedStepAdapter translate(QString::fromLatin1(kSubtitleTranslationSkipped));
    EXPECT_EQ(translate.run(input("subtitle_translate", video)).status, StepOutcome::Skipped);
    EXPECT_FALSE(translate.needsLane(input("subtitle_translate", video)));
}

TEST_F(PipelineFileStepsTest, TheGenerateStepMakesEveryMissingLanguageAndNeverAPathForALanguage) {
    const QString video = file(u"in/movie.mkv"_s);
    QStringList asked;
    std::vector<std::optional<QString>> models;
    // The generator answers by language so that each outcome can be provoked: "fr" fails with a
    // reason, "it" fails without one, "es" never starts, and any other language is saved. It
    // writes no file, so a language made in one run is still missing in the next.
    SubtitleGenerateStepAdapter generate({u"en"_s}, [&](const SubtitleGenerationAsk& ask, const std::function<bool()>&) {
        asked << ask.language;
        models.push_back(ask.modelProfileId);
        if (ask.language == u"fr"_s) return SubtitleGenerationAnswer{SubtitleGenerationAnswer::Outcome::failed, u"no speech"_s};
        if (ask.language == u"it"_s) return SubtitleGenerationAnswer{SubtitleGenerationAnswer::Outcome::failed, {}};
        if (ask.language == u"es"_s) return SubtitleGenerationAnswer{SubtitleGenerationAnswer::Outcome::notStarted, u"no model"_s};
        return SubtitleGenerationAnswer{SubtitleGenerationAnswer::Outcome::saved,
                                        ask.videoPath + u"."_s + ask.language + u".srt"_s};
    });
    EXPECT_TRUE(generate.needsLane(input("subtitle_generate", video, {{"languages", {"en"}}})));
    // Six entries lead to three jobs. The two containing "../" are no language codes and are left
    // out, and "EN" is the same language as "en" and is asked for once.
    const PipelineStepResult made = generate.run(
        input("subtitle_generate", video, {{"languages", {"en", "../../x", "EN", "pt-br", "en/../../y", "zh-hant"}}}));
    EXPECT_EQ(made.status, StepOutcome::Succeeded);
    // No note: a file that went through cleanly leaves the run queue.
    EXPECT_EQ(made.note, std::nullopt);
    // The video itself stays where it is, so the run must go on with the old path and not with
    // that of a subtitle.
    EXPECT_EQ(made.newPath, std::nullopt);
    EXPECT_EQ(asked, (QStringList{u"en"_s, u"pt-br"_s, u"zh-hant"_s}));
    // A job that failed and one that never started say so apart.
    EXPECT_EQ(generate.run(input("subtitle_generate", video, {{"languages", {"de", "fr"}}})).error,
              u"Subtitle generation failed for \"fr\": no speech"_s);
    EXPECT_EQ(generate.run(input("subtitle_generate", video, {{"languages", {"it"}}})).error,
              u"Subtitle generation failed for \"it\": (no error message)"_s);
    EXPECT_EQ(generate.run(input("subtitle_generate", video, {{"languages", {"es"}}})).error,
              u"Could not start subtitle generation for \"es\": no model"_s);
    // The step's speech model goes with each language; without one the app's default is left to choose.
    EXPECT_TRUE(std::none_of(models.begin(), models.end(), [](const auto& model) { return model.has_value(); }));
    // The list is emptied so that the comparison below sees only the next run's model.
    models.clear();
    EXPECT_EQ(generate.run(input("subtitle_generate", video, {{"languages", {"de"}}, {"modelProfileId", "whisper-small"}}))
                  .status,
              StepOutcome::Succeeded);
    EXPECT_EQ(models, (std::vector<std::optional<QString>>{u"whisper-small"_s}));
}

TEST_F(PipelineFileStepsTest, ACancelledRunStartsNoFurtherLanguage) {
    const QString video = file(u"in/movie.mkv"_s);
    QStringList asked;
    // The run is cancelled while the first language is made; that job still
    // ends saved, as a generator that does not look at its callback would.
    SubtitleGenerateStepAdapter generate({u"en"_s}, [&](const SubtitleGenerationAsk& ask, const std::function<bool()>&) {
        asked << ask.language;
        // The input points at this same token, so the step sees the cancel as soon as the
        // generator returns.
        token.cancel();
        return SubtitleGenerationAnswer{SubtitleGenerationAnswer::Outcome::saved, {}};
    });
    // The token is looked at between languages: "de" was saved, "fr" is not begun, and the step
    // ends as cancelled despite the saved job.
    const PipelineStepResult ended = generate.run(input("subtitle_generate", video, {{"languages", {"de", "fr"}}}));
    EXPECT_EQ(ended.status, StepOutcome::Cancelled);
    EXPECT_EQ(asked, QStringList{u"de"_s});
}

TEST_F(PipelineFileStepsTest, AMadeSubtitleIsLinkedToItsVideoAndAudited) {
    const QString video = file(u"in/movie.mkv"_s);
    // Copies of what the link callback was told, so they can be checked after the step has
    // returned.
    struct Link {
        QString parent, child, kind;
        std::optional<QString> language;
        std::optional<qint64> runId;
    };
    std::vector<Link> links;
    // The two halves record different things: the library receives the audit entry, and the
    // callback receives the link from video to subtitle.
    MadeSubtitleRecords records{database.get(),
                                [&links](const QString& parent, const QString& child, const QString& kind,
                                         const MediaRelationVariantTags& tags, std::optional<qint64> runId) {
                                    links.push_back({parent, child, kind, tags.language, runId});
                                }};
    SubtitleGenerateStepAdapter generate(
        {u"en"_s},
        [](const SubtitleGenerationAsk& ask, const std::function<bool()>&) {
            // Cutting four characters removes ".mkv", so "movie.mkv" gives "movie.de.srt", the
            // path expected for both the link and the audit entry.
            return SubtitleGenerationAnswer{SubtitleGenerationAnswer::Outcome::saved,
                                            ask.videoPath.chopped(4) + u"."_s + ask.language + u".srt"_s};
        },
        records);
    PipelineStepInput ofRun = input("subtitle_generate", video, {{"languages", {"de"}}});
    // The run id is set so the test can see it arrive unchanged at the link callback.
    ofRun.runId = 41;
    ASSERT_EQ(generate.run(ofRun).status, StepOutcome::Succeeded);
    const QString sidecar = at(u"in/movie.de.srt"_s);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].parent, video);
    EXPECT_EQ(links[0].child, sidecar);
    EXPECT_EQ(links[0].kind, u"subtitle_of"_s);
    EXPECT_EQ(links[0].language, u"de"_s);
    EXPECT_EQ(links[0].runId, 41);
    auto audit = database->run([](DbSession& session) {
        return session.select<AuditLogEntries>("SELECT * FROM audit_log_entries WHERE operation = 'subtitle_generate'");
    });
    ASSERT_TRUE(audit);
    ASSERT_EQ(audit->size(), 1u);
    EXPECT_EQ(audit->front().targetPath, sidecar);
    // An entry with no details is read as an empty object, so the checks below fail with a
    // readable difference instead of the parser throwing.
    const Json details = Json::parse(audit->front().details.value_or(u"{}"_s).toStdString());
    EXPECT_EQ(details.value("sourcePath", ""), video.toStdString());
    EXPECT_EQ(details.value("source", ""), "pipeline");
    EXPECT_EQ(details.value("language", ""), "de");
}

TEST_F(PipelineFileStepsTest, ALanguageThatIsNoCodeIsLoggedOnceAFile) {
    const QString video = file(u"in/movie.mkv"_s);
    SubtitleGenerateStepAdapter generate({u"en"_s}, [](const SubtitleGenerationAsk&, const std::function<bool()>&) {
        return SubtitleGenerationAnswer{SubtitleGenerationAnswer::Outcome::saved, {}};
    });
    const PipelineStepInput step = input("subtitle_generate", video, {{"languages", {"en", "../x"}}});
    // Created only now, so the list holds just what the two calls below log. Both go through the
    // same languages, yet the warning may appear once.
    const FileStepsWarningLog log;
    // The executor asks whether the file needs a lane slot, then runs it.
    EXPECT_TRUE(generate.needsLane(step));
    EXPECT_EQ(generate.run(step).status, StepOutcome::Succeeded);
    // Comparing the whole list also shows that no other warning was logged.
    EXPECT_EQ(FileStepsWarningLog::warnings(),
              QStringList{u"PipelineExecutor: subtitle language \"../x\" is not a language code; left out"_s});
}

TEST_F(PipelineFileStepsTest, TheGenerateStepTakesALaneSlotOnlyForALanguageStillToMake) {
    const QString show = file(u"in/Show.mkv"_s);
    file(u"in/Show.srt"_s, "1\n");
    file(u"in/Show.fr.srt"_s, "1\n");
    const QString other = file(u"in/Other.mkv"_s);
    file(u"in/Other.en.srt"_s, "1\n");
    const QString notes = file(u"in/notes.txt"_s, "x");
    // Only needsLane is asked in this test, so what the generator would answer does not matter; it
    // matters that there is one.
    SubtitleGenerateStepAdapter generate({u"en"_s}, [](const SubtitleGenerationAsk&, const std::function<bool()>&) {
        return SubtitleGenerationAnswer{};
    });
    const Json both{{"languages", {"en", "fr"}}};
    struct Case {
        QString path;
        Json settings;
        bool lane;
    };
    // The two "skip" settings show the reasons for false one at a time: "Show" has both subtitles
    // and needs a lane only when existing ones are not skipped, and the text file needs one only
    // when the video check is switched off.
    const Case cases[] = {
        {show, both, false},  // Show.srt counts for English
        {other, both, true},  // no French yet
        {show, Json{{"languages", {"en", "fr"}}, {"skipIfExists", false}}, true},
        {show, Json::object(), false},  // no languages
        {notes, Json{{"languages", {"de"}}}, false},
        {notes, Json{{"languages", {"de"}}, {"skipIfNotVideo", false}}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(generate.needsLane(input("subtitle_generate", c.path, c.settings)), c.lane)
            << c.path.toStdString() << " " << c.settings.dump();
    // French is still missing for this file, but without a generator the step would only skip, and
    // a slot would make others wait for nothing.
    SubtitleGenerateStepAdapter without({u"en"_s});
    EXPECT_FALSE(without.needsLane(input("subtitle_generate", other, both))) << "nothing could make it";
}

TEST(PipelineStepRulesTest, VideoAndHomeMediaChecks) {
    PipelineCancelToken token;
    for (const char* path : {"movie.mkv.tmp.mkv", "clip.ts", "../x/a.mkv", "notes.txt"}) {
        PipelineStep step;
        step.kind = u"lookup"_s;
        // The setting is the text "false" and not the JSON value, so it does not switch the check
        // off: each of these paths still gets a reason to be skipped.
        step.settings = Json{{"skipIfNotVideo", "false"}};
        EXPECT_TRUE(videoCheck({QString::fromLatin1(path), step, &token, std::nullopt}, u"lookup"_s)) << path;
    }
    // The kind is read from the name alone; none of these paths exists. A camera-style name such
    // as "VID_" or "IMG_" with digits is accepted, while an ordinary picture or episode name is
    // not.
    EXPECT_EQ(homeMediaKind(u"/in/VID_20260804_183012.mp4"_s), HomeMediaKind::Video);
    EXPECT_EQ(homeMediaKind(u"/in/IMG_1234.jpg"_s), HomeMediaKind::Photo);
    EXPECT_FALSE(homeMediaKind(u"/in/poster.jpg"_s));
    EXPECT_FALSE(homeMediaKind(u"/in/Show S01E01.mkv"_s));
    // An episode marker outweighs the camera-style beginning, so a show is not filed as a home
    // video.
    EXPECT_FALSE(homeMediaKind(u"/in/VID_1 S01E01.mkv"_s));
    EXPECT_TRUE(staysInsideFolder(u"/m/Show/x.mkv"_s, u"/m/Show"_s));
    // "/m/Show2" starts with the text "/m/Show" but is another folder, so the comparison has to
    // respect the end of a folder's name.
    EXPECT_FALSE(staysInsideFolder(u"/m/Show2/x.mkv"_s, u"/m/Show"_s));
}

}  // namespace
}  // namespace vlx
