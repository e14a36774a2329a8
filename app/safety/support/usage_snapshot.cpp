#include "app/safety/support/usage_snapshot.h"

#include "app/core/settings_store.h"

#include <openssl/rand.h>

#include <array>

namespace vlx::support {

namespace {

QString randomUuidV4() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toHex());
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20);
}

qint64 counter(const SettingsStore& settings, const char* key) {
    return settings.getInt(QLatin1String(key)).value_or(0);
}

}  // namespace

QString usageInstallId(SettingsStore& settings) {
    const auto stored = settings.getString(QStringLiteral("usage_stats_install_id"));
    if (stored && !stored->isEmpty() && settings.getInt(QStringLiteral("usage_stats_install_id_major_version")) == 1) {
        return *stored;
    }
    const QString made = randomUuidV4();
    SettingsChanges changes;
    changes.setString(QStringLiteral("usage_stats_install_id"), made)
        .setInt(QStringLiteral("usage_stats_install_id_major_version"), 1)
        .setInt(QStringLiteral("usage_stats_renames_lifetime"), 0);
    settings.apply(changes);
    return made;
}

Json buildUsageSnapshot(SettingsStore& settings, const QString& namingPreset, const QString& appVersion,
                        const QDateTime& now) {
    const QString id = usageInstallId(settings);
    const qint64 tv = counter(settings, "usage_stats_renames_tv");
    const qint64 movie = counter(settings, "usage_stats_renames_movie");
    const qint64 other = counter(settings, "usage_stats_renames_other");
    const qint64 unknown = counter(settings, "usage_stats_renames_unknown");
    Json snapshot = Json::object();
    snapshot["schema"] = "vlx-usage-snapshot";
    snapshot["version"] = 1;
    snapshot["anon_install_id"] = id.toStdString();
    snapshot["snapshot_date"] = now.toString(Qt::ISODate).left(10).toStdString();
    snapshot["snapshot_period_days"] = 7;
    snapshot["renames_in_period"] = Json{{"tv", tv}, {"movie", movie}, {"other", other}, {"unknown", unknown},
                                         {"total", tv + movie + other + unknown}};
    snapshot["renames_lifetime"] = counter(settings, "usage_stats_renames_lifetime");
    snapshot["naming_preset"] = namingPreset.toStdString();
    snapshot["ai_enabled"] = false;
    snapshot["app_version"] = appVersion.toStdString();
    snapshot["platform"] = "linux";
    return snapshot;
}

}  // namespace vlx::support
