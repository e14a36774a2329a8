/*
 * Pins the wording and the choices a user meets when converting videos to smaller ones: estimate
 * notes, graphics card banners, profile lists, version file names and projected sizes. Most tests
 * start from a hand-built capability report or from a built-in profile looked up by its negative
 * id, change a few fields and compare the returned text, id or order. The last test alone runs
 * outside programs: it encodes a clip with FFmpeg and skips itself when the tools are absent.
 */
#include "app/media/transcode/shrink_convert_texts.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/process_runner.h"
#include "app/db/tables/transcode_queue_items.h"
#include "app/media/transcode/profile_summary.h"
#include "app/media/transcode/queue_transcode_choices.h"
#include "app/media/transcode/shrink_estimate.h"
#include "app/media/transcode/version_naming.h"
#include "tests/support/refusal_text.h"

#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace vlx {

using namespace Qt::Literals::StringLiterals;

namespace {

GpuCapabilityReport processorOnlyReport() {
    GpuCapabilityReport report = GpuCapabilityReport::empty();
    report.softwareEncoders = {u"libx265"_s, u"libx264"_s};
    return report;
}

// The flag is stored inverted, so worthwhile false gives notWorthwhile true. Fields not set here
// keep their defaults.
TranscodeEstimate candidate(const QString& profileName, bool worthwhile) {
    TranscodeEstimate estimate;
    estimate.recommendedProfileName = profileName;
    estimate.notWorthwhile = !worthwhile;
    return estimate;
}

TEST(ShrinkConvertTexts, TierBadgesAndLines) {
    EXPECT_EQ(tierBadge(u"2160p"_s), u"4K stays 4K"_s);
    EXPECT_EQ(tierBadge(u"sd"_s), u"SD stays SD"_s);
    EXPECT_EQ(tierBadge(u"1080p"_s), u"1080p stays 1080p"_s);
    // 1288490189 bytes divided by 1024³ is just over 1.2, so the GB figure uses binary units.
    ResolutionTierSummary tier{u"1080p"_s, 1, 0, 1288490189, u"h264"_s, u"hevc"_s};
    EXPECT_EQ(tierLine(tier), u"1 file (mostly H.264) → HEVC: save ~1.20 GB"_s);
    tier.fileCount = 3;
    EXPECT_TRUE(tierLine(tier).startsWith(u"3 files (mostly"_s));
}

TEST(ShrinkConvertTexts, NoteOnFilesAlreadyInTheTarget) {
    // A Passthrough estimate is what counts as already being in the target codec. With no
    // worthwhile estimate beside it the note says that nothing would be saved; with one, it counts
    // both groups, here 2 already there and 1 that would change. Without a chosen codec or a
    // Passthrough entry there is no note.
    const std::vector<TranscodeEstimate> oneAlready{candidate(u"Passthrough"_s, false)};
    EXPECT_EQ(alreadyInTargetNote(oneAlready, u"hevc"_s),
              u"No savings predicted for this target — 1 file is already HEVC and re-encoding the rest would not "
              "shrink them."_s);
    EXPECT_EQ(alreadyInTargetNote(oneAlready, std::nullopt), std::nullopt);
    const std::vector<TranscodeEstimate> mixed{candidate(u"Passthrough"_s, false), candidate(u"Passthrough"_s, false),
                                               candidate(u"Space Saver"_s, true)};
    EXPECT_EQ(alreadyInTargetNote(mixed, u"av1"_s), u"2 files are already AV1 — the 1 below would change."_s);
    EXPECT_EQ(alreadyInTargetNote({candidate(u"Space Saver"_s, true)}, u"hevc"_s), std::nullopt);
    EXPECT_EQ(checkingAgainLine(1), u"Checking again… 1 file so far. The list updates when it finishes."_s);
}

TEST(ShrinkConvertTexts, GpuBannerAndTargetPicker) {
    GpuCapabilityReport failed = processorOnlyReport();
    failed.primaryVendor = GpuVendor::nvidia;
    // Listed NVIDIA encoders alone (any Debian FFmpeg lists them) are no graphics card.
    EXPECT_EQ(gpuBannerFor(failed).title, u"No GPU detected — CPU encoding only"_s);
    failed.gpuName = u"NVIDIA GeForce RTX 3060 [nvidia]"_s;
    EXPECT_EQ(gpuBannerFor(failed).title, u"GPU: NVIDIA GeForce RTX 3060 [nvidia] — no verified encoders"_s);
    EXPECT_EQ(gpuBannerFor(failed).tone, GpuBannerTone::warning);
    GpuCapabilityReport working = failed;
    // With the name gone the title falls back to the vendor, because a verified encoder now shows
    // that the card works.
    working.gpuName.reset();
    working.verified = {u"hevc_nvenc"_s};
    working.hevcEnc = true;
    EXPECT_EQ(gpuBannerFor(working).title, u"GPU: NVIDIA"_s);
    EXPECT_EQ(gpuBannerFor(working).text, u"HEVC / H.264 encoding available"_s);
    EXPECT_EQ(gpuBannerFor(working).tone, GpuBannerTone::success);
    const GpuBanner none = gpuBannerFor(processorOnlyReport());
    EXPECT_EQ(none.title, u"No GPU detected — CPU encoding only"_s);
    EXPECT_EQ(none.text, u"H.264 encoding available"_s);

    // While the report loads every codec is offered without a suffix.
    EXPECT_EQ(targetPickerSuffix(std::nullopt, u"av1"_s), QString());
    // HEVC has libx265 in the first report, so just the hardware is missing. The empty report has
    // no encoder of either kind, which gives the stronger wording.
    EXPECT_EQ(targetPickerSuffix(processorOnlyReport(), u"hevc"_s), u" · no hardware encoder"_s);
    EXPECT_EQ(targetPickerSuffix(GpuCapabilityReport::empty(), u"hevc"_s), u" · unavailable on this computer"_s);
    EXPECT_EQ(targetCodecWarning(u"av1"_s, processorOnlyReport()),
              u"AV1 encoder isn't verified on this host (GPU probe failed and the software fallback is missing). "
              "Estimates are still shown, but queued jobs will fail."_s);
    EXPECT_EQ(targetCodecWarning(u"hevc"_s, processorOnlyReport()), std::nullopt);
    EXPECT_TRUE(targetDescription(std::nullopt, std::nullopt).startsWith(u"Auto picks the best target"_s));
    EXPECT_EQ(targetCodecInfo(u"H265"_s)->label, u"HEVC / H.265"_s);
    EXPECT_EQ(targetCodecInfo(u"vp9"_s), std::nullopt);
}

TEST(ShrinkConvertTexts, OnlyVideosWorthConvertingCouldBeSmaller) {
    TranscodeEstimate film = candidate(u"Space Saver"_s, true);
    film.filePath = u"/m/Film.mkv"_s;
    TranscodeEstimate small = candidate(u"Space Saver"_s, false);
    small.filePath = u"/m/Small.mkv"_s;
    TranscodeEstimate photo = candidate(u"Space Saver"_s, true);
    photo.filePath = u"/m/Beach.jpg"_s;
    photo.kind = u"photo"_s;
    // Two conditions must hold together: Small.mkv fails on the worthwhile flag, and Beach.jpg has
    // the flag but is a photo. The film leaves its kind at the default and still counts as a
    // video.
    EXPECT_EQ(worthConvertingPaths({film, small, photo}), QSet<QString>{u"/m/Film.mkv"_s});
}

TEST(ShrinkConvertTexts, EncodeTimesAndProfileWords) {
    using std::chrono::seconds;
    EXPECT_EQ(formatEncodeTime(seconds(45 * 60)), u"~45m"_s);
    EXPECT_EQ(formatEncodeTime(seconds(30)), u"~30s"_s);
    EXPECT_EQ(formatEncodeTime(seconds(2 * 3600 + 5 * 60)), u"~2h 5m"_s);
    EXPECT_EQ(formatEncodeTime(seconds(3600)), u"~1h 0m"_s);
    EXPECT_EQ(profileCodecLabel(*builtInProfileById(-8)), u"Remux (no re-encode)"_s);
    EXPECT_EQ(profileCodecLabel(*builtInProfileById(-2)), u"HEVC"_s);
    EXPECT_EQ(hiddenProfilesLine(1), u"1 profile hidden — this computer has no encoder for its codec."_s);
    EXPECT_EQ(hiddenProfilesLine(5), u"5 profiles hidden — this computer has no encoder for their codec."_s);
}

TEST(ShrinkConvertTexts, TheQuickActionsNoticeSaysWhetherTheFileWasQueued) {
    // Each row pairs a refusal with the notice it must produce; an empty refusal means the file
    // was queued. For alreadyQueued the refusal's own message is the text and there is no detail.
    // For storeFailed the text is general and the raw message moves to errorDetail; a timeout
    // message also brings the advice to try again.
    struct Case {
        std::optional<EnqueueError> refusal;
        QString title;
        QString text;
        QueueNoticeTone tone;
        std::optional<QString> errorDetail;
    };
    const QString busy = u"This file is already being converted with this profile."_s;
    const Case cases[] = {
        {std::nullopt, u"Queued for transcode"_s, u"clip.mkv → HEVC Balanced"_s, QueueNoticeTone::success,
         std::nullopt},
        {EnqueueError{EnqueueRefusal::alreadyQueued, busy}, u"Not queued"_s, busy, QueueNoticeTone::warning,
         std::nullopt},
        {EnqueueError{EnqueueRefusal::storeFailed, u"database is locked"_s}, u"Could not queue transcode"_s,
         u"Queue failed"_s, QueueNoticeTone::error, u"database is locked"_s},
        {EnqueueError{EnqueueRefusal::storeFailed, u"connection timed out"_s}, u"Could not queue transcode"_s,
         u"Queue failed — the server took too long to respond. Try again in a moment."_s, QueueNoticeTone::error,
         u"connection timed out"_s},
    };
    for (const Case& c : cases) {
        const QueueOutcomeNotice notice = quickQueueNotice(u"clip.mkv"_s, u"HEVC Balanced"_s, c.refusal);
        EXPECT_EQ(notice.title, c.title);
        EXPECT_EQ(notice.text, c.text);
        EXPECT_EQ(notice.tone, c.tone) << c.title.toStdString();
        EXPECT_EQ(notice.errorDetail, c.errorDetail);
    }
}

TEST(QueueTranscodeChoices, HidesProfilesThisComputerCannotEncodeAndStartsOnTheLastUsed) {
    TranscodeProfile custom = *builtInProfileById(-2);
    custom.id = 7;
    custom.name = u"Mine"_s;
    const OfferedProfiles offered = offerProfilesForQueue({custom}, processorOnlyReport());
    EXPECT_EQ(offered.profiles.front().id, 7);
    EXPECT_EQ(offered.hidden, 5);  // the five AV1 built-ins
    for (const TranscodeProfile& profile : offered.profiles) EXPECT_NE(profile.targetVideoCodec, u"av1"_s);
    // Without a report nothing is known to be missing, so no profile is hidden.
    EXPECT_EQ(offerProfilesForQueue({}, std::nullopt).hidden, 0);

    // The last used profile wins if it is still on offer, then the default given as third
    // argument. In the third call neither helps, since -99 is not among the offered ids, and the
    // result is empty rather than an arbitrary first profile.
    EXPECT_EQ(initialQueueProfile(offered.profiles, 7, -2), 7);
    EXPECT_EQ(initialQueueProfile(offered.profiles, -6, -2), -2);  // the last used one is hidden here
    EXPECT_EQ(initialQueueProfile(offered.profiles, std::nullopt, -99), std::nullopt);
    EXPECT_EQ(queueProfileItemLabel(*builtInProfileById(-8), processorOnlyReport()),
              u"Remux to MKV — Remux (no re-encode)"_s);
    EXPECT_EQ(queueProfileItemLabel(*builtInProfileById(-6), processorOnlyReport()),
              u"AV1 Efficient — AV1  (no GPU support)"_s);
    // A remux encodes nothing, so there is no encoder to name. HEVC gets a plain row thanks to
    // libx265, and AV1 gets a row with a warning since this report has no encoder for it.
    EXPECT_EQ(encoderRowFor(*builtInProfileById(-8), processorOnlyReport()), std::nullopt);
    const std::optional<EncoderRow> cpu = encoderRowFor(*builtInProfileById(-2), processorOnlyReport());
    ASSERT_TRUE(cpu);
    EXPECT_FALSE(cpu->warning);
    EXPECT_TRUE(encoderRowFor(*builtInProfileById(-6), processorOnlyReport())->warning);
}

// The convert action asks more of a built-in that wants the graphics card: a
// hardware encoder for its codec. A custom profile falls back to software.
TEST(QueueTranscodeChoices, TheConvertActionOffersAGraphicsCardBuiltInOnlyWithAHardwareEncoder) {
    TranscodeProfile custom = *builtInProfileById(-2);
    custom.id = 7;
    // The copied flag has to be cleared. While it is set, the profile would be judged as a
    // built-in and dropped for lack of a hardware HEVC encoder, as -2 itself is with the first
    // report.
    custom.isBuiltIn = false;
    ASSERT_TRUE(custom.useGpuAcceleration);
    ASSERT_EQ(custom.targetVideoCodec, u"hevc"_s);
    const auto offeredIds = [](const OfferedProfiles& offered) {
        std::vector<qint64> ids;
        for (const TranscodeProfile& profile : offered.profiles) ids.push_back(profile.id);
        return ids;
    };

    // Order counts in the comparison: the custom profile comes before the built-ins. Three offered
    // and 12 hidden make 15, which is the 14 built-ins and the custom one.
    const OfferedProfiles processorOnly = offerProfilesUsableHere({custom}, processorOnlyReport());
    EXPECT_EQ(offeredIds(processorOnly), (std::vector<qint64>{7, -8, -9}));  // the custom one and the remuxes
    EXPECT_EQ(processorOnly.hidden, 12);

    GpuCapabilityReport withHevcCard = processorOnlyReport();
    // The encoder is listed but not put into verified, and that is enough for this list. The
    // libx264 in the same report does not help -1, because a built-in that wants the card is not
    // offered on software alone.
    withHevcCard.encoders = {HardwareEncoder{u"hevc_nvenc"_s, u"hevc"_s, GpuVendor::nvidia, u"NVENC HEVC"_s}};
    const std::vector<qint64> offered = offeredIds(offerProfilesUsableHere({custom}, withHevcCard));
    EXPECT_NE(std::find(offered.begin(), offered.end(), -2), offered.end());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), -1), offered.end());  // H.264 has no card encoder here
    EXPECT_TRUE(profileUsableHere(*builtInProfileById(-8), GpuCapabilityReport::empty()));
}

