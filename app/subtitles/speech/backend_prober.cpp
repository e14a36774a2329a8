/*
 * Finds out which speech backends start on this machine and remembers the answer in a JSON file.
 * BackendProber::run returns the cached set while its fingerprint matches, and otherwise asks the
 * `probe` callback about each available GPU backend. probeBackendInChild gives such an answer by
 * starting the program again with probe arguments, and findProbeModel looks for a model file that
 * can be handed to it. An answer has three values, and one "could not be tested" keeps the whole
 * result out of the cache.
 */
#include "app/subtitles/speech/backend_prober.h"

#include "app/core/app_paths.h"
#include "app/core/file_hash.h"
#include "app/core/file_io.h"
#include "app/core/json.h"
#include "app/core/process_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace vlx {

QString backendProbeFilePath() {
    return QDir(appDataDirectory()).filePath(QStringLiteral("whisper_backend_probe.json"));
}

// The first 16 hex digits of the digest are enough to notice changed libraries: "abc" becomes
// "abc+" and 16 digits. Either part changing makes the cached verdicts stale.
QString probeFingerprint(const QString& gpuFingerprint, const QString& nativesVersion) {
    if (nativesVersion.isEmpty()) return gpuFingerprint;
    return gpuFingerprint + u'+' + sha256HexDigest(nativesVersion.toUtf8()).left(16);
}

// Whatever cannot be read in full is treated as no cache, which costs a new probe and nothing
// more.
std::optional<ProbeVerdicts> readProbeVerdicts(const QString& path) {
    const Result<std::optional<QByteArray>> bytes = readFileIfPresent(path);
    if (!bytes || !*bytes) return std::nullopt;
    const Json object = Json::parse(bytes->value().toStdString(), nullptr, false);
    if (!object.is_object()) {
        qWarning().noquote() << QStringLiteral("BackendProber: unreadable cache (not a JSON object) — will re-probe");
        return std::nullopt;
    }
    // The order matters: operator[] on a const object needs the key to exist, so contains() is
    // tested before it. Version 1 is accepted, while 2 and above are refused as a layout this
    // reader does not know.
    if (object.value("schema", Json()) != "vlx-whisper-backend-probe" || !object.contains("version") ||
        !object["version"].is_number_integer() || object["version"].get<int>() >= 2 ||
        !object.value("fingerprint", Json()).is_string() || !object.value("probed_at", Json()).is_string()) {
        return std::nullopt;
    }
    ProbeVerdicts verdicts;
    verdicts.fingerprint = QString::fromStdString(object["fingerprint"].get<std::string>());
    verdicts.probedAt =
        QDateTime::fromString(QString::fromStdString(object["probed_at"].get<std::string>()), Qt::ISODate);
    if (!verdicts.probedAt.isValid()) return std::nullopt;
    const Json working = object.value("working", Json::array());
    if (working.is_array()) {
        for (const Json& item : working) {
            if (!item.is_string()) continue;
            // Unknown names are skipped and not treated as an error, so the rest of the list still
            // counts.
            const auto backend = parseWhisperBackend(QString::fromStdString(item.get<std::string>()));
            if (backend && !containsBackend(verdicts.working, *backend)) verdicts.working.push_back(*backend);
        }
    }
    return verdicts;
}

// A failed write is only logged; the caller still has its verdicts, and the next run probes again.
void writeProbeVerdicts(const QString& path, const ProbeVerdicts& verdicts) {
    Json working = Json::array();
    for (const WhisperBackend backend : verdicts.working) working.push_back(whisperBackendName(backend).toStdString());
    const Json object{{"schema", "vlx-whisper-backend-probe"},
                      {"version", 1},
                      {"fingerprint", verdicts.fingerprint.toStdString()},
                      {"probed_at", verdicts.probedAt.toString(Qt::ISODate).toStdString()},
                      {"working", working}};
    QDir().mkpath(QFileInfo(path).absolutePath());
    const Result<void> written = writeFileAtomically(path, QByteArray::fromStdString(object.dump()));
    if (!written) {
        qWarning().noquote() << QStringLiteral("BackendProber: could not persist verdicts — %1").arg(written.error());
    }
}

