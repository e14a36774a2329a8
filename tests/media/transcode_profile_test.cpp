/*
 * Tests how transcode profiles are read, listed, planned and turned into ffmpeg arguments. Stored
 * rows become profiles through profileFromRow, built-in ones are found by negative ids, and the
 * plans for a track copy or a sound fix are made from the input's path. The tests that need
 * storage open a library in a temporary folder, save rows, and then read them through the same
 * calls a job uses. Two of them drop the profile table, so that a failed read can be told apart
 * from a profile or a list that is simply not there.
 */
#include "app/media/transcode/transcode_profile.h"
#include "app/db/library_database.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/media/audio/speech_boost.h"
#include "app/media/transcode/queue/transcode_run_inputs.h"
#include "app/media/transcode/transcode_args.h"
#include "tests/catalog/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

TEST(TranscodeProfileTest, RowTextsReadExactlyWithPlainFallbacks) {
    TranscodeProfileRow row;
    row.id = 7;
    row.name = QStringLiteral("Mine");
    row.targetVideoCodec = QStringLiteral("av1");
    row.qualityValue = 31;
    row.audioHandling = QStringLiteral("opus");
    row.subtitleHandling = QStringLiteral("burnIn");
    row.outputMode = QStringLiteral("spawnVersion");
    row.versionTag = QStringLiteral("small");
    TranscodeProfile profile = profileFromRow(row);
    EXPECT_EQ(profile.id, 7);
    EXPECT_EQ(profile.qualityValue, 31);
    EXPECT_EQ(profile.audioHandling, AudioHandling::opus);
    EXPECT_EQ(profile.subtitleHandling, SubtitleHandling::burnIn);
    EXPECT_EQ(profile.outputMode, TranscodeOutputMode::spawnVersion);
    EXPECT_EQ(profile.versionTag, QStringLiteral("small"));

    // The texts are matched by exact letter case: "AAC", "burnin" and "SpawnVersion" are unknown
    // and fall back to copy, copy and replacing the original.
    row.audioHandling = QStringLiteral("AAC");
    row.subtitleHandling = QStringLiteral("burnin");
    row.outputMode = QStringLiteral("SpawnVersion");
    profile = profileFromRow(row);
    EXPECT_EQ(profile.audioHandling, AudioHandling::copy);
    EXPECT_EQ(profile.subtitleHandling, SubtitleHandling::copy);
    EXPECT_EQ(profile.outputMode, TranscodeOutputMode::replaceOriginal);
}

TEST(TranscodeProfileTest, BuiltInsInListOrderWithTheirRecipes) {
    const std::vector<TranscodeProfile> profiles = builtInTranscodeProfiles();
    std::vector<qint64> ids;
    for (const TranscodeProfile& profile : profiles) {
        ids.push_back(profile.id);
        EXPECT_TRUE(profile.isBuiltIn);
        EXPECT_TRUE(profile.useGpuAcceleration);
        EXPECT_FALSE(profile.videoBitrateKbps.has_value());
        EXPECT_TRUE(profile.description.has_value());
        // Tone-mapping drops the HDR signalling; nothing else does.
        EXPECT_EQ(profile.preserveHdrMetadata, !profile.toneMap) << profile.name.toStdString();
    }
    // The list order is fixed by hand and not by number: -11 to -14 stand between -6 and -7.
    EXPECT_EQ(ids, (std::vector<qint64>{-1, -2, -3, -4, -5, -6, -11, -12, -13, -14, -7, -8, -9, -10}));

    const auto mobile = builtInProfileById(-4);
    ASSERT_TRUE(mobile.has_value());
    EXPECT_EQ(mobile->targetResolution, QStringLiteral("720p"));
    EXPECT_EQ(mobile->audioBitrateKbps, 128);
    const auto remux = builtInProfileById(-9);
    ASSERT_TRUE(remux.has_value());
    // The remux names "copy" as its encoder key and has no target codec, so code that looks at the
    // target codec alone finds nothing here.
    EXPECT_EQ(remux->videoCodecKey, QStringLiteral("copy"));
    EXPECT_FALSE(remux->targetVideoCodec.has_value());
    EXPECT_EQ(remux->subtitleHandling, SubtitleHandling::strip);
    // WebM carries no text subtitles: the streaming AV1 profile removes them.
    const auto webm = builtInProfileById(-13);
    ASSERT_TRUE(webm.has_value());
    EXPECT_EQ(webm->outputContainer, QStringLiteral("webm"));
    EXPECT_EQ(webm->subtitleHandling, SubtitleHandling::strip);
    // -15 is one below the lowest id in the list, so the lookup has to give nothing and not a
    // neighbour.
    EXPECT_FALSE(builtInProfileById(-15).has_value());
}

