/*
 * Gives maintenance tests a library root with its database, plus short ways to add rows and read
 * them back. The put methods turn a path relative to the root into a saved row and return its id,
 * which episodeRow() later takes to look the row up. services() bundles the fixture's own members,
 * so a test can move the clock or read the refresh count while the code under test uses them.
 */
#pragma once

#include "app/catalog/maintenance/smart_purge.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/core/file_hash.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/catalog/scan_fixture.h"

#include <QDir>

#include <optional>

namespace vlx::test {

// What a test row says about its file.
struct EntrySpec {
    // Size and hash stay empty on the row unless a test gives them.
    std::optional<qint64> size;
    std::optional<QString> hash;
    bool missing = false;
    std::optional<QDateTime> removalDueAt;
};

// A real database and real files under one library root, with the services
// of the index maintenance wired to them and a clock the test moves.
class LibraryMaintenanceTest : public ScanTest {
protected:
    // An override replaces the base version, so ScanTest's SetUp has to be called here. The root
    // is added under the same canonical path that at() builds on, which keeps row paths inside it.
    void SetUp() override {
        ScanTest::SetUp();
        base = canonicalLibraryPath(library());
        addRoot(base, QStringLiteral("tv"));
    }

    // The callback captures this, so the bundle must not be used after the fixture is gone.
    LibraryMaintenanceServices services() {
        return {*database, storage, fileSystem, gate, *settings, clock, activity, [this] { ++statisticsRefreshes; }};
    }

    QString at(const QString& relative) const { return base + QLatin1Char('/') + relative; }

    // Writes the row but no file. The id is the one the save leaves in the row; if saving fails,
    // the failure is recorded and the test goes on.
    qint64 putEpisodeRow(const QString& relative, const EntrySpec& spec = {}) {
        LibraryEpisode row;
        fill(row, relative, spec);
        row.showName = QStringLiteral("Show");
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
        return row.id;
    }
    qint64 putMovieRow(const QString& relative, const EntrySpec& spec = {}) {
        LibraryMovie row;
        fill(row, relative, spec);
        EXPECT_TRUE(saveLibraryMovie(*database, row).has_value());
        return row.id;
    }
    // Fills its fields by hand and leaves size, hash and removal date unset.
    qint64 putMediaRow(const QString& relative, bool missing) {
        LibraryMediaItem row;
        row.filePath = at(relative);
        row.fileName = lastSegmentOfPath(relative);
        row.extension = fileExtension(relative);
        row.isMissing = missing;
        EXPECT_TRUE(saveLibraryMediaItem(*database, row).has_value());
        return row.id;
    }

    // Empty when the row no longer exists, which lets a test check a removal.
    std::optional<LibraryEpisode> episodeRow(qint64 id) {
        for (const LibraryEpisode& row : episodes()) {
            if (row.id == id) return row;
        }
        return std::nullopt;
    }
    std::vector<TrackRecordEntry> trackRecord() {
        auto rows = database->run([](DbSession& session) {
            return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
        });
        EXPECT_TRUE(rows.has_value());
        return rows ? *rows : std::vector<TrackRecordEntry>{};
    }

    ManualClock clock;
    LibraryPurgeActivity activity;
    int statisticsRefreshes = 0;
    QString base;

private:
    // A template because episodes and movies are separate types that share these field names.
    template <class Row>
    void fill(Row& row, const QString& relative, const EntrySpec& spec) {
        row.filePath = at(relative);
        row.displayPath = row.filePath;
        row.fileName = lastSegmentOfPath(relative);
        row.extension = fileExtension(relative);
        row.fileSize = spec.size;
        row.fileHash = spec.hash;
        row.isMissing = spec.missing;
        row.removalDueAt = spec.removalDueAt;
    }
};

}  // namespace vlx::test
