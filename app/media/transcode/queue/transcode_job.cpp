/*
 * Converts a job to its database row and back, and holds the texts that statuses, modes, kinds and
 * the originals choice are stored as. Fields that match by name and type pass through one macro
 * list used in both directions; the others are converted by hand in `transcodeQueueRowOf` and
 * `transcodeJobFromRow`. Text that is not recognised falls back to a fixed default instead of
 * raising an error. Nothing here keeps state or touches the database itself.
 */
#include "app/media/transcode/queue/transcode_job.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace vlx {

namespace {

// Writing looks a name up here, and reading compares against the same names. Changing a text makes
// rows stored with the old one read as queued.
constexpr std::array<std::pair<TranscodeStatus, const char*>, 8> kStatusNames{{
    {TranscodeStatus::queued, "queued"},
    {TranscodeStatus::pending, "pending"},
    {TranscodeStatus::analyzing, "analyzing"},
    {TranscodeStatus::running, "running"},
    {TranscodeStatus::paused, "paused"},
    {TranscodeStatus::completed, "completed"},
    {TranscodeStatus::failed, "failed"},
    {TranscodeStatus::cancelled, "cancelled"},
}};

// The statuses a stored text can give; "analyzing" and "paused" are not among them.
constexpr std::array<TranscodeStatus, 6> kReadableStatuses{
    TranscodeStatus::queued, TranscodeStatus::running,   TranscodeStatus::completed,
    TranscodeStatus::failed, TranscodeStatus::cancelled, TranscodeStatus::pending,
};

// These names are stored inside the JSON text of a row. After a change to one of them, rows
// holding the old name fall back to the default choice.
constexpr std::array<std::pair<OriginalHandling, const char*>, 6> kHandlingNames{{
    {OriginalHandling::keepLocal, "keepLocal"},
    {OriginalHandling::deleteOriginal, "deleteOriginal"},
    {OriginalHandling::trash, "trash"},
    {OriginalHandling::moveToTier, "moveToTier"},
    {OriginalHandling::moveToSource, "moveToSource"},
    {OriginalHandling::moveToCustomPath, "moveToCustomPath"},
}};

// Moving to tier 3 with folders kept gives {"kind":"moveToTier","tierId":3,"keepFolders":true}.
// Unset ids and paths are left out rather than written as null, and the reader treats a missing
// key as unset.
QString storedHandlingOf(const OriginalHandlingChoice& choice) {
    nlohmann::ordered_json stored = nlohmann::ordered_json::object();
    for (const auto& [kind, name] : kHandlingNames) {
        if (kind == choice.kind) stored["kind"] = name;
    }
    if (choice.tierId) stored["tierId"] = *choice.tierId;
    if (choice.sourceId) stored["sourceId"] = *choice.sourceId;
    if (choice.customPath) stored["customPath"] = choice.customPath->toStdString();
    stored["keepFolders"] = choice.keepFolders;
    return QString::fromStdString(stored.dump());
}

// A row written before jobs kept their choice, or one that cannot be read,
// keeps the original: nothing unreadable ever deletes a file.
OriginalHandlingChoice handlingFromStored(const std::optional<QString>& text) {
    OriginalHandlingChoice choice;
    if (!text) return choice;
    // The last argument turns exceptions off: broken JSON gives a discarded value, which is not an
    // object, so the next line returns the default choice.
    const auto stored = nlohmann::ordered_json::parse(text->toStdString(), nullptr, false);
    if (!stored.is_object()) return choice;
    const auto kind = stored.find("kind");
    if (kind == stored.end() || !kind->is_string()) return choice;
    bool known = false;
    for (const auto& [value, name] : kHandlingNames) {
        if (kind->get<std::string>() == name) {
            choice.kind = value;
            known = true;
        }
    }
    // Leaves before the ids and the path are read, so a row with an unknown kind contributes no
    // target either.
    if (!known) return choice;
    // Only JSON integers count: 3 is read, while "3" and 3.5 leave the id unset. The kind found
    // above stays, so a moveToTier choice can come back without a `tierId`.
    const auto number = [&](const char* key) -> std::optional<qint64> {
        const auto found = stored.find(key);
        if (found == stored.end() || !found->is_number_integer()) return std::nullopt;
        return found->get<qint64>();
    };
    choice.tierId = number("tierId");
    choice.sourceId = number("sourceId");
    if (const auto path = stored.find("customPath"); path != stored.end() && path->is_string())
        choice.customPath = QString::fromStdString(path->get<std::string>());
    if (const auto keep = stored.find("keepFolders"); keep != stored.end() && keep->is_boolean())
        choice.keepFolders = keep->get<bool>();
    return choice;
}

}  // namespace

QString transcodeStatusName(TranscodeStatus status) {
    for (const auto& [value, name] : kStatusNames) {
        if (value == status) return QString::fromLatin1(name);
    }
    // Reached only by a value that is missing from the table, so a new status needs an entry there
    // to be stored under its own name.
    return QStringLiteral("queued");
}

