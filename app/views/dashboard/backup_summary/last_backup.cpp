#include "app/views/dashboard/backup_summary/last_backup.h"

#include "app/backups/library/backup_folder_listing.h"
#include "app/backups/library/backup_folder_names.h"
#include "app/core/untrusted_json.h"
#include "app/platform/system_error_text.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cmath>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlx {

namespace {

using UnorderedJson = nlohmann::json;

const QString kManifestName = QLatin1String(kBackupManifestFileName);

struct ReadFailure {
    QString message;
};

// The manifest's bytes: a regular file (not a link), at most the cap.
// Nothing when the backup has no manifest.
std::optional<QByteArray> readManifest(const QString& path, std::optional<ReadFailure>& failure) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT)
            failure = ReadFailure{QStringLiteral("Could not open %1: %2").arg(path, lastSystemErrorText())};
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        failure = ReadFailure{QStringLiteral("%1 is not a regular file").arg(path)};
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = ReadFailure{QStringLiteral("Could not read %1: %2").arg(path, lastSystemErrorText())};
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, n);
        if (bytes.size() > kMaxBackupManifestBytes) {
            failure = ReadFailure{QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(kMaxBackupManifestBytes)};
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return bytes;
}

QString totalText(const UnorderedJson& totals, const char* key) {
    if (!totals.is_object()) return QStringLiteral("0");
    const auto found = totals.find(key);
    if (found == totals.end()) return QStringLiteral("0");
    if (found->is_string()) return QString::fromStdString(found->get<std::string>());
    return QString::fromStdString(found->dump());
}

BackupChangeCounts changeCounts(const UnorderedJson& diff, const char* added, const char* removed) {
    const auto count = [&diff](const char* key) {
        const auto found = diff.find(key);
        return found == diff.end() ? 0 : countValue(*found);
    };
    return {count(added), count(removed)};
}

}  // namespace

std::optional<LastBackupSummary> summaryOfManifest(const QByteArray& manifest, const QString& manifestPath) {
    const UnorderedJson json = parseUntrustedJson<UnorderedJson>(manifest);
    if (!json.is_object()) return std::nullopt;
    LastBackupSummary summary;
    summary.manifestPath = manifestPath;
    const auto createdAt = json.find("createdAt");
    if (createdAt == json.end() || createdAt->is_null())
        summary.dateText = QStringLiteral("Unknown");
    else
        summary.dateText =
            formatBackupDate(createdAt->is_string() ? QString::fromStdString(createdAt->get<std::string>())
                                                    : QString::fromStdString(createdAt->dump()));
    const auto encrypted = json.find("encrypted");
    summary.encrypted = encrypted != json.end() && encrypted->is_boolean() && encrypted->get<bool>();
    const auto totals = json.find("totals");
    if (totals != json.end()) {
        summary.episodes = totalText(*totals, "episodes");
        summary.movies = totalText(*totals, "movies");
        summary.series = totalText(*totals, "series");
    }
    const auto diff = json.find("diff");
    if (diff != json.end() && diff->is_object()) {
        summary.changes = LastBackupSummary::Changes{changeCounts(*diff, "episodesAdded", "episodesRemoved"),
                                                     changeCounts(*diff, "moviesAdded", "moviesRemoved"),
                                                     changeCounts(*diff, "seriesAdded", "seriesRemoved")};
    }
    return summary;
}

std::optional<LastBackupSummary> findLastBackup(const QString& backupFolder) {
    std::optional<ReadFailure> failure;
    std::optional<LastBackupSummary> summary;
    const auto backups = listBackupFolders(backupFolder);
    if (!backups) failure = ReadFailure{QStringLiteral("Could not list %1: %2").arg(backupFolder, backups.error())};
    for (const QString& backup : backups ? *backups : QStringList()) {
        const QString manifestPath = QDir(backup).filePath(kManifestName);
        const std::optional<QByteArray> manifest = readManifest(manifestPath, failure);
        if (failure) break;
        if (!manifest) continue;
        summary = summaryOfManifest(*manifest, manifestPath);
        if (!summary) failure = ReadFailure{QStringLiteral("%1 is not a JSON object").arg(manifestPath)};
        break;
    }
    if (failure)
        qWarning().noquote() << QString(QStringLiteral("StatsDashboardView: failed to read backup manifest — ") +
                                        failure->message);
    return summary;
}

QString formatBackupDate(const QString& text) {
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid()) return text;
    return parsed.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

qint64 countValue(const UnorderedJson& value) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    switch (value.type()) {
        case UnorderedJson::value_t::number_integer:
            return value.get<qint64>();
        case UnorderedJson::value_t::number_unsigned: {
            const auto number = value.get<std::uint64_t>();
            return number > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<qint64>(number);
        }
        case UnorderedJson::value_t::number_float: {
            const double number = std::trunc(value.get<double>());
            if (std::isnan(number)) return 0;
            // 2^63 is the first double above the range of a count.
            if (number >= 9223372036854775808.0) return kMax;
            if (number <= -9223372036854775808.0) return kMin;
            return static_cast<qint64>(number);
        }
        case UnorderedJson::value_t::string: {
            bool ok = false;
            const qint64 number = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
            return ok ? number : 0;
        }
        default:
            return 0;
    }
}

}  // namespace vlx