TEST(ProfileSummary, OneLineOfTheStoredSettings) {
    TranscodeProfileRow row;
    row.targetVideoCodec = u"hevc"_s;
    row.qualityValue = 23;
    row.audioHandling = u"copy"_s;
    row.outputContainer = u"mkv"_s;
    EXPECT_EQ(profileSummary(row), u"HEVC · CRF 23 · copy audio · MKV out"_s);
    // The bitrate takes the place of the CRF part although qualityValue is still 23. The -ac 2
    // inside the extra arguments is recognised and shown as a stereo downmix.
    row.videoBitrateKbps = 4000;
    row.targetResolution = u"720p"_s;
    row.extraArgs = u"-ac 2"_s;
    row.subtitleHandling = u"burnIn"_s;
    row.outputMode = u"spawnVersion"_s;
    row.versionTag = u"Small"_s;
    EXPECT_EQ(
        profileSummary(row),
        u"HEVC · 4000 kbps · 720p · copy audio · stereo downmix · subtitles burned in · MKV out · spawn \"Small\""_s);
    row = {};
    row.audioHandling = u"strip"_s;
    row.subtitleHandling = u"strip"_s;
    row.outputContainer = u"mp4"_s;
    EXPECT_EQ(profileSummary(row), u"strip audio · subtitles removed · audio removed · MP4 out"_s);
}

