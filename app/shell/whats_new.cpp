#include "app/shell/whats_new.h"

#include "app/core/settings_store.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

namespace vlx {
namespace {

const QString kLastSeenKey = QStringLiteral("whats_new_last_seen_version");

}  // namespace

QString lookupAppVersion() {
    const QString version = QCoreApplication::applicationVersion().trimmed();
    return version.isEmpty() ? QString(kFallbackAppVersion) : version;
}

std::optional<QString> loadWhatsNewText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("Failed to load WHATS_NEW.md: ") + file.errorString();
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

bool whatsNewDue(const SettingsStore& settings, const QString& version) {
    return settings.getString(kLastSeenKey).value_or(QString()) != version;
}

bool markWhatsNewSeen(SettingsStore& settings, const QString& version) {
    return settings.setString(kLastSeenKey, version);
}

}  // namespace vlx
