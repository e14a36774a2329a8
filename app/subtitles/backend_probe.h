#pragma once

#include <QString>

#include <optional>

namespace vlx {

// Exit codes of the speech-backend probe.
inline constexpr int kProbeLoaded = 0;
inline constexpr int kProbeFailed = 3;
inline constexpr int kProbeInconclusive = 4;

// Runs in a child process of the program: loads the speech library built for
// `backend` and reports, in one line beginning "probe: ", whether it works.
// Yields the exit code.
int runBackendProbeChild(const QString& backend, const std::optional<QString>& modelPath);

// The file name of the speech library built for a backend, or nothing for a
// backend that has no build.
std::optional<QString> speechLibraryFileName(const QString& backend);

}  // namespace vlx
