#pragma once

#include <QString>

#include <optional>

namespace vlx {

class SettingsStore;

// The release notes the application carries.
inline constexpr QLatin1StringView kWhatsNewAsset{":/assets/WHATS_NEW.md"};
inline constexpr QLatin1StringView kFallbackAppVersion{"0.1.0+1"};

// The running application's version, or "0.1.0+1" when it has none.
QString lookupAppVersion();

// Reads the release notes; a failure is logged ("Failed to load WHATS_NEW.md:
// ...") and gives nothing.
std::optional<QString> loadWhatsNewText(const QString& path = QString(kWhatsNewAsset));

// The What's new dialog is due once per application version: when the version
// last seen ("whats_new_last_seen_version", empty when absent) differs.
bool whatsNewDue(const SettingsStore& settings, const QString& version);
// Remembers that the dialog was shown for this version; false when the write failed.
bool markWhatsNewSeen(SettingsStore& settings, const QString& version);

}  // namespace vlx
