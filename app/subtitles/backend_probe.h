#pragma once

#include <QString>

#include <optional>

namespace vlx {

// Exit codes of the speech-backend probe.
inline constexpr int kProbeLoaded = 0;
inline constexpr int kProbeFailed = 3;
inline constexpr int kProbeInconclusive = 4;

// Runs in a child process of the program: loads the speech library built for
// `backend` (named in any letter case) and, with a model file, loads the
// model on it, then reports in one line beginning "probe: " whether it
// works. Yields the exit code. A crash takes only the child down.
int runBackendProbeChild(const QString& backend, const std::optional<QString>& modelPath);

}  // namespace vlx