TEST(ProfileSummary, BuiltInsThisComputerCannotRunGoLast) {
    EXPECT_EQ(builtInsByAvailability(std::nullopt).front().id, builtInTranscodeProfiles().front().id);
    const std::vector<TranscodeProfile> sorted = builtInsByAvailability(processorOnlyReport());
    std::vector<qint64> lastFive;
    // The index arithmetic needs at least five entries, as sizes are unsigned and would wrap
    // around. The five are the AV1 built-ins, the group this report has no encoder for.
    for (std::size_t i = sorted.size() - 5; i < sorted.size(); ++i) lastFive.push_back(sorted[i].id);
    EXPECT_EQ(lastFive, (std::vector<qint64>{-6, -11, -12, -13, -14}));
    EXPECT_FALSE(profileUnavailableHere(*builtInProfileById(-8), processorOnlyReport()));  // remux: no codec
    EXPECT_TRUE(profileUnavailableHere(*builtInProfileById(-6), processorOnlyReport()));
}

TEST(VersionNaming, TagsThatCannotBePartOfAFileName) {
    const struct {
        const char* tag;
        bool valid;
    } cases[] = {{"HEVC 720p", true}, {"..", false},  {".hidden", false}, {"a/b", false},
                 {"a\tb", false},     {"x:y", false}, {"", false},        {"SDR-2", true}};
    for (const auto& c : cases) EXPECT_EQ(isValidVersionTag(QString::fromUtf8(c.tag)), c.valid) << c.tag;
    // The tag is checked when it will be used. Replacing the original ignores it, and a blank tag
    // is accepted because the profile's name takes its place.
    EXPECT_TRUE(refusalText(checkVersionTag(TranscodeOutputMode::spawnVersion, u"../x"_s)));
    EXPECT_EQ(refusalText(checkVersionTag(TranscodeOutputMode::replaceOriginal, u"../x"_s)), std::nullopt);
    EXPECT_EQ(refusalText(checkVersionTag(TranscodeOutputMode::spawnVersion, u"  "_s)), std::nullopt);

    TranscodeProfile profile = *builtInProfileById(-2);
    EXPECT_EQ(versionedFileName(u"/m/TV/Show.S01E01.mkv"_s, profile, TranscodeOutputMode::replaceOriginal, {}),
              u"Show.S01E01.mkv"_s);
    // The tag is trimmed before it goes into the brackets, and the extension follows the profile's
    // container and not the source.
    EXPECT_EQ(versionedFileName(u"/m/x.mp4"_s, profile, TranscodeOutputMode::spawnVersion, u" HEVC "_s),
              u"x [HEVC].mkv"_s);
    // Without a tag the profile's name stands in, and it can never leave the folder.
    profile.name = u"HEVC 1080p/720p"_s;
    EXPECT_EQ(versionedFileName(u"/m/x.mp4"_s, profile, TranscodeOutputMode::spawnVersion, {}),
              u"x [HEVC-1080p-720p].mkv"_s);
    // The dots and the slash turn into hyphens, so no parent step or path separator is left in the
    // name.
    profile.name = u"../up"_s;
    EXPECT_EQ(versionedFileName(u"/m/x.mp4"_s, profile, TranscodeOutputMode::spawnVersion, {}), u"x [--up].mkv"_s);
}

