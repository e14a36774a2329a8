/*
 * Keeps a small JSON file that tells a later process whether a model load ended or took the
 * process down with it. Every mutation reads the whole state, changes a copy and writes it back
 * whole. A load runs through prepareGuard, which turns a leftover attempt into a crash and perhaps
 * a block, then markLoadAttempt, then markLoadSucceeded or markLoadFailed. Alongside the file, a
 * mutex-protected set in memory holds the loads this process has begun, so that
 * recordInterruptedLoads can settle them at shutdown. guardNotice only turns a state into
 * user-facing text.
 */
#include "app/subtitles/speech/backend_guard.h"

#include "app/core/app_paths.h"
#include "app/core/file_io.h"
#include "app/core/json.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <set>

namespace vlx {
namespace {

// A missing key, a value that is not a string and a name the parser does not know all read as
// none, so a damaged entry costs that one field and not the whole file.
std::optional<WhisperBackend> backendValue(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return parseWhisperBackend(QString::fromStdString(found->get<std::string>()));
}

// A negative count in the file is raised to 0, so -3 reads as 0 and cannot hold back the threshold
// in guardNotice.
int crashCountOf(const Json& object) {
    const auto found = object.find("crash_count");
    if (found == object.end() || !found->is_number_integer()) return 0;
    return std::max<int>(0, found->get<int>());
}

// With `names` set the text is for the log, otherwise it is the wording shown to users; the order
// is that of the set.
QString labels(const WhisperBackendSet& set, bool names) {
    QStringList parts;
    for (const WhisperBackend backend : set) {
        parts << (names ? whisperBackendName(backend) : whisperBackendLabel(backend));
    }
    return parts.join(QStringLiteral(", "));
}

// Guard files with a load in progress in this process.
std::mutex pendingMutex;
// Each entry is a guard path and a natives version, empty when the guard has none. Callers hold
// pendingMutex for as long as they use the reference.
std::set<std::pair<QString, QString>>& pendingLoads() {
    static std::set<std::pair<QString, QString>> pending;
    return pending;
}

}  // namespace

QString backendGuardFilePath() {
    return QDir(appDataDirectory()).filePath(QStringLiteral("whisper_backend_guard.json"));
}

// The order of the backends is fixed, so unchanged libraries give the same text on every run. A
// library that is not found is skipped, and adding it later changes the text just as replacing it
// would. Only size and modification time are compared: a file of 500 bytes rewritten with equal
// content but a newer time counts as a change.
QString speechNativesVersion() {
    QStringList parts;
    for (const WhisperBackend backend : {WhisperBackend::vulkan, WhisperBackend::cpu, WhisperBackend::cuda}) {
        const auto path = speechLibraryPath(backend);
        if (!path) continue;
        const QFileInfo file(*path);
        parts << QStringLiteral("%1:%2:%3")
                     .arg(whisperLibraryName(backend))
                     .arg(file.size())
                     .arg(file.lastModified().toSecsSinceEpoch());
    }
    return parts.join(QLatin1Char('|'));
}

WhisperBackendGuard::WhisperBackendGuard(QString path, std::optional<QString> nativesVersion)
    : path_(std::move(path)), nativesVersion_(std::move(nativesVersion)) {}

// Tells apart a file that could not be read (logged), one that is not there (silent, the normal
// first run) and one that is not JSON (logged). All of them give a default state with nothing
// blocked and no crashes.
BackendGuardState WhisperBackendGuard::readState() const {
    const Result<std::optional<QByteArray>> bytes = readFileIfPresent(path_);
    if (!bytes) {
        qWarning().noquote()
            << QStringLiteral("WhisperBackendGuard: unreadable state (%1) — treating as empty").arg(bytes.error());
        return {};
    }
    if (!*bytes) return {};
    const Json object = Json::parse(bytes->value().toStdString(), nullptr, false);
    if (object.is_discarded()) {
        qWarning().noquote() << QStringLiteral("WhisperBackendGuard: unreadable state (not JSON) — treating as empty");
        return {};
    }
    if (!object.is_object()) return {};
    BackendGuardState state;
    WhisperBackendSet blocked;
    if (const auto list = object.find("blocked"); list != object.end() && list->is_array()) {
        for (const Json& item : *list) {
            if (!item.is_string()) continue;
            const auto backend = parseWhisperBackend(QString::fromStdString(item.get<std::string>()));
            // Duplicates are dropped and the first position kept, so ["vulkan", "vulkan"] blocks
            // one backend, once.
            if (backend && !containsBackend(blocked, *backend)) blocked.push_back(*backend);
        }
    }
    // The version is compared only when both sides have one; a file without it keeps its blocks.
    // On a mismatch the crash count alone survives: blocks, the pending attempt, the last crash
    // and the warmed GPU are dropped. An attempt left by the old libraries is therefore not
    // counted by noticeCrashedAttempt. The file itself stays as it was until the next writeState.
    const auto version = object.find("natives_version");
    if (nativesVersion_ && version != object.end() && version->is_string() && !version->get<std::string>().empty() &&
        QString::fromStdString(version->get<std::string>()) != *nativesVersion_) {
        if (!blocked.empty()) {
            qInfo().noquote() << QStringLiteral(
                                     "WhisperBackendGuard: natives changed (%1 -> %2) — clearing blocks on %3")
                                     .arg(QString::fromStdString(version->get<std::string>()), *nativesVersion_,
                                          labels(blocked, true));
        }
        state.crashCount = crashCountOf(object);
        return state;
    }
    state.blocked = blocked;
    state.pendingAttempt = backendValue(object, "pending_attempt");
    state.lastCrashed = backendValue(object, "last_crashed");
    state.crashCount = crashCountOf(object);
    if (const auto warmed = object.find("warmed_gpu");
        warmed != object.end() && warmed->is_string() && !warmed->get<std::string>().empty()) {
        state.warmedGpu = QString::fromStdString(warmed->get<std::string>());
    }
    return state;
}

// Replaces the whole file, so a field that is not in `state` disappears. Empty optionals and a
// zero count are left out, which readState reads back as the same defaults.
void WhisperBackendGuard::writeState(const BackendGuardState& state) const {
    Json object = Json::object();
    Json blocked = Json::array();
    for (const WhisperBackend backend : state.blocked) blocked.push_back(whisperBackendName(backend).toStdString());
    object["blocked"] = blocked;
    if (state.pendingAttempt) object["pending_attempt"] = whisperBackendName(*state.pendingAttempt).toStdString();
    if (state.lastCrashed) object["last_crashed"] = whisperBackendName(*state.lastCrashed).toStdString();
    if (state.crashCount > 0) object["crash_count"] = state.crashCount;
    if (state.warmedGpu && !state.warmedGpu->isEmpty()) object["warmed_gpu"] = state.warmedGpu->toStdString();
    if (nativesVersion_ && !nativesVersion_->isEmpty()) object["natives_version"] = nativesVersion_->toStdString();
    // Written to a temporary file and renamed: a crash while writing must not
    // lose the count that keeps a crashing backend blocked.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const Result<void> written = writeFileAtomically(path_, QByteArray::fromStdString(object.dump()));
    if (!written) {
        qWarning().noquote()
            << QStringLiteral("WhisperBackendGuard: could not persist state — %1").arg(written.error());
    }
}

// Must come before the load starts, because the record on disk is the only trace a dying process
// leaves. Existing blocks and the crash count are carried over by the read before the write.
void WhisperBackendGuard::markLoadAttempt(WhisperBackend backend) const {
    BackendGuardState state = readState();
    state.pendingAttempt = backend;
    {
        const std::lock_guard lock(pendingMutex);
        pendingLoads().insert({path_, nativesVersion_.value_or(QString())});
    }
    writeState(state);
}

// A finished load ends the run of crashes: with a count of 1 and a pending attempt, the file goes
// to 0 and no attempt. Blocks and the last crash stay, so a successful CPU load does not bring a
// blocked GPU backend back.
void WhisperBackendGuard::markLoadSucceeded(const std::optional<QString>& warmedGpu) const {
    {
        const std::lock_guard lock(pendingMutex);
        pendingLoads().erase({path_, nativesVersion_.value_or(QString())});
    }
    BackendGuardState state = readState();
    // A CPU load passes none, which keeps the GPU remembered from an earlier load instead of
    // erasing it.
    const std::optional<QString> warmed = warmedGpu ? warmedGpu : state.warmedGpu;
    // Skips the write when the file would not change.
    if (!state.pendingAttempt && state.crashCount == 0 && warmed == state.warmedGpu) return;
    state.pendingAttempt.reset();
    state.crashCount = 0;
    state.warmedGpu = warmed;
    writeState(state);
}

// A load that failed while the process lived on is no crash, so only the attempt is cleared; the
// count is neither raised nor reset.
void WhisperBackendGuard::markLoadFailed() const {
    {
        const std::lock_guard lock(pendingMutex);
        pendingLoads().erase({path_, nativesVersion_.value_or(QString())});
    }
    BackendGuardState state = readState();
    if (!state.pendingAttempt) return;
    state.pendingAttempt.reset();
    writeState(state);
}

// Clearing the attempt in the same write that raises the count makes each leftover record count
// once. Example: a file with vulkan pending and a count of 1 becomes vulkan blocked, last crashed
// vulkan and a count of 2, and vulkan is returned.
std::optional<WhisperBackend> WhisperBackendGuard::noticeCrashedAttempt() const {
    BackendGuardState state = readState();
    if (!state.pendingAttempt) return std::nullopt;
    const WhisperBackend crashed = *state.pendingAttempt;
    state.pendingAttempt.reset();
    state.crashCount += 1;
    // The CPU is the fallback and has nothing to fall back to, so its crash raises the count but
    // returns none, as if no backend had been blocked.
    if (crashed == WhisperBackend::cpu) {
        writeState(state);
        return std::nullopt;
    }
    qWarning().noquote() << QStringLiteral(
                                "WhisperBackendGuard: %1 did not survive its last model load — blocking it and "
                                "falling back")
                                .arg(whisperBackendName(crashed));
    if (!containsBackend(state.blocked, crashed)) state.blocked.push_back(crashed);
    state.lastCrashed = crashed;
    writeState(state);
    return crashed;
}

// Works through a guard without a natives version. With one, readState would drop the warmed GPU
// after a change of libraries, and that is the one field meant to survive here.
void WhisperBackendGuard::reset() const {
    const WhisperBackendGuard plain(path_);
    BackendGuardState state = plain.readState();
    plain.writeState(BackendGuardState{{}, std::nullopt, std::nullopt, 0, state.warmedGpu});
}

// The path is returned whether or not a crash was found; the caller learns of a block by reading
// the state.
std::optional<QString> prepareGuard(const QString& path) {
    const WhisperBackendGuard guard(path, speechNativesVersion());
    if (const auto crashed = guard.noticeCrashedAttempt()) {
        qWarning().noquote() << QStringLiteral(
                                    "[inference] previous run crashed loading the %1 backend — it is now blocked; "
                                    "falling back")
                                    .arg(whisperBackendLabel(*crashed));
    }
    return path;
}

// Takes the entries out under the lock and handles them after releasing it, because markLoadFailed
// locks the same non-recursive mutex and would otherwise deadlock.
void recordInterruptedLoads() {
    std::set<std::pair<QString, QString>> pending;
    {
        const std::lock_guard lock(pendingMutex);
        pending.swap(pendingLoads());
    }
    for (const auto& [path, version] : pending) {
        // The guard is rebuilt with the version its load was marked under, so the rewritten file
        // keeps its natives_version.
        WhisperBackendGuard(path, version.isEmpty() ? std::nullopt : std::optional<QString>(version)).markLoadFailed();
    }
}

// The count is tested first, so two crashes in a row show the pause even when a backend is blocked
// as well. One crash on vulkan gives the warning about slower generation; one crash on the CPU,
// with no blocks, gives no notice.
std::optional<EngineNotice> guardNotice(const BackendGuardState& state) {
    if (state.crashCount >= 2) {
        return EngineNotice{QStringLiteral("Subtitle generation is paused"),
                            QStringLiteral("Loading a speech model has closed the app %1 times, so generation will not "
                                           "start again until you say so. After a graphics-driver update or a new "
                                           "version of the app, try again from here.")
                                .arg(state.crashCount),
                            true, true};
    }
    if (!state.blocked.empty()) {
        return EngineNotice{
            QStringLiteral("Hardware acceleration is switched off"),
            QStringLiteral("The app closed unexpectedly while loading a speech model on %1, so subtitle generation has "
                           "run on the CPU since. That keeps the app up, but generation is much slower. After a "
                           "graphics-driver update or a new version of the app, it is worth trying the GPU again.")
                .arg(labels(state.blocked, false)),
            false, true};
    }
    return std::nullopt;
}

}  // namespace vlx
