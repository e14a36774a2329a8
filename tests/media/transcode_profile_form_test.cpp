/*
 * Tests the profile editor's form in three parts: validation of what was typed, the way from a
 * stored row to a form and back, and the hint texts that follow the choices. Validation runs over
 * a table of small changes, each made to a fresh form that would otherwise pass. The round trip
 * loads a row, edits the form and builds a row again with the old row passed in, so that values
 * the form does not change, such as the id, are taken over from it.
 */
#include "app/media/transcode/transcode_profile_form.h"
#include "tests/support/refusal_text.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(ProfileEditorDefaults, ValidationGivesTheFirstProblem) {
    struct Case {
        const char* what;
        std::function<void(ProfileEditorDefaults&)> change;
        // nullopt means the form is accepted; otherwise the text must match word for word.
        std::optional<QString> problem;
    };
    const std::vector<Case> cases{
        {"64 characters", [](ProfileEditorDefaults& f) { f.name = u"  "_s + QString(64, u'x') + u" "_s; }, std::nullopt},
        {"65 characters", [](ProfileEditorDefaults& f) { f.name = QString(65, u'x'); },
         u"Profile name must be 64 characters or fewer."_s},
        {"spaces only", [](ProfileEditorDefaults& f) { f.name = u"   "_s; }, u"Profile name is required."_s},
        {"tag of spaces",
         [](ProfileEditorDefaults& f) {
             // The tag is required in this mode, and two spaces count as no tag at all.
             f.outputMode = u"spawnVersion"_s;
             f.versionTag = u"  "_s;
         },
         u"Spawn-version output mode requires a version tag."_s},
        {"quality in bitrate mode",
         [](ProfileEditorDefaults& f) {
             // Quality is checked in bitrate mode too: 52 is one above the top of 0 to 51, while
             // the default bitrate raises no problem of its own.
             f.rateControl = RateControl::bitrate;
             f.qualityValue = 52;
         },
         u"Quality must be between 0 and 51."_s},
        {"bitrate 300", [](ProfileEditorDefaults& f) {
             // The same 300 that the last case accepts is refused here, because the lower limit of
             // 500 counts in bitrate mode.
             f.rateControl = RateControl::bitrate;
             f.videoBitrateKbps = 300;
         },
         u"Video bitrate must be between 500 and 100000 kbps."_s},
        {"bitrate 50000 kept", [](ProfileEditorDefaults& f) {
             f.rateControl = RateControl::bitrate;
             f.videoBitrateKbps = 50000;
         },
         std::nullopt},
        {"low bitrate ignored in CRF mode", [](ProfileEditorDefaults& f) { f.videoBitrateKbps = 300; }, std::nullopt},
    };
    for (const Case& c : cases) {
        ProfileEditorDefaults form;
        // A blank name is itself a problem and would hide the one a case is about, so the name is
        // filled in before the change is applied.
        form.name = u"Mine"_s;
        c.change(form);
        EXPECT_EQ(refusalText(validateProfileForm(form)), c.problem) << c.what;
    }
}