// The numbers agree with each other when size is 3.6 billion bytes: 8000 kbps is 1,000,000 bytes a
// second, times 3600 s. A different size leaves bitrate and duration as they are.
MediaQualityReport h264Film(qint64 size) {
    MediaQualityReport report;
    report.videoCodec = u"h264"_s;
    report.sizeBytes = size;
    report.bitrateKbps = 8000;
    report.durationSeconds = 3600;
    report.height = 1080;
    report.width = 1920;
    report.resolution = u"1080p"_s;
    report.frameRate = 24;
    return report;
}

TEST(ShrinkEstimate, ProjectionsAndTheirOrder) {
    const GpuCapabilityReport cpu = processorOnlyReport();
    const MediaQualityReport film = h264Film(3600LL * 1000 * 1000);
    EXPECT_EQ(shrinkEstimate(film, *builtInProfileById(-8), cpu),
              (ShrinkProjection{film.sizeBytes.value(), 0, std::nullopt, u"Same size; only the container changes"_s}));
    MediaQualityReport unread = film;
    // The missing codec alone decides this: size, bitrate and duration are still filled in, yet no
    // projection is made.
    unread.videoCodec.clear();
    EXPECT_EQ(shrinkEstimate(unread, *builtInProfileById(-2), cpu).note, u"Size unknown until the file is read"_s);
    MediaQualityReport hevc = film;
    hevc.videoCodec = u"hevc"_s;
    EXPECT_EQ(shrinkEstimate(hevc, *builtInProfileById(-2), cpu).note,
              u"Would not shrink this file; it is already HEVC or as compact"_s);

    // Bounds are checked here in place of exact figures. The best case is optional, but when
    // present it must beat the ordinary saving.
    const ShrinkProjection saver = shrinkEstimate(film, *builtInProfileById(-2), cpu);
    EXPECT_GE(saver.savingPercent, 1);
    EXPECT_LT(saver.projectedBytes, film.sizeBytes.value());
    if (saver.bestSavingPercent) {
        EXPECT_GT(*saver.bestSavingPercent, saver.savingPercent);
    }

    // The HEVC profile is passed second and must move to the front, while the two remuxes tie and
    // keep their order.
    const std::vector<TranscodeProfile> ordered =
        orderProfilesBySaving({*builtInProfileById(-8), *builtInProfileById(-2), *builtInProfileById(-9)}, film, cpu);
    EXPECT_EQ(ordered[0].id, -2);  // saves something
    EXPECT_EQ(ordered[1].id, -8);  // no target codec, in the incoming order
    EXPECT_EQ(ordered[2].id, -9);
    // Without a file report there are no savings to compare, so the remux stays in front.
    const std::vector<TranscodeProfile> unordered =
        orderProfilesBySaving({*builtInProfileById(-8), *builtInProfileById(-2)}, std::nullopt, cpu);
    EXPECT_EQ(unordered[0].id, -8);
}

