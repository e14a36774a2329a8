/*
 * Builds transcode profiles from three sources: a fixed table of built-ins, stored rows, and plans
 * made for a single file. It also fills the profile editor's fields from a stored row. Stored
 * handling texts are matched against the same name functions that spell them, so there is one
 * spelling to maintain. The only state kept between calls is the built-in table and one compiled
 * pattern, both constant.
 */
#include "app/media/transcode/transcode_profile.h"

#include "app/core/file_name_split.h"
#include "app/db/tables/transcode_profiles.h"

#include <QRegularExpression>

#include <array>

namespace vlx {

namespace {

// These lists drive the lookup from text back to enum in profileFromRow. A handling missing here
// would still have a name, but would read back as `copy`.
constexpr std::array kAudioHandlings{AudioHandling::copy, AudioHandling::aac,  AudioHandling::ac3,
                                     AudioHandling::eac3, AudioHandling::opus, AudioHandling::strip};
constexpr std::array kSubtitleHandlings{SubtitleHandling::copy, SubtitleHandling::strip, SubtitleHandling::burnIn};

// The null test keeps "not set" apart from "set to an empty text": `fromUtf8` on null would give
// an empty string inside a filled optional.
std::optional<QString> text(const char* value) {
    if (!value) return std::nullopt;
    return QString::fromUtf8(value);
}

// One table row in plain literals, turned into a profile by profileOf. Fields with no column here,
// such as the engine and the GPU switch, keep the defaults of TranscodeProfile.
struct BuiltIn {
    qint64 id;
    const char* name;
    const char* codec;  // nullptr: a remux, which copies the video
    std::optional<int> quality;
    // Text, because the rows use words for H.264 and HEVC ("medium") and digits for AV1 ("6").
    const char* preset;
    const char* resolution;
    AudioHandling audio;
    // Set in the rows that re-encode audio, none where it is copied.
    std::optional<int> audioKbps;
    SubtitleHandling subtitles;
    bool toneMap;
    const char* container;
    const char* description;
};

// The list order is the order people see them in. -13 writes WebM, which
// cannot carry text subtitles (FFmpeg refuses the file), so it removes them,
// as its description says.
const std::array<BuiltIn, 14>& builtIns() {
    using A = AudioHandling;
    using S = SubtitleHandling;
    // Built on the first call and shared afterwards. The array size must follow the number of
    // rows: one row too many does not compile, but one too few leaves a last entry with id 0 and
    // no name. Ids do not follow position (-7 is the eleventh row), so look a profile up by id and
    // never compute an index from it.
    static const std::array<BuiltIn, 14> rows{{
        {-1, "Streaming Optimized", "h264", 22, "medium", nullptr, A::aac, 192, S::copy, false, "mp4",
         "Re-encodes video to H.264 (CRF 22, medium preset) and ALL audio tracks to AAC 192 kbps, in MP4. Subtitles "
         "kept where MP4 allows. Plays on virtually any device."},
        {-2, "Space Saver", "hevc", 28, "medium", nullptr, A::copy, std::nullopt, S::copy, false, "mkv",
         "Re-encodes video to HEVC/H.265 (CRF 28, medium preset). Audio and subtitles copied untouched, MKV "
         "container. Typically 40-60% smaller than H.264 sources."},
        {-3, "Quality Preserve", "hevc", 20, "slow", nullptr, A::copy, std::nullopt, S::copy, false, "mkv",
         "Re-encodes video to HEVC/H.265 (CRF 20, slow preset) - visually lossless. Audio and subtitles copied "
         "untouched, HDR metadata preserved, MKV container."},
        {-4, "Mobile Friendly", "h264", 23, "fast", "720p", A::aac, 128, S::copy, false, "mp4",
         "Downscales to 720p H.264 (CRF 23, fast preset), audio to AAC 128 kbps, MP4. Small files for "
         "phones/tablets - a quality downgrade by design."},
        {-5, "Plex Direct Play", "h264", 20, "medium", nullptr, A::aac, 192, S::strip, false, "mp4",
         "H.264 (CRF 20) + AAC 192 kbps in MP4 so Plex can Direct Play. REMOVES subtitle tracks (MP4 cannot carry "
         "most disc subtitle formats) - keep external .srt files instead."},
        {-6, "AV1 Efficient", "av1", 30, "6", nullptr, A::opus, 128, S::copy, false, "mkv",
         "Re-encodes video to AV1 (CRF 30, SVT preset 6), audio to Opus 128 kbps, MKV. Best compression of any "
         "profile; needs an AV1-capable encoder."},
        {-11, "AV1 Fast", "av1", 35, "10", nullptr, A::copy, std::nullopt, S::copy, false, "mkv",
         "AV1 (CRF 35, SVT preset 10 - fast). Audio and subtitles copied untouched, MKV. Lower quality ceiling, "
         "built for bulk conversion speed."},
        {-12, "AV1 Quality", "av1", 24, "4", nullptr, A::copy, std::nullopt, S::copy, false, "mkv",
         "AV1 (CRF 24, SVT preset 4 - slow). Audio and subtitles copied untouched, HDR metadata preserved, MKV. "
         "Best AV1 quality, slowest encode."},
        {-13, "AV1 + Opus (Streaming)", "av1", 28, "6", nullptr, A::opus, 128, S::strip, false, "webm",
         "AV1 (CRF 28, SVT preset 6) + Opus 128 kbps in WebM. REMOVES subtitle tracks (WebM cannot carry them) - "
         "built for web streaming."},
        {-14, "AV1 HDR Tone-map", "av1", 28, "6", nullptr, A::copy, std::nullopt, S::copy, true, "mkv",
         "Tone-maps HDR to SDR and re-encodes to AV1 (CRF 28). Audio and subtitles copied untouched, MKV. HDR "
         "metadata intentionally dropped - output is SDR."},
        {-7, "SDR Tone-map", "hevc", 22, "medium", nullptr, A::copy, std::nullopt, S::copy, true, "mkv",
         "Tone-maps HDR to SDR and re-encodes to HEVC (CRF 22, medium preset). Audio and subtitles copied "
         "untouched, MKV. HDR metadata intentionally dropped - output is SDR."},
        {-8, "Remux to MKV", nullptr, std::nullopt, nullptr, nullptr, A::copy, std::nullopt, S::copy, false, "mkv",
         "Repackages into MKV with NO re-encode - video, all audio tracks, and all subtitles copied bit-for-bit. "
         "Fast; no quality change, minimal size change."},
        {-9, "Remux to MP4", nullptr, std::nullopt, nullptr, nullptr, A::copy, std::nullopt, S::strip, false, "mp4",
         "Repackages into MP4 with NO re-encode - video and all audio copied bit-for-bit. REMOVES subtitle tracks "
         "(MP4 cannot carry most disc subtitle formats)."},
        {-10, "Archive (Lossless)", "hevc", 18, "veryslow", nullptr, A::copy, std::nullopt, S::copy, false, "mkv",
         "Very slow encode, highest compression, archival quality"},
    }};
    return rows;
}

TranscodeProfile profileOf(const BuiltIn& row) {
    TranscodeProfile profile;
    profile.id = row.id;
    profile.name = QString::fromUtf8(row.name);
    profile.description = text(row.description);
    profile.isBuiltIn = true;
    profile.targetVideoCodec = text(row.codec);
    // A remux row has no codec, and a profile without one plans "hevc". The explicit "copy" key is
    // what keeps -8 and -9 from re-encoding the video.
    if (!row.codec) profile.videoCodecKey = QStringLiteral("copy");
    profile.qualityValue = row.quality;
    profile.presetKey = text(row.preset);
    profile.targetResolution = text(row.resolution);
    profile.audioHandling = row.audio;
    profile.audioBitrateKbps = row.audioKbps;
    profile.subtitleHandling = row.subtitles;
    profile.toneMap = row.toneMap;
    // The two flags are opposites for built-ins: tone-mapped output is SDR, so -7 and -14 must not
    // carry HDR metadata over.
    profile.preserveHdrMetadata = !row.toneMap;
    profile.outputContainer = QString::fromUtf8(row.container);
    return profile;
}

// Rows hold 64-bit numbers where profiles use int. None stays none, since 0 would be a real
// quality value, the best on the scale.
std::optional<int> wholeNumber(const std::optional<qint64>& value) {
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

// The ad-hoc plans copy the video and keep every other choice at its plain value.
TranscodeProfile adHocPlan(qint64 id, const QString& name) {
    TranscodeProfile plan;
    plan.id = id;
    plan.name = name;
    // Has to be set, as the struct's default is true.
    plan.useGpuAcceleration = false;
    return plan;
}

}  // namespace

// Gives the text under which a handling is stored. Changing a spelling makes rows saved with the
// old one read as `copy`. The switch has no default so that a compiler can warn about a new
// enumerator; `strip` leaves it for the final return, which gives the function a value on every
// path.
QString audioHandlingName(AudioHandling handling) {
    switch (handling) {
        case AudioHandling::copy:
            return QStringLiteral("copy");
        case AudioHandling::aac:
            return QStringLiteral("aac");
        case AudioHandling::ac3:
            return QStringLiteral("ac3");
        case AudioHandling::eac3:
            return QStringLiteral("eac3");
        case AudioHandling::opus:
            return QStringLiteral("opus");
        case AudioHandling::strip:
            break;
    }
    return QStringLiteral("strip");
}

// Built like audioHandlingName, with `burnIn` as the case that reaches the final return.
QString subtitleHandlingName(SubtitleHandling handling) {
    switch (handling) {
        case SubtitleHandling::copy:
            return QStringLiteral("copy");
        case SubtitleHandling::strip:
            return QStringLiteral("strip");
        case SubtitleHandling::burnIn:
            break;
    }
    return QStringLiteral("burnIn");
}

// Copies a stored row field by field, narrowing the numbers and turning three texts into enums.
// `audioFilter` is not read from the row and stays none.
TranscodeProfile profileFromRow(const TranscodeProfileRow& row) {
    TranscodeProfile profile;
    profile.id = row.id;
    profile.name = row.name;
    profile.description = row.description;
    profile.isBuiltIn = row.isBuiltIn;
    profile.engineId = row.engineId;
    profile.targetVideoCodec = row.targetVideoCodec;
    profile.videoCodecKey = row.videoCodecKey;
    profile.qualityValue = wholeNumber(row.qualityValue);
    profile.videoBitrateKbps = wholeNumber(row.videoBitrateKbps);
    profile.presetKey = row.presetKey;
    profile.targetResolution = row.targetResolution;
    profile.aspectRatioMode = row.aspectRatioMode;
    profile.useGpuAcceleration = row.useGpuAcceleration;
    profile.audioHandling = AudioHandling::copy;
    // The fallback is set before the loop and replaced only on an exact match: "aac" gives AAC,
    // while "AAC" leaves `copy`.
    for (const AudioHandling handling : kAudioHandlings) {
        if (audioHandlingName(handling) == row.audioHandling) profile.audioHandling = handling;
    }
    profile.audioBitrateKbps = wholeNumber(row.audioBitrateKbps);
    profile.subtitleHandling = SubtitleHandling::copy;
    for (const SubtitleHandling handling : kSubtitleHandlings) {
        if (subtitleHandlingName(handling) == row.subtitleHandling) profile.subtitleHandling = handling;
    }
    profile.toneMap = row.toneMap;
    profile.preserveHdrMetadata = row.preserveHdrMetadata;
    profile.outputContainer = row.outputContainer;
    profile.extraArgs = row.extraArgs;
    // Any text other than "spawnVersion" reads as replacing the original.
    profile.outputMode = row.outputMode == QLatin1String("spawnVersion") ? TranscodeOutputMode::spawnVersion
                                                                         : TranscodeOutputMode::replaceOriginal;
    profile.versionTag = row.versionTag;
    return profile;
}

std::vector<TranscodeProfile> builtInTranscodeProfiles() {
    std::vector<TranscodeProfile> profiles;
    profiles.reserve(builtIns().size());
    for (const BuiltIn& row : builtIns()) profiles.push_back(profileOf(row));
    return profiles;
}

// Knows the table alone: 0, the ids of saved profiles and the two ad-hoc plan ids all give none.
std::optional<TranscodeProfile> builtInProfileById(qint64 id) {
    for (const BuiltIn& row : builtIns()) {
        if (row.id == id) return profileOf(row);
    }
    return std::nullopt;
}

DbResult<std::vector<TranscodeProfile>> transcodeProfilesWithBuiltIns(DbSession& session) {
    const auto rows = allTranscodeProfiles(session);
    // The rows are read first, so a failed read returns the error and not a list holding just the
    // built-ins.
    if (!rows) return tl::make_unexpected(rows.error());
    std::vector<TranscodeProfile> profiles = builtInTranscodeProfiles();
    for (const TranscodeProfileRow& row : *rows) profiles.push_back(profileFromRow(row));
    return profiles;
}

TranscodeProfile copyPlanFor(const QString& inputPath, const QString& name) {
    TranscodeProfile plan = adHocPlan(copyPlanId, name);
    plan.targetVideoCodec = QStringLiteral("copy");
    // Accepts either separator. Without one both searches give -1, so `mid(0)` keeps the whole
    // text. For "D:\films\a.MKV" the last separator is at 8, and `mid(9)` leaves "a.MKV". Cutting
    // the folders off first keeps the dot in "/my.films/clip" from being taken for the start of an
    // extension.
    const qsizetype slash = std::max(inputPath.lastIndexOf(QLatin1Char('/')), inputPath.lastIndexOf(QLatin1Char('\\')));
    plan.outputContainer = fileExtensionOf(inputPath.mid(slash + 1)).toLower();
    return plan;
}

// Unlike copyPlanFor, this plan must always name a container, hence the fallback at its end.
TranscodeProfile audioFixPlanFor(const QString& inputPath, const QString& name) {
    TranscodeProfile plan = adHocPlan(audioOnlyPlanId, name);
    plan.videoCodecKey = QStringLiteral("copy");
    plan.audioHandling = AudioHandling::aac;
    plan.audioBitrateKbps = 192;
    // Replaces the default of overwriting the original, so the source file remains beside the
    // fixed one.
    plan.outputMode = TranscodeOutputMode::spawnVersion;
    const qsizetype slash = std::max(inputPath.lastIndexOf(QLatin1Char('/')), inputPath.lastIndexOf(QLatin1Char('\\')));
    const QString extension = fileExtensionOf(inputPath.mid(slash + 1)).toLower();
    plan.outputContainer = extension.isEmpty() ? QStringLiteral("mkv") : extension;
    return plan;
}

// Recognises an audio fix in two ways: by its own plan id, or by id -1 together with a non-empty
// audio preset. The built-in "Streaming Optimized" also has id -1, so the name tells them apart:
// id -1 with a preset is a fix under the name "Fix audio", but not under the built-in's name. If
// that built-in is renamed in the table, this text must change too.
bool isAudioFixJob(qint64 profileId, const std::optional<QString>& audioPreset, const QString& profileName) {
    if (profileId == audioOnlyPlanId) return true;
    return profileId == -1 && audioPreset && !audioPreset->isEmpty() &&
           profileName != QLatin1String("Streaming Optimized");
}

// Starts from the struct's own defaults and overwrites them from the row. Each `value_or` falls
// back to the value already in place, so a default is changed in the struct and not here. Without
// a row the defaults come back untouched.
ProfileEditorDefaults profileEditorDefaultsFor(const std::optional<TranscodeProfileRow>& row) {
    ProfileEditorDefaults values;
    if (!row) return values;
    values.name = row->name;
    values.description = row->description.value_or(QString());
    values.codec = row->targetVideoCodec.value_or(values.codec);
    values.qualityValue = wholeNumber(row->qualityValue).value_or(values.qualityValue);
    // The rate control is not stored; it follows from the bitrate. 8000 selects bitrate mode and
    // shows 8000, while 0 or none stays in quality mode with the default 5000 ready in the box.
    // The quality value is filled in either way.
    if (row->videoBitrateKbps && *row->videoBitrateKbps >= 1) {
        values.rateControl = RateControl::bitrate;
        values.videoBitrateKbps = static_cast<int>(*row->videoBitrateKbps);
    }
    const QString extra = row->extraArgs.value_or(QString());
    // The switch is read from the full text before the token is cut out. "-sn -ac 2 -dn" turns the
    // switch on and leaves two spaces in the gap, which `simplified` reduces to give "-sn -dn".
    values.stereoDownmix = hasStereoDownmixFlag(extra);
    values.extraArgs = withoutStereoDownmixFlag(extra).simplified();
    values.presetKey = row->presetKey.value_or(values.presetKey);
    values.targetResolution = row->targetResolution.value_or(values.targetResolution);
    values.aspectRatioMode = row->aspectRatioMode;
    values.useGpuAcceleration = row->useGpuAcceleration;
    // Handling and mode stay as the stored text here, without the fallback to a known value that
    // profileFromRow applies.
    values.audioHandling = row->audioHandling;
    values.audioBitrateKbps = wholeNumber(row->audioBitrateKbps).value_or(values.audioBitrateKbps);
    values.subtitleHandling = row->subtitleHandling;
    values.toneMap = row->toneMap;
    values.preserveHdrMetadata = row->preserveHdrMetadata;
    values.outputContainer = row->outputContainer;
    values.outputMode = row->outputMode;
    values.versionTag = row->versionTag.value_or(QString());
    return values;
}

namespace {

const QRegularExpression& stereoDownmixPattern() {
    // The lookarounds demand whitespace or an end of the text on both sides, so "-ac 24" does not
    // match. They consume nothing, which is why the neighbouring spaces remain after a removal.
    // Exactly one space is expected between the two parts. The pattern is compiled once, on first
    // use.
    static const QRegularExpression pattern(QStringLiteral("(?<!\\S)-ac 2(?!\\S)"));
    return pattern;
}

}  // namespace

bool hasStereoDownmixFlag(const QString& extraArgs) {
    return extraArgs.contains(stereoDownmixPattern());
}

// Works on a copy, because `remove` edits the string in place. It takes out every occurrence and
// does not tidy the spaces left behind; that is up to the caller.
QString withoutStereoDownmixFlag(const QString& extraArgs) {
    return QString(extraArgs).remove(stereoDownmixPattern());
}

}  // namespace vlx