TranscodeStatus parseTranscodeStatus(const QString& stored) {
    for (TranscodeStatus status : kReadableStatuses) {
        if (stored == transcodeStatusName(status)) return status;
    }
    return TranscodeStatus::queued;
}

// Writing and reading lean opposite ways: here whatever is not spawnVersion is written as a
// replace, while the parser takes whatever is not "replaceOriginal" as a version. The text must
// stay the same in both, or a stored replace would come back as a version.
QString transcodeOutputModeName(TranscodeOutputMode mode) {
    return mode == TranscodeOutputMode::spawnVersion ? QStringLiteral("spawnVersion")
                                                     : QStringLiteral("replaceOriginal");
}

TranscodeOutputMode parseTranscodeOutputMode(const QString& stored) {
    return stored == QLatin1String("replaceOriginal") ? TranscodeOutputMode::replaceOriginal
                                                      : TranscodeOutputMode::spawnVersion;
}

QString transcodeJobKindName(TranscodeJobKind kind) {
    return kind == TranscodeJobKind::trackSurgery ? QStringLiteral("trackSurgery") : QStringLiteral("transcode");
}

TranscodeJobKind parseTranscodeJobKind(const QString& stored) {
    return stored == QLatin1String("trackSurgery") ? TranscodeJobKind::trackSurgery : TranscodeJobKind::transcode;
}

QString jobSourceLabel(const TranscodeJob& job) {
    return job.kind == TranscodeJobKind::trackSurgery ? QStringLiteral("Zuzad Odedore") : QStringLiteral("Transcode");
}

// The fields a job and its row share by name and type, copied both ways.
#define VLX_TRANSCODE_JOB_ROW_FIELDS(FIELD)                                                                    \
    FIELD(inputPath)                                                                                           \
    FIELD(outputPath) FIELD(profileId) FIELD(profileName) FIELD(versionTag) FIELD(progress) FIELD(queuedAt)    \
        FIELD(audioPreset) FIELD(surgeryJson) FIELD(hdrLost) FIELD(sourceBitrateKbps) FIELD(sourceDurationSec) \
            FIELD(sourceCodec) FIELD(sourceFps) FIELD(sourceHeight)

// A job that has no `dbId` yet gets row id 0.
TranscodeQueueItem transcodeQueueRowOf(const TranscodeJob& job) {
    TranscodeQueueItem row;
// Expands to one assignment for each listed field. A new field with the same name and type in both
// structs needs only an entry in the list; one that differs needs its own line here and in
// `transcodeJobFromRow`.
#define VLX_JOB_TO_ROW(field) row.field = job.field;
    VLX_TRANSCODE_JOB_ROW_FIELDS(VLX_JOB_TO_ROW)
#undef VLX_JOB_TO_ROW
    row.id = job.dbId.value_or(0);
    row.status = transcodeStatusName(job.status);
    row.outputMode = transcodeOutputModeName(job.outputMode);
    row.kind = transcodeJobKindName(job.kind);
    row.speed = job.speed;
    row.errorMessage = job.errorMessage;
    row.inputSizeBytes = job.inputSizeBytes;
    row.outputSizeBytes = job.outputSizeBytes;
    row.estimatedSizeBytes = std::nullopt;
    row.startedAt = job.startedAt;
    row.completedAt = job.completedAt;
    row.originalHandling = storedHandlingOf(job.originalHandling);
    // Device and inode are written together or not at all, and the reader asks for both. An inode
    // number too large for a signed 64-bit column turns negative in the row, and the cast on
    // reading restores it.
    if (job.workFileIdentity) {
        row.workFileDevice = static_cast<qint64>(job.workFileIdentity->device);
        row.workFileInode = static_cast<qint64>(job.workFileIdentity->inode);
    }
    return row;
}

TranscodeJob transcodeJobFromRow(const TranscodeQueueItem& row) {
    TranscodeJob job;
#define VLX_ROW_TO_JOB(field) job.field = row.field;
    VLX_TRANSCODE_JOB_ROW_FIELDS(VLX_ROW_TO_JOB)
#undef VLX_ROW_TO_JOB
    job.dbId = row.id;
    // A row still marked "running" comes back as running; nothing here puts it back to queued, so
    // the caller has to decide what an interrupted job becomes.
    job.status = parseTranscodeStatus(row.status);
    job.outputMode = parseTranscodeOutputMode(row.outputMode);
    job.kind = parseTranscodeJobKind(row.kind);
    // An empty size column becomes 0, the job's mark for an unknown size. Writing the job again
    // then stores 0, not an empty column.
    job.inputSizeBytes = row.inputSizeBytes.value_or(0);
    // The stored choice is taken back here, so this text decides what a later replace does with
    // the original. Missing or unreadable text gives the default choice.
    job.originalHandling = handlingFromStored(row.originalHandling);
    if (row.workFileDevice && row.workFileInode) {
        job.workFileIdentity =
            FileIdentity{static_cast<dev_t>(*row.workFileDevice), static_cast<ino_t>(*row.workFileInode)};
    }
    return job;
}

#undef VLX_TRANSCODE_JOB_ROW_FIELDS

}  // namespace vlx