TEST(ShrinkEstimate, EncodeTimeHeightsAndEncoders) {
    EXPECT_EQ(encodeHeightLabel(720), u"720p"_s);
    EXPECT_EQ(encodeHeightLabel(2160), u"4k"_s);
    EXPECT_EQ(encodeHeightLabel(4320), u"4k"_s);
    EXPECT_EQ(encodeHeightLabel(1080), u"1080p"_s);
    TranscodeProfile av1 = *builtInProfileById(-6);
    // An encoder name comes back even if the report does not contain it, as for AV1 here, and even
    // for a remux that encodes nothing. The name is therefore no proof that the encoder exists on
    // this computer.
    EXPECT_EQ(encodeTimeEncoderFor(av1, processorOnlyReport()), u"libsvtav1"_s);
    EXPECT_EQ(encodeTimeEncoderFor(*builtInProfileById(-8), processorOnlyReport()), u"libx265"_s);
    // A listed hardware encoder counts only once it worked here.
    GpuCapabilityReport listed = processorOnlyReport();
    listed.encoders = {{u"hevc_nvenc"_s, u"hevc"_s, GpuVendor::nvidia, u"NVENC"_s}};
    EXPECT_EQ(encodeTimeEncoderFor(*builtInProfileById(-2), listed), u"libx265"_s);
    listed.verified = {u"hevc_nvenc"_s};
    EXPECT_EQ(encodeTimeEncoderFor(*builtInProfileById(-2), listed), u"hevc_nvenc"_s);
    EXPECT_EQ(estimateEncodeDuration(u"libx264"_s, u"1080p"_s, 0), std::nullopt);
    const auto hour = estimateEncodeDuration(u"libx264"_s, u"1080p"_s, 3600);
    ASSERT_TRUE(hour);
    EXPECT_GT(hour->count(), 0);
    // Without ffprobe there is nothing to say.
    EXPECT_EQ(estimateEncodeTimeText(ProcessRunner(), std::nullopt, u"/x.mkv"_s, av1, processorOnlyReport()),
              QString());
}