TEST(ProfileEditorDefaults, ARowRoundTripsWithTheDownmixFlagAsItsOwnSwitch) {
    TranscodeProfileRow stored;
    stored.id = 7;
    stored.engineId = u"ffmpeg_bundled"_s;
    stored.createdAt = QDateTime(QDate(2025, 3, 1), QTime(9, 0));
    stored.name = u"Phone"_s;
    // The flag stands first here, so taking it out must also take the space after it: "-ac 2 -tune
    // film" becomes "-tune film".
    stored.extraArgs = u"-ac 2 -tune film"_s;
    stored.videoBitrateKbps = 2500;
    stored.audioHandling = u"aac"_s;
    stored.audioBitrateKbps = 128;

    ProfileEditorDefaults form = profileEditorDefaultsFor(stored);
    EXPECT_TRUE(form.stereoDownmix);
    EXPECT_EQ(form.extraArgs, u"-tune film"_s);
    EXPECT_TRUE(form.rateControl == RateControl::bitrate);
    EXPECT_EQ(form.codec, u"hevc"_s);  // a null column falls back to the default

    // "-ac 24" is another setting, not the downmix flag.
    TranscodeProfileRow other = stored;
    // This text begins with "-ac 2", so a plain text search would find the flag and leave a stray
    // "4" behind.
    other.extraArgs = u"-ac 24"_s;
    EXPECT_FALSE(profileEditorDefaultsFor(other).stereoDownmix);
    EXPECT_EQ(profileEditorDefaultsFor(other).extraArgs, u"-ac 24"_s);

    // Audio copied: the bitrate is dropped but the downmix flag stays; back
    // to constant quality: no video bitrate.
    form.audioHandling = u"copy"_s;
    form.rateControl = RateControl::quality;
    form.name = u"  Phone copy  "_s;
    form.versionTag = u" SD "_s;
    const QDateTime now(QDate(2026, 1, 2), QTime(3, 4));
    // The stored row goes in beside the form: the id 7 and the creation time come from it, and
    // `now` must not replace that time.
    const TranscodeProfileRow saved = buildProfileFromForm(form, stored, now);
    EXPECT_EQ(saved.id, 7);
    EXPECT_EQ(saved.createdAt, stored.createdAt);
    EXPECT_EQ(saved.name, u"Phone copy"_s);
    // The switch is written back at the end of the arguments, so the flag that was first in the
    // stored row is now last.
    EXPECT_EQ(saved.extraArgs, u"-tune film -ac 2"_s);
    EXPECT_EQ(saved.audioBitrateKbps, std::nullopt);
    // The form took bitrate mode from the stored 2500, so a number kept here would bring the
    // profile back in bitrate mode.
    EXPECT_EQ(saved.videoBitrateKbps, std::nullopt);
    EXPECT_EQ(saved.versionTag, u"SD"_s);
    EXPECT_EQ(saved.videoCodecKey, std::nullopt);

    ProfileEditorDefaults fresh;
    fresh.name = u"New"_s;
    fresh.stereoDownmix = true;
    // With no stored row there is nothing to take over: the id stays 0 and `now` becomes the
    // creation time.
    const TranscodeProfileRow made = buildProfileFromForm(fresh, std::nullopt, now);
    EXPECT_EQ(made.id, 0);
    EXPECT_FALSE(made.isBuiltIn);
    EXPECT_EQ(made.engineId, u"ffmpeg_bundled"_s);
    EXPECT_EQ(made.createdAt, now);
    EXPECT_EQ(made.extraArgs, u"-ac 2"_s);
    EXPECT_EQ(made.description, std::nullopt);
}

TEST(ProfileEditorDefaults, HintsFollowTheChoices) {
    // 17 and 18 are the two sides of one band's edge, so a shift by one shows here.
    EXPECT_EQ(qualityBandWord(17), u"visually lossless"_s);
    EXPECT_EQ(qualityBandWord(18), u"high quality"_s);
    EXPECT_EQ(qualityBandWord(33), u"low quality"_s);
    EXPECT_TRUE(qualityHint(25).startsWith(u"CRF 25: the sweet spot"_s));
    EXPECT_EQ(resolutionHint(u"4k"_s), u"Scales to 4k. Sources already smaller than this are left alone, never upscaled."_s);
    EXPECT_TRUE(subtitleHandlingHint(u"copy"_s, u"mp4"_s).startsWith(u"Text subtitles are converted to MP4 text"_s));
    EXPECT_EQ(subtitleHandlingHint(u"copy"_s, u"mkv"_s), u"Every subtitle track is kept as-is in the MKV."_s);

    ProfileEditorDefaults form;
    form.codec = u"av1"_s;
    // Without a capability report the hint is the plain codec text; with one, a space and a
    // further sentence follow it.
    const QString base = profileCodecHint(form, std::nullopt);
    EXPECT_TRUE(base.startsWith(u"Smallest files"_s));
    GpuCapabilityReport none;  // nothing verified, no software AV1 encoder listed
    EXPECT_TRUE(profileCodecHint(form, none).startsWith(base + u" "_s));
    EXPECT_GT(profileCodecHint(form, none).size(), base.size());
}

}  // namespace
}  // namespace vlx