TEST(TranscodeProfileTest, SavedProfilesFollowTheBuiltInsAndAFailedReadIsNotAShorterList) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
    // The save and the listing share one session, so the list is read with the new row already in
    // it.
    const auto listed = database->run([](DbSession& session) -> DbResult<std::vector<TranscodeProfile>> {
        TranscodeProfileRow small;
        small.name = QStringLiteral("Small");
        if (auto saved = saveTranscodeProfile(session, small); !saved) return tl::make_unexpected(saved.error());
        return transcodeProfilesWithBuiltIns(session);
    });
    ASSERT_TRUE(listed.has_value());
    // One more than the built-ins: the saved profile is added to them and replaces none.
    ASSERT_EQ(listed->size(), builtInTranscodeProfiles().size() + 1);
    EXPECT_EQ(listed->back().name, QStringLiteral("Small"));

    const auto unreadable = database->run([](DbSession& session) -> DbResult<std::vector<TranscodeProfile>> {
        // With its table gone the read of the saved profiles has to fail, while the built-ins
        // could still be listed without it.
        if (auto dropped = session.execute("DROP TABLE transcode_profiles"); !dropped)
            return tl::make_unexpected(dropped.error());
        return transcodeProfilesWithBuiltIns(session);
    });
    // A list of just the built-ins would look as if the user's own profiles had been deleted, so
    // the whole call fails.
    EXPECT_FALSE(unreadable.has_value());
}

TEST(TranscodeProfileTest, AdHocPlansTakeTheirContainerFromTheInput) {
    struct Case {
        const char* path;
        // Empty when the path has no extension to take; the copy plan then names no container,
        // while the sound fix falls back to mkv.
        const char* copyContainer;
        const char* audioFixContainer;
    };
    // The extension is lower-cased, so ".MKV" gives "mkv". A dot at the start or end of the file
    // name gives none, and neither does a dot in a folder: "Season 1.0/episode" must not be read
    // as ending in "0/episode", with forward or backward slashes.
    for (const Case& c :
         {Case{"/m/Show.S01E01.MKV", "mkv", "mkv"}, Case{"/m/clip.MP4", "mp4", "mp4"},
          Case{"/m/no_extension", "", "mkv"}, Case{"/m/.hidden", "", "mkv"}, Case{"/m/ends.", "", "mkv"},
          Case{"/m/Season 1.0/episode", "", "mkv"}, Case{"C:\\Films.old\\film", "", "mkv"}}) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromUtf8(c.path);
        const TranscodeProfile copy = copyPlanFor(path, QStringLiteral("Tracks"));
        EXPECT_EQ(copy.outputContainer, QString::fromUtf8(c.copyContainer));
        EXPECT_EQ(copy.id, copyPlanId);
        // The two plans say "copy" in different fields: this one in the target codec, the sound
        // fix in the encoder key.
        EXPECT_EQ(copy.targetVideoCodec, QStringLiteral("copy"));
        EXPECT_FALSE(copy.useGpuAcceleration);
        const TranscodeProfile fix = audioFixPlanFor(path, QStringLiteral("Fix"));
        EXPECT_EQ(fix.outputContainer, QString::fromUtf8(c.audioFixContainer));
        EXPECT_EQ(fix.videoCodecKey, QStringLiteral("copy"));
        EXPECT_EQ(fix.audioHandling, AudioHandling::aac);
        EXPECT_EQ(fix.audioBitrateKbps, 192);
        EXPECT_EQ(fix.outputMode, TranscodeOutputMode::spawnVersion);
    }
}