// The real ffprobe of this machine reads a generated clip's length and height.
TEST(ShrinkEstimate, EncodeTimeOfAGeneratedClip) {
    const FfmpegLocator tools;
    const std::optional<QString> ffmpeg = tools.ffmpegPath();
    const std::optional<QString> ffprobe = tools.ffprobePath();
    // GTEST_SKIP returns from the test, so both optionals hold a path when they are used below.
    if (!ffmpeg || !ffprobe) GTEST_SKIP() << "no ffmpeg on this machine";
    QTemporaryDir dir;
    const QString clip = dir.filePath(u"clip.mkv"_s);
    const ProcessRunner runner;
    // Makes 90 s of a 320x240 test picture at the fastest preset, with 60 s allowed for it. A
    // failure must end the test, since the next check reads the clip.
    ASSERT_TRUE(runner
                    .run(ProcessRequest(*ffmpeg,
                                        {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                         u"testsrc2=size=320x240:rate=24:duration=90"_s, u"-c:v"_s, u"libx264"_s,
                                         u"-preset"_s, u"ultrafast"_s, clip},
                                        std::chrono::seconds(60)))
                    .succeeded());
    const QString text = estimateEncodeTimeText(runner, ffprobe, clip, *builtInProfileById(-2), processorOnlyReport());
    EXPECT_TRUE(text.startsWith(u'~')) << text.toStdString();
    EXPECT_EQ(estimateEncodeTimeText(runner, ffprobe, dir.filePath(u"gone.mkv"_s), *builtInProfileById(-2),
                                     processorOnlyReport()),
              QString());
}

}  // namespace
}  // namespace vlx
