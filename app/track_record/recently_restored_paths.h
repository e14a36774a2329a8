#pragma once

#include <QString>

#include <chrono>

namespace vlx {

class Clock;

// The paths an undo put back in the last two minutes, for the whole process:
// a watch folder leaves such a file where it is instead of taking it in again.
// Safe from any thread.
inline constexpr std::chrono::seconds kRestoredPathGrace{120};

void noteRestoredPath(const QString& path, const Clock& clock);
bool wasRecentlyRestored(const QString& path, const Clock& clock);

}  // namespace vlx
