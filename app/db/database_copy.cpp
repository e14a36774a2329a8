#include "app/db/database_copy.h"

#include "app/db/open_time_work.h"
#include "app/db/sqlite_connection.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace vlx {

Result<void> exportKeyedCopy(SqliteConnection& source, const QString& copyPath, const QByteArray& keyHex) {
    const int version = readUserVersion(source);
    QString rawKey = QStringLiteral("x'") + QString::fromLatin1(keyHex) + QLatin1Char('\'');
    auto attached = source.execute("ATTACH DATABASE ? AS keyed_copy KEY ?", {copyPath, rawKey});
    rawKey.fill(QLatin1Char('0'));
    if (!attached) return tl::make_unexpected(attached.error().message);
    // An attached file takes SQLCipher's default page size unless told before
    // its first page is written.
    const QByteArray statements[] = {
        QByteArray("PRAGMA keyed_copy.cipher_page_size = " +
                   QByteArray::number(static_cast<int>(CipherPageSize::standard)) + ';'),
        QByteArrayLiteral("SELECT sqlcipher_export('keyed_copy');"),
        QByteArray("PRAGMA keyed_copy.user_version = " + QByteArray::number(version) + ';'),
    };
    for (const QByteArray& sql : statements) {
        if (auto done = source.execute(sql); !done) {
            (void)source.execute("DETACH DATABASE keyed_copy;");
            return tl::make_unexpected(done.error().message);
        }
    }
    if (auto detached = source.execute("DETACH DATABASE keyed_copy;"); !detached) {
        return tl::make_unexpected(detached.error().message);
    }
    return {};
}

Result<QMap<QString, qint64>> tableRowCounts(SqliteConnection& connection) {
    QStringList tables;
    auto listed = connection.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%';",
                                   {}, [&](const ResultRow& row) {
                                       tables << row.text(0);
                                       return true;
                                   });
    if (!listed) return tl::make_unexpected(listed.error().message);
    QMap<QString, qint64> counts;
    for (const QString& table : tables) {
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        qint64 rows = 0;
        auto counted =
            connection.query("SELECT count(*) FROM \"" + quoted.toUtf8() + "\";", {}, [&rows](const ResultRow& row) {
                rows = row.integer(0);
                return false;
            });
        if (!counted) return tl::make_unexpected(counted.error().message);
        counts.insert(table, rows);
    }
    return counts;
}

std::optional<QString> copyDifference(const QMap<QString, qint64>& original, const QMap<QString, qint64>& copy) {
    if (original.keys() != copy.keys()) {
        return QStringLiteral("the encrypted copy holds %1 tables where the original holds %2")
            .arg(copy.size())
            .arg(original.size());
    }
    for (auto table = original.cbegin(); table != original.cend(); ++table) {
        if (copy.value(table.key()) != table.value()) {
            return QStringLiteral("the encrypted copy holds %1 rows of %2 where the original holds %3")
                .arg(copy.value(table.key()))
                .arg(table.key())
                .arg(table.value());
        }
    }
    return std::nullopt;
}

std::optional<QString> integrityProblem(SqliteConnection& connection) {
    QStringList problems;
    auto checked = connection.query("PRAGMA integrity_check;", {}, [&](const ResultRow& row) {
        problems << row.text(0);
        return true;
    });
    if (!checked) return checked.error().message;
    if (problems == QStringList{QStringLiteral("ok")}) return std::nullopt;
    return problems.join(QStringLiteral("; "));
}

Result<void> syncFileToDisk(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return tl::make_unexpected(QStringLiteral("%1 could not be opened to sync: %2").arg(path, file.errorString()));
    }
    if (::fsync(file.handle()) != 0) {
        return tl::make_unexpected(
            QStringLiteral("%1 could not be synced: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return {};
}

}  // namespace vlx