TEST(TranscodeProfileTest, AudioFixJobs) {
    const QString preset = QStringLiteral("aac_192");
    // The plan's own id is enough: neither a preset nor a telling name is needed with it.
    EXPECT_TRUE(isAudioFixJob(audioOnlyPlanId, std::nullopt, QStringLiteral("anything")));
    // Under id -1 a job with the preset is told apart by its name: "Streaming Optimized" is an
    // ordinary conversion, "Fix audio" is a sound fix.
    EXPECT_FALSE(isAudioFixJob(-1, preset, QStringLiteral("Streaming Optimized")));
    EXPECT_TRUE(isAudioFixJob(-1, preset, QStringLiteral("Fix audio")));
    EXPECT_FALSE(isAudioFixJob(-1, QString(), QStringLiteral("Fix audio")));
    // The same preset and name under another built-in id do not make a sound fix.
    EXPECT_FALSE(isAudioFixJob(-2, preset, QStringLiteral("Fix audio")));
}

// A conversion with Speech Boost (a pipeline's transcode step offers it
// with any profile): the run's profile re-encodes the sound through the
// boost's chain; a profile that drops the sound keeps dropping it.
TEST(TranscodeProfileTest, ASpeechBoostWithAConversionReencodesTheSoundThroughItsChain) {
    using namespace Qt::Literals::StringLiterals;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
    // Stores a profile that differs from the others only in its sound handling and gives its new
    // id. A failed save is reported here and gives 0.
    const auto savedWith = [&](const QString& audio) {
        TranscodeProfileRow row;
        row.name = QStringLiteral("Mine ") + audio;
        row.audioHandling = audio;
        auto saved = saveTranscodeProfile(*database, row);
        EXPECT_TRUE(saved.has_value());
        return saved ? saved->id : qint64{0};
    };
    const QString tuned = QStringLiteral("speech_boost?d=4&o=-3");
    // The expected chain is built from the same parser and builder the run uses, so this test
    // checks where the chain goes and not how its text is worded.
    const QString tunedChain = speechBoostFilterChain(parseSpeechBoostSettings(tuned));
    struct Case {
        qint64 profileId;
        std::optional<QString> preset;
        QStringList audio;  // the sound's arguments, from "-c:a" up to the subtitles
    };
    // With a boost, a profile that copies the sound or asks for Opus ends up with AAC at 192k,
    // while one with its own 128 keeps that rate. Dropped sound stays dropped, with no filter, and
    // without a preset the copy stays a copy.
    const std::vector<Case> cases{
        {-2, tuned, {u"-c:a"_s, u"aac"_s, u"-b:a"_s, u"192k"_s, u"-af"_s, tunedChain}},  // Space Saver copies the sound
        {-4, QStringLiteral("speech_boost"),                                // Mobile Friendly, AAC at 128
         {u"-c:a"_s, u"aac"_s, u"-b:a"_s, u"128k"_s, u"-af"_s, speechBoostFilterChain(SpeechBoostSettings{})}},
        {savedWith(QStringLiteral("opus")), tuned, {u"-c:a"_s, u"aac"_s, u"-b:a"_s, u"192k"_s, u"-af"_s, tunedChain}},
        {savedWith(QStringLiteral("strip")), tuned, {u"-an"_s}},
        {-2, std::nullopt, {u"-c:a"_s, u"copy"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profileId);
        TranscodeJob job;
        job.inputPath = QStringLiteral("/m/Heat.mkv");
        job.profileId = c.profileId;
        job.profileName = QStringLiteral("Step");
        job.audioPreset = c.preset;
        // The answer has two layers: the outer one fails when the library cannot be read, the
        // inner one is empty when the profile no longer exists.
        const auto found = profileForJob(*database, job);
        ASSERT_TRUE(found.has_value() && found->has_value());
        const std::optional<TranscodeProfile>& profile = *found;
        const QStringList args = buildTranscodeArgs(*profile, job.inputPath, QStringLiteral("/m/out.mkv"),
                                                    GpuCapabilityReport::empty(), std::nullopt, std::nullopt);
        // The comparison starts at the first expected argument, "-c:a" or "-an", and takes as many
        // as the case lists, so the picture's arguments do not matter here.
        const qsizetype from = args.indexOf(c.audio.front());
        ASSERT_GE(from, 0) << args.join(u' ').toStdString();
        EXPECT_EQ(args.mid(from, c.audio.size()), c.audio) << args.join(u' ').toStdString();
        // A second "-af" would not add to the first in ffmpeg but take its place, so the count
        // matters as well as the slice above.
        EXPECT_EQ(args.count(QStringLiteral("-af")), c.audio.contains(QStringLiteral("-af")) ? 1 : 0);
    }
}

// A stored profile that is gone is none, so the run can say it was deleted;
// a profile that could not be read is the library's error, not a deletion.
TEST(TranscodeProfileTest, AJobsStoredProfileIsGoneOrUnreadableApart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
    TranscodeJob job;
    job.inputPath = QStringLiteral("/m/Heat.mkv");
    // Nothing was saved in this new library, so no row can have the id 41.
    job.profileId = 41;
    job.profileName = QStringLiteral("Mine");
    const auto gone = profileForJob(*database, job);
    ASSERT_TRUE(gone.has_value());
    EXPECT_FALSE(gone->has_value());
    // The same job is asked for again with the table gone, so the difference in the answer comes
    // from the library alone.
    ASSERT_TRUE(database->run(
        [](DbSession& session) -> DbResult<void> { return session.execute("DROP TABLE transcode_profiles"); }));
    EXPECT_FALSE(profileForJob(*database, job).has_value());
}

TEST(TranscodeProfileTest, EditorValuesOfANewAndAStoredProfile) {
    const ProfileEditorDefaults fresh = profileEditorDefaultsFor(std::nullopt);
    EXPECT_EQ(fresh.codec, QStringLiteral("hevc"));
    EXPECT_EQ(fresh.qualityValue, 23);
    EXPECT_EQ(fresh.rateControl, RateControl::quality);
    EXPECT_EQ(fresh.videoBitrateKbps, 5000);
    EXPECT_TRUE(fresh.useGpuAcceleration);

    TranscodeProfileRow row;
    row.name = QStringLiteral("Stereo");
    // The flag is the whole text, so taking it out leaves no extra arguments at all.
    row.extraArgs = QStringLiteral("-ac 2");
    row.videoBitrateKbps = 6000;
    const ProfileEditorDefaults stored = profileEditorDefaultsFor(row);
    EXPECT_TRUE(stored.stereoDownmix);
    EXPECT_EQ(stored.extraArgs, QString());
    EXPECT_EQ(stored.rateControl, RateControl::bitrate);
    EXPECT_EQ(stored.videoBitrateKbps, 6000);
    // The row sets no quality, so the form shows the same 23 as for a new profile even in bitrate
    // mode.
    EXPECT_EQ(stored.qualityValue, 23);

    // The flag now stands between two options: the rest must join with a single space into "-tune
    // film -g 48".
    row.extraArgs = QStringLiteral("-tune film -ac 2 -g 48");
    // A stored 0 counts as no bitrate, so the form goes back to constant quality.
    row.videoBitrateKbps = 0;
    const ProfileEditorDefaults mixed = profileEditorDefaultsFor(row);
    EXPECT_TRUE(mixed.stereoDownmix);
    EXPECT_EQ(mixed.extraArgs, QStringLiteral("-tune film -g 48"));
    EXPECT_EQ(mixed.rateControl, RateControl::quality);
}

}  // namespace
}  // namespace vlx
