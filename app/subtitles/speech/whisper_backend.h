#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The compute backends a speech library can be built for, in the order the
// state files list them.
enum class WhisperBackend { cuda, directML, vulkan, cpu };

using WhisperBackendSet = std::vector<WhisperBackend>;

// "cuda", "directML", "vulkan" or "cpu": what state files and probe arguments carry.
QString whisperBackendName(WhisperBackend backend);
// What messages show, such as "Vulkan (cross-vendor GPU)".
QString whisperBackendLabel(WhisperBackend backend);
// The exact (case-sensitive) name of a backend, else none.
std::optional<WhisperBackend> parseWhisperBackend(const QString& text);
const std::vector<WhisperBackend>& allWhisperBackends();

bool containsBackend(const WhisperBackendSet& set, WhisperBackend backend);

// The file name of the speech library built for a backend ("libsonvexa-cpu.so").
QString whisperLibraryName(WhisperBackend backend);

// Where speech libraries are looked for: the program's own folder, then the
// "lib" folder beside it (the installed layout). Never the working folder.
QStringList speechLibraryFolders();
// The absolute path of a backend's library in those folders, or none.
std::optional<QString> speechLibraryPath(WhisperBackend backend, const QStringList& folders = speechLibraryFolders());

// The backend a load uses: the preferred one when it is available, otherwise
// the highest-priority available one that is not excluded, else the CPU.
WhisperBackend selectWhisperBackend(std::optional<WhisperBackend> preferred, const WhisperBackendSet& available,
                                    const WhisperBackendSet& excluded = {});

// The backends whose library opens in this process (cpu is counted whenever
// any does). Opening loads the libraries, so this is never called on the UI
// thread; the answer is worked out once per process.
WhisperBackendSet availableWhisperBackends();

}  // namespace vlx
