#pragma once

#include <QString>

namespace vlx {

class Clock;
class SettingsStore;

// The gate of work that runs at most once a day: true, with the current time
// (epoch milliseconds) stored under `key`, when a day has passed since the
// time stored there (unset counts as never); false otherwise. `forced` gives
// true and stores nothing.
bool runOncePerDay(SettingsStore& settings, const QString& key, const Clock& clock, bool forced = false);

}  // namespace vlx
