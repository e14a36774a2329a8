/*
 * Keeps one table of backends and answers from it names, labels, library files and priorities. A
 * library is searched for folder by folder, then opened to learn whether its backend is available.
 * That check runs once per process and its answer is shared by later callers. Selection works on
 * the lists it is given and opens nothing itself.
 */
#include "app/subtitles/speech/whisper_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <array>
#include <mutex>

namespace vlx {
namespace {

struct BackendText {
    WhisperBackend backend;
    const char* name;
    const char* label;
    const char* library;
    // The higher number wins in selectWhisperBackend. directML at 1 ranks below cpu at 2, so it is
    // not picked while the CPU is a candidate.
    int priority;
};

constexpr std::array<BackendText, 4> kBackends{{
    {WhisperBackend::cuda, "cuda", "CUDA (NVIDIA GPU)", "libsonvexa-cuda.so", 4},
    {WhisperBackend::directML, "directML", "DirectML (unavailable)", "libsonvexa-directml.so", 1},
    {WhisperBackend::vulkan, "vulkan", "Vulkan (cross-vendor GPU)", "libsonvexa-vulkan.so", 3},
    {WhisperBackend::cpu, "cpu", "CPU", "libsonvexa-cpu.so", 2},
}};

// Needs a row in kBackends for the value passed, because the search result is dereferenced
// directly. A new enumerator therefore needs a row there and an entry in allWhisperBackends.
const BackendText& textOf(WhisperBackend backend) {
    return *std::find_if(kBackends.begin(), kBackends.end(),
                         [backend](const BackendText& text) { return text.backend == backend; });
}

}  // namespace

QString whisperBackendName(WhisperBackend backend) {
    return QString::fromLatin1(textOf(backend).name);
}

QString whisperBackendLabel(WhisperBackend backend) {
    return QString::fromLatin1(textOf(backend).label);
}

std::optional<WhisperBackend> parseWhisperBackend(const QString& text) {
    for (const BackendText& known : kBackends) {
        if (text == QLatin1String(known.name)) return known.backend;
    }
    return std::nullopt;
}

const std::vector<WhisperBackend>& allWhisperBackends() {
    static const std::vector<WhisperBackend> all{WhisperBackend::cuda, WhisperBackend::directML, WhisperBackend::vulkan,
                                                 WhisperBackend::cpu};
    return all;
}

bool containsBackend(const WhisperBackendSet& set, WhisperBackend backend) {
    return std::find(set.begin(), set.end(), backend) != set.end();
}

QString whisperLibraryName(WhisperBackend backend) {
    return QString::fromLatin1(textOf(backend).library);
}

QStringList speechLibraryFolders() {
    // applicationDirPath needs the application object. Without one the list is empty and
    // speechLibraryPath finds nothing.
    if (QCoreApplication::instance() == nullptr) return {};
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // A program in /opt/vlx/bin gives /opt/vlx/bin and /opt/vlx/lib; cleanPath folds the "..".
    return {programFolder.absolutePath(), QDir::cleanPath(programFolder.absoluteFilePath(QStringLiteral("../lib")))};
}

std::optional<QString> speechLibraryPath(WhisperBackend backend, const QStringList& folders) {
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder).filePath(whisperLibraryName(backend)));
        if (file.isFile()) return file.absoluteFilePath();
    }
    return std::nullopt;
}

WhisperBackend selectWhisperBackend(std::optional<WhisperBackend> preferred, const WhisperBackendSet& available,
                                    const WhisperBackendSet& excluded) {
    // An available preference returns before the exclusions are read, so it wins even when it is
    // also excluded.
    if (preferred && containsBackend(available, *preferred)) return *preferred;
    std::optional<WhisperBackend> best;
    for (const WhisperBackend backend : available) {
        if (containsBackend(excluded, backend)) continue;
        // With vulkan and cpu available, vulkan wins by 3 to 2; with vulkan excluded, cpu is left.
        if (!best || textOf(backend).priority > textOf(*best).priority) best = backend;
    }
    return best.value_or(WhisperBackend::cpu);
}

WhisperBackendSet availableWhisperBackends() {
    static std::once_flag once;
    static WhisperBackendSet available;
    // The first call fixes the answer, so it must come after the application object exists.
    // Concurrent callers wait here until the list is complete.
    std::call_once(once, [] {
        for (const WhisperBackend backend : {WhisperBackend::cuda, WhisperBackend::vulkan, WhisperBackend::cpu}) {
            const auto path = speechLibraryPath(backend);
            if (!path) continue;
            // Opened libraries stay in the process: the engine binds them later.
            QLibrary library(*path);
            if (library.load()) available.push_back(backend);
        }
        if (!available.empty() && !containsBackend(available, WhisperBackend::cpu)) {
            available.push_back(WhisperBackend::cpu);
        }
    });
    return available;
}

}  // namespace vlx
