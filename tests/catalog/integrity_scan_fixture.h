#pragma once

#include "app/catalog/integrity/integrity_check.h"
#include "app/catalog/integrity/integrity_pass_services.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/background_work_gate.h"
#include "app/core/process_runner.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/db_session.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/recorded_notifications.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <memory>
#include <optional>

namespace vlx::test {

// File times the integrity tests stamp rows with, in seconds: 2017 and 2020.
constexpr qint64 kLongAgo = 1'500'000'000;
constexpr qint64 kLater = 1'600'000'000;

// The integrity passes over a real encrypted library, with the real check
// (ffprobe included) on files in a temporary folder.
class IntegrityPassFixture : public LibraryDatabaseFixture {
protected:
    void SetUp() override {
        LibraryDatabaseFixture::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        // Under a folder named "tmp", one of the names the passes leave alone
        // below a library root: above it, the name must change nothing.
        media = dir.filePath(QStringLiteral("tmp/Library"));
        ASSERT_TRUE(QDir().mkpath(media));
        exec(QStringLiteral("INSERT INTO library_roots (path, type) VALUES ('%1', 'Media')").arg(media).toUtf8());
    }

    IntegrityChecker realCheck() const {
        return [this](const QString& path, const std::optional<QString>& expected, std::stop_token stop) {
            return checker.checkNow(runner, path, expected, std::move(stop));
        };
    }

    IntegrityPassServices services(IntegrityChecker check = {}) {
        return {
            {database, *settings, gate, clock, storage, processing, {}}, lock, check ? std::move(check) : realCheck()};
    }

    // A row of `table` with the given stamp; times are epoch seconds or NULL.
    qint64 addRow(const char* table, const QString& path, const QString& status = QStringLiteral("Unknown"),
                  std::optional<qint64> checkedAt = std::nullopt, std::optional<qint64> modifiedAt = std::nullopt,
                  bool missing = false) {
        const auto id = database->run([&](DbSession& session) -> DbResult<qint64> {
            const QByteArray sql = QByteArrayLiteral("INSERT INTO ") + table +
                                   " (file_path, file_name, extension, integrity_status, integrity_checked_at, "
                                   "file_modified_at, is_missing) VALUES (?, ?, 'mkv', ?, ?, ?, ?)";
            auto done = session.execute(sql, {path, QFileInfo(path).fileName(), status, toSqlValue(checkedAt),
                                              toSqlValue(modifiedAt), qint64{missing ? 1 : 0}});
            if (!done) return tl::make_unexpected(done.error());
            return session.lastInsertRowId();
        });
        EXPECT_TRUE(id.has_value());
        return id.value_or(0);
    }

    struct Stamp {
        QString status;
        std::optional<QString> hash;
        std::optional<QString> detail;
        std::optional<qint64> checkedAt;
    };
    // The stamp of a row, or nothing when the row is gone.
    std::optional<Stamp> stampOf(const char* table, qint64 id) {
        const auto stamp = database->run([&](DbSession& session) -> DbResult<std::optional<Stamp>> {
            std::optional<Stamp> found;
            auto done =
                session.query(QByteArrayLiteral("SELECT integrity_status, integrity_hash, integrity_detail, "
                                                "integrity_checked_at FROM ") +
                                  table + " WHERE id = ?",
                              {id}, [&](const ResultRow& row) {
                                  found = Stamp{row.text(0), optionalText(row, 1), optionalText(row, 2),
                                                row.isNull(3) ? std::nullopt : std::optional<qint64>(row.integer(3))};
                                  return true;
                              });
            if (!done) return tl::make_unexpected(done.error());
            return found;
        });
        EXPECT_TRUE(stamp.has_value());
        return stamp.value_or(std::nullopt);
    }

    static std::optional<QString> optionalText(const ResultRow& row, int column) {
        return row.isNull(column) ? std::nullopt : std::optional<QString>(row.text(column));
    }

    // A file that is not media at all: ffprobe cannot read it.
    QString writeJunk(const QString& relative) { return writeFile(media, relative, QByteArray(4096, 'x')); }
    // The same, last modified at `modifiedAt` (seconds), as a row indexed then says.
    QString writeJunkDated(const QString& relative, qint64 modifiedAt) {
        const QString path = writeJunk(relative);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(modifiedAt), QFileDevice::FileModificationTime));
        return path;
    }

    const ProcessRunner runner;
    IntegrityService checker;
    std::unique_ptr<SettingsStore> settings;
    BackgroundWorkGate gate;
    SystemClock clock;
    KnownProblemStorageHealth storage;
    ProcessingCenter processing{QString()};
    IntegrityPassLock lock;
    // Every notification the scans raise.
    test::RecordedNotifications notifications;
    // The library root the files live in.
    QString media;
};

}  // namespace vlx::test
