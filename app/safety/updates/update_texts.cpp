#include "app/safety/updates/update_texts.h"

#include <QFileInfo>

namespace vlx::updates {

QString updateStatusText(const UpdateState& state) {
    const QString version = state.version.value_or(QString());
    switch (state.status) {
    case UpdateStatus::unknown:
        return QStringLiteral("Not checked yet.");
    case UpdateStatus::checking:
        return QStringLiteral("Checking for updates…");
    case UpdateStatus::upToDate:
        return QStringLiteral("Velmora is up to date.");
    case UpdateStatus::downloading:
        return version.isEmpty() ? QStringLiteral("Downloading the update…") : u"Downloading version " + version + u"…";
    case UpdateStatus::readyToInstall:
        return version.isEmpty() ? QStringLiteral("An update is downloaded and verified.")
                                 : u"Version " + version + u" is downloaded and verified.";
    case UpdateStatus::error:
        return state.error.value_or(QStringLiteral("The update check did not work. Try again later."));
    }
    return {};
}

QString readyPackageAdvice(const UpdateState& state) {
    if (state.status != UpdateStatus::readyToInstall || state.packagePath.isEmpty()) return {};
    return u"Its signature matches the Velmora release key. It is saved as " + QFileInfo(state.packagePath).fileName() +
           u" in your private update folder; install it with your system's package installer, then restart "
           u"Velmora.";
}

}  // namespace vlx::updates
