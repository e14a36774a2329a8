/*
 * Turns update states and version texts into the wording and decisions the user interface needs.
 * The functions work from their arguments alone and keep nothing between calls; version
 * comparisons are left to the numeric order in version_order.
 */
#include "app/safety/updates/update_texts.h"

#include "app/safety/updates/version_order.h"

#include <QFileInfo>

namespace vlx::updates {

QString updateStatusText(const UpdateState& state) {
    const QString version = state.version.value_or(QString());
    switch (state.status) {
        case UpdateStatus::unknown:
            return {};
        case UpdateStatus::checking:
            return QStringLiteral("Checking…");
        case UpdateStatus::upToDate:
            return QStringLiteral("You're up to date.");
        case UpdateStatus::downloading:
            return QStringLiteral("Downloading update… 0%");
        case UpdateStatus::readyToInstall:
            return version.isEmpty() ? QStringLiteral("An update is ready.") : u"Version " + version + u" is ready.";
        // A missing or blank error falls back to a general sentence, so an error state never shows
        // as empty text.
        case UpdateStatus::error: {
            const QString error = state.error.value_or(QString()).trimmed();
            return error.isEmpty()
                       ? QStringLiteral(
                             "Update check failed. Try again later, or use the download page on the website.")
                       : error;
        }
    }
    // Every enumerator returns above; this covers a value outside the enumeration.
    return {};
}

QString appVersionOrMax(const QString& running) {
    const QString version = running.trimmed();
    return version.isEmpty() ? QStringLiteral("999.999.999") : version;
}

// With 2.0.3 running and 2.1.0 skipped the result is 2.1.0, until 2.1.0 is passed as acknowledged.
// With 2.1.0 running, a skipped 2.1.0-beta gives nothing, because suffixes do not count here. Both
// skipped and acknowledged texts are compared trimmed.
std::optional<QString> decideSkipNotice(const std::optional<QString>& acknowledged, const QString& running,
                                        const std::optional<QString>& skipped) {
    const QString version = skipped.value_or(QString()).trimmed();
    if (version.isEmpty() || !isNewerNumericVersion(version, appVersionOrMax(running))) return std::nullopt;
    if (acknowledged && acknowledged->trimmed() == version) return std::nullopt;
    return version;
}

// Needs both the ready status and a path. Only the file name is shown, not the full path.
QString readyPackageAdvice(const UpdateState& state) {
    if (state.status != UpdateStatus::readyToInstall || state.packagePath.isEmpty()) return {};
    return u"Its signature matches the Velmora release key. It is saved as " + QFileInfo(state.packagePath).fileName() +
           u" in your private update folder; install it with your system's package installer, then restart "
           u"Velmora.";
}

}  // namespace vlx::updates