// The age of the cache plays no part; only the fingerprint decides whether it is used.
WhisperBackendSet BackendProber::run() const {
    const std::optional<ProbeVerdicts> cached = readProbeVerdicts(cachePath);
    if (cached && cached->fingerprint == fingerprint) return cached->working;
    if (cached) {
        qInfo().noquote() << QStringLiteral("BackendProber: graphics stack changed (%1 → %2) — re-probing")
                                 .arg(cached->fingerprint, fingerprint);
    }
    // The CPU goes in untested and first, so a fresh probe never gives an empty set.
    WhisperBackendSet working{WhisperBackend::cpu};
    bool untested = false;
    for (const WhisperBackend backend : available) {
        if (backend == WhisperBackend::cpu) continue;
        const QString name = whisperBackendName(backend);
        // Without a callback every GPU backend counts as untested, so nothing is cached.
        const std::optional<bool> works = probe ? probe(backend) : std::nullopt;
        if (!works) {
            qInfo().noquote() << QStringLiteral(
                                     "BackendProber: %1 could not be tested — no model to load; leaving it "
                                     "unknown")
                                     .arg(name);
            untested = true;
            continue;
        }
        qInfo().noquote() << (*works
                                  ? QStringLiteral("BackendProber: %1 initialises on this machine").arg(name)
                                  : QStringLiteral("BackendProber: %1 does NOT initialise on this machine").arg(name));
        if (*works) working.push_back(backend);
    }
    // Caching here would record an untested backend as not working until the fingerprint changed.
    // With vulkan working and cuda untested, this run returns cpu and vulkan, and the next one
    // probes both again.
    if (untested) {
        qInfo().noquote() << QStringLiteral(
            "BackendProber: not caching — at least one backend could not be tested; "
            "will probe again next time");
    } else {
        writeProbeVerdicts(cachePath, ProbeVerdicts{working, fingerprint, QDateTime::currentDateTime()});
    }
    return working;
}

// Directories are listed only so that the walk can go down into them. "First" is the order the
// file system yields, so with several models the choice is not fixed.
std::optional<QString> findProbeModel(const QString& modelsRoot) {
    QDirIterator walk(modelsRoot, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo entry = walk.nextFileInfo();
        if (!entry.isFile()) continue;
        const QString name = entry.fileName().toLower();
        if (name.startsWith(QStringLiteral("ggml-")) && name.endsWith(QStringLiteral(".bin")))
            return entry.absoluteFilePath();
    }
    return std::nullopt;
}

// False means the probe gave a negative answer or broke down, and run() may cache it; none means
// there was nothing to test with. A child that hangs or cannot be launched counts as false.
std::optional<bool> probeBackendInChild(const ProcessRunner& runner, WhisperBackend backend,
                                        const std::optional<QString>& modelPath) {
    const QString name = whisperBackendName(backend);
    QStringList arguments{QStringLiteral("--vlx-probe-whisper=") + name};
    if (modelPath) arguments << QStringLiteral("--vlx-probe-model=") + *modelPath;
    // The AppImage runtime sets APPIMAGE to the path of the image. Starting that file gives the
    // child its own mount, where the application path would point into the mount of this process.
    const QString appImage = qEnvironmentVariable("APPIMAGE");
    ProcessRequest request(appImage.isEmpty() ? QCoreApplication::applicationFilePath() : appImage, arguments,
                           std::chrono::seconds(25));
    // The dynamic loader reads LD_LIBRARY_PATH when a process starts, so the value has to be in
    // the child's environment at launch.
    if (const QString path = qEnvironmentVariable("VLX_APPIMAGE_LD_LIBRARY_PATH"); !path.isEmpty()) {
        request.extraEnvironment.emplace_back(QStringLiteral("LD_LIBRARY_PATH"), path);
    }
    const ProcessResult result = runner.run(request);
    if (result.status == ProcessStatus::TimedOut) {
        qWarning().noquote() << QStringLiteral("BackendProber: %1 timed out").arg(name);
        return false;
    }
    if (result.status == ProcessStatus::FailedToStart) {
        qWarning().noquote()
            << QStringLiteral("BackendProber: could not launch a probe for %1 — %2").arg(name, result.errorMessage);
        return false;
    }
    // The exit code is looked at only for a child that finished by itself. One brought down by its
    // driver falls through to the last line and gives false.
    if (result.status == ProcessStatus::Finished && result.exitCode == 4) return std::nullopt;
    return result.status == ProcessStatus::Finished && result.exitCode == 0;
}

}  // namespace vlx
