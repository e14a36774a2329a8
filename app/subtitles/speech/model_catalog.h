#pragma once

#include "app/base/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vlx {

enum class ModelRole { asr, translation, embedding, phonemeAlignment, reasoning };
enum class ModelTier { essentials, recommended, powerUser, maximum };
enum class ModelPerformanceClass { fast, medium, slow };

// One file of a multi-file model.
struct ModelFile {
    QString name;    // a plain file name: no "/", "\", "..", no leading "."
    QString url;     // https only
    QString sha256;  // 64 hexadecimal digits, lower case
    qint64 sizeBytes = 0;
};

struct ModelLanguageSupport {
    QStringList validated;
    QStringList bestEffort;
};

// One curated model.
struct ModelProfile {
    QString profileId;
    QString displayName;
    QString modelFamily;
    QString modelVersion;
    ModelRole role = ModelRole::asr;
    ModelTier tier = ModelTier::essentials;
    std::optional<QString> hfRepo;
    std::optional<QString> hfFile;
    std::optional<QString> hfCommit;
    std::optional<QString> downloadUrl;
    std::optional<QString> sha256;
    std::optional<qint64> sizeBytes;
    qint64 sizeEstimateBytes = 0;
    qint64 minRamGb = 0;
    qint64 minVramGb = 0;
    qint64 recommendedVramGb = 0;
    QString license = QStringLiteral("unknown");
    QString licenseUrl;
    QString attributionText;
    ModelPerformanceClass performanceClass = ModelPerformanceClass::slow;
    ModelLanguageSupport languageSupport;
    std::vector<ModelFile> files;
    std::optional<QDateTime> deprecatedAt;

    // The files' sizes when they add up to more than 0, else the exact size,
    // else the estimate.
    qint64 totalBytes() const;
    // Whether the size shown is only an estimate.
    bool sizeIsEstimate() const { return !sizeBytes && files.empty(); }
    // Pinned to a source and a checksum, so it can be downloaded and proved.
    bool isReadyToShip() const;
    // "model.bin" when a file has that name, else the first file; for a
    // single-file model its `hf_file`.
    std::optional<QString> primaryFileName() const;
    bool isWhisperFamily() const { return modelFamily == QLatin1String("whisper"); }
};

QString modelRoleName(ModelRole role);  // "asr", "phoneme_alignment", ...

// The curated catalogue: the profiles that passed validation, in document
// order.
class CuratedModels {
public:
    CuratedModels() = default;
    explicit CuratedModels(std::vector<ModelProfile> profiles) : profiles_(std::move(profiles)) {}

    const std::vector<ModelProfile>& profiles() const { return profiles_; }
    std::vector<ModelProfile> profilesForRole(ModelRole role) const;
    // The speech-recognition profiles the speech engine can run.
    std::vector<ModelProfile> asrProfiles() const;
    const ModelProfile* find(const QString& profileId) const;

    // An empty catalogue that could not be read, and why.
    static CuratedModels unreadable(QString error);
    // Why the catalogue could not be read; none when it was.
    const std::optional<QString>& loadError() const { return loadError_; }

    // The process-wide catalogue, read from the application's asset once;
    // an unreadable asset gives an empty catalogue with its load error (and
    // one log line).
    static const CuratedModels& shipped();
    // Reads the shipped catalogue now unless it has been read; the reason
    // when it could not be read.
    static Result<void> ensureLoaded();

private:
    std::vector<ModelProfile> profiles_;
    std::optional<QString> loadError_;
};

// Reads a catalogue document: refused whole for another schema or version,
// or a role, tier or performance class of the wrong JSON type; a profile
// that breaks its rules is skipped, a bad file list is emptied.
Result<CuratedModels> readModelCatalog(const QByteArray& document);

}  // namespace vlx
