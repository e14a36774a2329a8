#pragma once

// What the conversion kill tests read back after a run of the driver: the
// test library they prepare, its open journal steps and active Track Record
// entries, and the files that hold given bytes.
#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace vlx::test {

// "<dir>/appdata" holding a library whose one root is "<dir>/<rootFolder>"
// of `rootType` (the root gives the trash its place); empty when the root
// could not be saved, which fails the test.
inline QString killTestAppData(const QTemporaryDir& dir, const QString& rootFolder, const QString& rootType) {
    const QString appData = dir.filePath(QStringLiteral("appdata"));
    QDir().mkpath(appData);
    auto database = openTestDatabase(appData);
    LibraryRoot root;
    root.path = dir.filePath(rootFolder);
    root.type = StoredRootKind::fromText(rootType);
    const auto saved = saveLibraryRoot(*database, root);
    (void)closeLibraryDatabase(database);
    EXPECT_TRUE(saved) << saved.error().message.toStdString();
    return saved ? appData : QString();
}

// The journal steps neither done nor aborted; -1 when they cannot be read.
inline int openJournalSteps(const QString& appData) {
    auto database = openTestDatabase(appData);
    auto steps = database->run([](DbSession& session) {
        return selectWhere<FileOpJournal>(session, "WHERE phase <> 'done' AND phase <> 'aborted'");
    });
    (void)closeLibraryDatabase(database);
    EXPECT_TRUE(steps);
    return steps ? static_cast<int>(steps->size()) : -1;
}

// The Track Record entries not undone, oldest first.
inline std::vector<TrackRecordEntry> activeTrackRecordEntries(const QString& appData) {
    auto database = openTestDatabase(appData);
    auto rows = database->run([](DbSession& session) {
        return selectWhere<TrackRecordEntries>(session, "WHERE reverted_at IS NULL ORDER BY id");
    });
    (void)closeLibraryDatabase(database);
    EXPECT_TRUE(rows);
    return rows.value_or(std::vector<TrackRecordEntry>{});
}

// Every path an active entry says a file is at: its target, and the path
// under `keptKey` in its details.
inline QStringList recordedPlaces(const QString& appData, const char* keptKey) {
    QStringList places;
    for (const TrackRecordEntry& entry : activeTrackRecordEntries(appData)) {
        places << entry.targetPath;
        const auto details = nlohmann::json::parse(entry.details.value_or(QString()).toStdString(), nullptr, false);
        if (details.is_object() && details.contains(keptKey) && details[keptKey].is_string())
            places << QString::fromStdString(details[keptKey].get<std::string>());
    }
    return places;
}

// Every file below `folders` (hidden ones too) holding exactly `bytes`.
inline QStringList filesHoldingBytes(const QStringList& folders, const QByteArray& bytes) {
    QStringList found;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (readFile(file) == bytes) found << file;
        }
    }
    return found;
}

}  // namespace vlx::test
