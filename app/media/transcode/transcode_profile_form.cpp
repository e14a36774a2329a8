/*
 * Backs the transcode profile editor in three ways: it lists the choices of the drop-down
 * controls, explains the current choice in a sentence or two, and turns the edited form into a
 * database row. The stored keys in the choice lists are the same strings that the hints, the
 * validation and the row building compare against, so a renamed key has to change everywhere at
 * once. The intended order is validateProfileForm first and buildProfileFromForm after it, because
 * the latter performs no checks of its own. Apart from constant tables built on first use, the
 * functions share no state and work from their arguments.
 */
#include "app/media/transcode/transcode_profile_form.h"

#include "app/media/transcode/codec_vocabulary.h"


namespace vlx {

namespace {

// Scans the pairs in order and returns the first exact, case-sensitive match. A value the table
// does not know, including an empty one, gets the general sentence, so a hint label is not left
// blank.
QString hintFrom(const std::vector<std::pair<QString, QString>>& table, const QString& value, const QString& otherwise) {
    for (const auto& [key, text] : table) {
        if (key == value) return text;
    }
    return otherwise;
}

}  // namespace

// The list is a function-local static: it is built on the first call, that initialisation is
// thread-safe, and the returned reference stays valid while the program runs. The other choice
// lists work the same way. The keys here must match the table in profileCodecHint.
const ProfileChoices& profileCodecChoices() {
    static const ProfileChoices choices{{QStringLiteral("h264"), QStringLiteral("H.264 (broadest compatibility)")},
                                        {QStringLiteral("hevc"), QStringLiteral("HEVC / H.265 (smaller files)")},
                                        {QStringLiteral("av1"), QStringLiteral("AV1 (newest, best compression)")},
                                        {QStringLiteral("vp9"), QStringLiteral("VP9 (web-friendly)")}};
    return choices;
}

// The form holds rate control as a RateControl enum, so validation, row building and the hint
// compare the enum and not these strings.
const ProfileChoices& profileRateControlChoices() {
    static const ProfileChoices choices{{QStringLiteral("crf"), QStringLiteral("Constant quality (CRF) — recommended")},
                                        {QStringLiteral("bitrate"), QStringLiteral("Custom bitrate")}};
    return choices;
}

// Ordered from the quickest preset to the slowest. A key added here without a line in presetHint
// shows that function's general sentence.
const ProfileChoices& profilePresetChoices() {
    static const ProfileChoices choices{{QStringLiteral("veryfast"), QStringLiteral("Very fast — minimal CPU")},
                                        {QStringLiteral("fast"), QStringLiteral("Fast — balanced")},
                                        {QStringLiteral("medium"), QStringLiteral("Medium — default")},
                                        {QStringLiteral("slow"), QStringLiteral("Slow — better quality")},
                                        {QStringLiteral("veryslow"), QStringLiteral("Very slow — best quality")}};
    return choices;
}

// "original" is the one key resolutionHint treats specially. The other keys are pasted into its
// sentence as they stand, so picking "4k" reads "Scales to 4k" and not "Scales to 4K (2160p)".
const ProfileChoices& profileResolutionChoices() {
    static const ProfileChoices choices{{QStringLiteral("original"), QStringLiteral("Keep original resolution")},
                                        {QStringLiteral("360p"), QStringLiteral("360p")},
                                        {QStringLiteral("480p"), QStringLiteral("480p")},
                                        {QStringLiteral("720p"), QStringLiteral("720p")},
                                        {QStringLiteral("1080p"), QStringLiteral("1080p")},
                                        {QStringLiteral("1440p"), QStringLiteral("1440p")},
                                        {QStringLiteral("4k"), QStringLiteral("4K (2160p)")}};
    return choices;
}

const ProfileChoices& profileAspectChoices() {
    static const ProfileChoices choices{{QStringLiteral("keep"), QStringLiteral("Keep original")},
                                        {QStringLiteral("force_16_9"), QStringLiteral("Force 16:9")},
                                        {QStringLiteral("force_4_3"), QStringLiteral("Force 4:3")},
                                        {QStringLiteral("crop"), QStringLiteral("Crop to target")}};
    return choices;
}

// Everything but "copy" and "strip" counts as a re-encode in audioIsReencoded, so a codec added
// here gets an audio bitrate in the saved row without further changes.
const ProfileChoices& profileAudioChoices() {
    static const ProfileChoices choices{{QStringLiteral("copy"), QStringLiteral("Copy (no re-encode)")},
                                        {QStringLiteral("aac"), QStringLiteral("AAC")},
                                        {QStringLiteral("ac3"), QStringLiteral("AC-3")},
                                        {QStringLiteral("eac3"), QStringLiteral("E-AC-3")},
                                        {QStringLiteral("opus"), QStringLiteral("Opus")},
                                        {QStringLiteral("strip"), QStringLiteral("Strip audio")}};
    return choices;
}

// Keys are compared case-sensitively, so "burnIn" must keep its capital letter to be recognised by
// subtitleHandlingHint.
const ProfileChoices& profileSubtitleChoices() {
    static const ProfileChoices choices{{QStringLiteral("copy"), QStringLiteral("Copy")},
                                        {QStringLiteral("strip"), QStringLiteral("Strip")},
                                        {QStringLiteral("burnIn"), QStringLiteral("Burn in")}};
    return choices;
}

const ProfileChoices& profileContainerChoices() {
    static const ProfileChoices choices{{QStringLiteral("mkv"), QStringLiteral("MKV")},
                                        {QStringLiteral("mp4"), QStringLiteral("MP4")}};
    return choices;
}

// "spawnVersion" is also tested in validateProfileForm, where it makes the version tag mandatory.
const ProfileChoices& profileOutputModeChoices() {
    static const ProfileChoices choices{{QStringLiteral("replaceOriginal"), QStringLiteral("Replace original")},
                                        {QStringLiteral("spawnVersion"), QStringLiteral("Spawn new version")}};
    return choices;
}

// The checks run from top to bottom and stop at the first failure, so their order decides which
// message the user sees. The form itself is not changed; trimming is repeated when the row is
// built.
Result<void> validateProfileForm(const ProfileEditorDefaults& form) {
    const QString name = form.name.trimmed();
    if (name.isEmpty()) return tl::make_unexpected(QStringLiteral("Profile name is required."));
    // The length is taken after trimming and counts UTF-16 units, as QString does: 64 letters
    // pass, 65 fail, and an emoji outside the basic plane counts as two.
    if (name.size() > 64) return tl::make_unexpected(QStringLiteral("Profile name must be 64 characters or fewer."));
    // The tag is trimmed before the test because a tag of blanks would be stored as null by
    // buildProfileFromForm, leaving the new version without a tag.
    if (form.outputMode == u"spawnVersion" && form.versionTag.trimmed().isEmpty()) {
        return tl::make_unexpected(QStringLiteral("Spawn-version output mode requires a version tag."));
    }
    // Checked in bitrate mode too, since the quality value is written to the row whichever rate
    // control is chosen. Both ends are allowed: 0 and 51 pass, 52 does not.
    if (form.qualityValue < 0 || form.qualityValue > 51)
        return tl::make_unexpected(QStringLiteral("Quality must be between 0 and 51."));
    // The bitrate matters only in bitrate mode; with constant quality the row stores null, so an
    // out-of-range number left in the form does not block saving. Both 500 and 100000 are
    // accepted.
    if (form.rateControl == RateControl::bitrate && (form.videoBitrateKbps < 500 || form.videoBitrateKbps > 100000)) {
        return tl::make_unexpected(QStringLiteral("Video bitrate must be between 500 and 100000 kbps."));
    }
    return {};
}

TranscodeProfileRow buildProfileFromForm(const ProfileEditorDefaults& form,
                                         const std::optional<TranscodeProfileRow>& existing, const QDateTime& now) {
    TranscodeProfileRow row;
    if (existing) {
        // Starting from a full copy means that a column not assigned below survives an edit. A
        // setting newly added to the form therefore needs its own assignment, or editing would
        // silently keep the old value.
        row = *existing;
    } else {
        row.id = 0;
        row.engineId = QStringLiteral("ffmpeg_bundled");
        // The time passed in is used only for a new row; editing leaves the creation time as it
        // was.
        row.createdAt = now;
    }
    // Turns blank text into a null column and trims the rest: "   " becomes null, " tv " becomes
    // "tv". This keeps null as the single way to say "not set".
    const auto orNull = [](const QString& text) {
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    };
    row.name = form.name.trimmed();
    row.description = orNull(form.description);
    // Set even when the existing row was built in, so whatever comes out of the editor counts as
    // the user's own profile.
    row.isBuiltIn = false;
    row.targetVideoCodec = form.codec;
    // Clears a value that may have come over with the copied row, leaving targetVideoCodec as the
    // codec chosen in the form.
    row.videoCodecKey = std::nullopt;
    row.qualityValue = form.qualityValue;
    // Null is written explicitly so that switching an existing profile from bitrate to constant
    // quality removes the old number: a row with 8000 kbps saved in CRF mode ends up with no video
    // bitrate.
    row.videoBitrateKbps = form.rateControl == RateControl::bitrate ? std::optional<qint64>(form.videoBitrateKbps) : std::nullopt;
    row.presetKey = form.presetKey;
    row.targetResolution = form.targetResolution;
    row.aspectRatioMode = form.aspectRatioMode;
    row.useGpuAcceleration = form.useGpuAcceleration;
    row.audioHandling = form.audioHandling;
    // Same rule for audio: changing from "aac" to "copy" drops the stored bitrate, although the
    // form may still hold it.
    row.audioBitrateKbps = audioIsReencoded(form) ? std::optional<qint64>(form.audioBitrateKbps) : std::nullopt;
    row.subtitleHandling = form.subtitleHandling;
    row.toneMap = form.toneMap;
    row.preserveHdrMetadata = form.preserveHdrMetadata;
    row.outputContainer = form.outputContainer;
    QString extra = form.extraArgs.trimmed();
    // The downmix setting has no column of its own here; it travels as a flag at the end of the
    // extra arguments. The space is added only after existing text, so an empty field yields just
    // the flag.
    if (form.stereoDownmix) extra = extra.isEmpty() ? kStereoDownmixFlag : extra + QLatin1Char(' ') + kStereoDownmixFlag;
    // Runs after the flag is appended, so a profile with downmix but no typed arguments still
    // stores a value, while one with neither stores null.
    row.extraArgs = orNull(extra);
    row.outputMode = form.outputMode;
    // Kept whatever the output mode, so a tag typed before switching to replacing the original is
    // still stored.
    row.versionTag = orNull(form.versionTag);
    return row;
}

// Builds the hint in layers: the general text for the codec, then at most one sentence about this
// machine, either that no encoder exists or a note about encoding on the processor.
QString profileCodecHint(const ProfileEditorDefaults& form, const std::optional<GpuCapabilityReport>& report) {
    static const std::vector<std::pair<QString, QString>> base{
        {QStringLiteral("h264"), QStringLiteral("Plays on everything made in the last 15 years, including old TVs and "
                                                "phones. Largest files of the four.")},
        {QStringLiteral("hevc"), QStringLiteral("About 30-50% smaller than H.264 at the same quality. Most devices "
                                                "since 2016 play it; some browsers do not.")},
        {QStringLiteral("av1"), QStringLiteral("Smallest files, slowest to encode unless your GPU has an AV1 encoder "
                                               "(RTX 40, Arc, RDNA 3). Older TVs cannot play it.")},
        {QStringLiteral("vp9"), QStringLiteral("Made for the web (YouTube). Fine in browsers; patchy on TVs and media "
                                               "servers. Usually pick HEVC or AV1 instead.")}};
    const QString text = hintFrom(base, form.codec, QStringLiteral("The video format to write."));
    // Without a capability report nothing is known about the machine, so the general text stands
    // alone.
    if (!report) return text;
    // Must come before the processor note: a codec that cannot be encoded at all should not also
    // get advice on how it encodes on the processor.
    if (!canEncodeCodec(*report, form.codec)) return text + QLatin1Char(' ') + noEncoderMessage(form.codec);
    // The job lands on the processor if GPU use is switched off or the report has no hardware
    // encoder for this codec. With GPU use on and no HEVC hardware encoder, for example, this is
    // true and the note may follow.
    const bool onProcessor = !form.useGpuAcceleration || !hardwareEncoderFor(*report, form.codec);
    // AV1 and VP9 skip the note and keep the general text. The note is optional, so an empty one
    // falls through to the plain text as well.
    if ((form.codec == u"h264" || form.codec == u"hevc") && onProcessor) {
        if (const std::optional<QString> note = cpuEncodeNote(form.codec)) return text + QLatin1Char(' ') + *note;
    }
    return text;
}

QString profileRateControlHint(const ProfileEditorDefaults& form) {
    return form.rateControl == RateControl::bitrate
               ? QStringLiteral("Custom bitrate: you pick the size per second and quality follows. Use when a device "
                                "caps bitrate.")
               : QStringLiteral("Constant quality: you pick how good it should look and the size follows. Best for a "
                                "library.");
}

// Upper bounds are inclusive, so 22 is "high quality" and 23 is "balanced". The cut points 17, 22,
// 27 and 32 are repeated in qualityHint and must change together, or the word and the sentence
// would disagree.
QString qualityBandWord(int crf) {
    if (crf <= 17) return QStringLiteral("visually lossless");
    if (crf <= 22) return QStringLiteral("high quality");
    if (crf <= 27) return QStringLiteral("balanced");
    if (crf <= 32) return QStringLiteral("smaller files");
    return QStringLiteral("low quality");
}

QString qualityHint(int crf) {
    QString text;
    if (crf <= 17) {
        text = QStringLiteral("CRF %1: indistinguishable from the source; files barely shrink. Archival only.");
    } else if (crf <= 22) {
        text = QStringLiteral("CRF %1: no visible difference on a TV; typically 40-60% of the original size for HEVC.");
    } else if (crf <= 27) {
        text = QStringLiteral("CRF %1: the sweet spot for most libraries; fine detail softens slightly, files roughly a "
                              "third of the original.");
    } else if (crf <= 32) {
        text = QStringLiteral("CRF %1: noticeable softness in dark or busy scenes; good for a phone or a second copy.");
    } else {
        text = QStringLiteral("CRF %1: clearly degraded. Blocky shadows and smeared motion.");
    }
    // The number is filled in once for whichever band was chosen: 23 gives "CRF 23: the sweet
    // spot...". The percent sign in "40-60% of" is left alone because arg replaces only a percent
    // sign followed by a digit.
    return text.arg(crf);
}

QString presetHint(const QString& preset) {
    static const std::vector<std::pair<QString, QString>> hints{
        {QStringLiteral("veryfast"), QStringLiteral("Fastest encode, largest file for the same CRF. Fine for a quick "
                                                    "second copy.")},
        {QStringLiteral("fast"), QStringLiteral("A little slower than very fast, a little smaller. Reasonable on a "
                                                "laptop.")},
        {QStringLiteral("medium"), QStringLiteral("The encoder default; balanced speed and size.")},
        {QStringLiteral("slow"), QStringLiteral("Roughly twice the time of medium for 5-10% smaller files at the same "
                                                "quality.")},
        {QStringLiteral("veryslow"), QStringLiteral("Many times slower than medium for a few more percent off. "
                                                    "Overnight jobs only.")}};
    return hintFrom(hints, preset,
                    QStringLiteral("How hard the encoder works to find savings; slower presets give smaller files at "
                                   "the same quality."));
}

QString resolutionHint(const QString& resolution) {
    // Handled first because the general sentence below would otherwise read "Scales to original".
    if (resolution == u"original") {
        return QStringLiteral("Keeps the source resolution. Downscaling is the single biggest size win, at the cost of "
                              "detail.");
    }
    return QStringLiteral("Scales to %1. Sources already smaller than this are left alone, never upscaled.")
        .arg(resolution);
}

QString aspectRatioHint(const QString& mode) {
    static const std::vector<std::pair<QString, QString>> hints{
        {QStringLiteral("keep"), QStringLiteral("Frame shape stays as the source.")},
        {QStringLiteral("force_16_9"), QStringLiteral("Stretches or letterboxes to 16:9 (widescreen TV).")},
        {QStringLiteral("force_4_3"), QStringLiteral("Stretches or pillarboxes to 4:3 (old broadcast).")},
        {QStringLiteral("crop"), QStringLiteral("Cuts the edges off to fill the target shape; nothing is stretched, but "
                                                "picture is lost.")}};
    return hintFrom(hints, mode, QStringLiteral("What to do when the source shape differs from the target."));
}

QString audioHandlingHint(const QString& handling) {
    static const std::vector<std::pair<QString, QString>> hints{
        {QStringLiteral("copy"), QStringLiteral("Audio is copied bit for bit: no quality loss, no size change, and "
                                                "every track is kept.")},
        {QStringLiteral("aac"), QStringLiteral("Re-encodes to AAC: plays everywhere, good at 128-192 kbps for stereo, "
                                               "384 for 5.1.")},
        {QStringLiteral("ac3"), QStringLiteral("Re-encodes to Dolby Digital (AC-3): the safe choice for older AV "
                                               "receivers and TVs.")},
        {QStringLiteral("eac3"), QStringLiteral("Re-encodes to Dolby Digital Plus: better than AC-3 at the same "
                                                "bitrate; most modern players handle it.")},
        {QStringLiteral("opus"), QStringLiteral("Re-encodes to Opus: best quality per kbps, but many TVs and older "
                                                "players cannot play it in MP4.")},
        {QStringLiteral("strip"), QStringLiteral("Removes every audio track. The output is silent.")}};
    return hintFrom(hints, handling, QStringLiteral("What happens to the audio tracks."));
}

// The container changes the answer only for "copy", since that is the case where tracks must fit
// the output format. An unknown handling gets the general sentence.
QString subtitleHandlingHint(const QString& handling, const QString& container) {
    if (handling == u"copy") {
        // MP4 is the special case here and other containers get the MKV text, whereas
        // containerHint tests for "mkv" and treats the rest as MP4. A third container needs a
        // branch in both.
        return container == u"mp4"
                   ? QStringLiteral("Text subtitles are converted to MP4 text; image subtitles (PGS, VOBSUB) cannot "
                                    "live in MP4 and are written beside the file as .sup/.sub.")
                   : QStringLiteral("Every subtitle track is kept as-is in the MKV.");
    }
    if (handling == u"strip") {
        return QStringLiteral("Removes every subtitle track from the file. Sidecar .srt files on disk are not touched.");
    }
    if (handling == u"burnIn") {
        return QStringLiteral("Draws the first subtitle track into the picture permanently. Cannot be turned off later.");
    }
    return QStringLiteral("What happens to subtitle tracks.");
}

QString containerHint(const QString& container) {
    return container == u"mkv"
               ? QStringLiteral("MKV holds any codec and any subtitle format. Best for a media server (Plex, Jellyfin, "
                                "Emby).")
               : QStringLiteral("MP4 plays natively on phones, browsers and TVs, but cannot carry image subtitles or "
                                "some audio formats.");
}

// Everything except "replaceOriginal" is described as a new version beside the original.
QString outputModeHint(const QString& mode) {
    return mode == u"replaceOriginal"
               ? QStringLiteral("The new file takes the original's name. The original goes to the Originals folder "
                                "so the run can be undone from Track Record.")
               : QStringLiteral("The new file is written next to the original with the version tag in its name; the "
                                "original is untouched.");
}

// Tests for the two exceptions and not for a list of codecs, so an empty or unknown handling
// counts as re-encoded.
bool audioIsReencoded(const ProfileEditorDefaults& form) {
    return form.audioHandling != u"copy" && form.audioHandling != u"strip";
}

}  // namespace vlx
