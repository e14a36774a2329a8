/*
 * Provides the base for the enrichment tests: a temporary folder with a test library, settings and
 * a record of reported progress. A test builds an item with fileItem, saves it with add, passes
 * parts to the code it checks and reads the outcome with row. The parts point back into the
 * fixture, so they must not be used after the test object is gone.
 */
#pragma once

#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/media_items.h"
#include "app/yard/enrichment/enrichment_parts.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <tuple>

namespace vlx::test {

// What the enrichment reported to its progress display.
class ProgressRecord {
public:
    // The four callbacks capture this record by pointer, so it must outlive the parts that hold
    // them. Each takes the lock, because progress may be reported from a worker thread while the
    // test reads.
    EnrichmentProgressCalls calls() {
        return EnrichmentProgressCalls{[this](qint64 id, const QString& name, const QString& stage) {
                                           std::lock_guard lock(mutex_);
                                           stages_.push_back({id, name, stage});
                                       },
                                       [this](qint64 id) {
                                           std::lock_guard lock(mutex_);
                                           finished_.push_back(id);
                                       },
                                       [this](const QString& text) {
                                           std::lock_guard lock(mutex_);
                                           errors_ << text;
                                       },
                                       [this](bool on) {
                                           std::lock_guard lock(mutex_);
                                           running_.push_back(on);
                                       }};
    }
    // Gives the stages of one item in the order they were reported, so index 0 is the first one
    // shown.
    QStringList stagesOf(qint64 id) const {
        std::lock_guard lock(mutex_);
        QStringList stages;
        for (const auto& [itemId, name, stage] : stages_) {
            if (itemId == id) stages << stage;
        }
        return stages;
    }
    std::vector<qint64> finished() const {
        std::lock_guard lock(mutex_);
        return finished_;
    }
    QStringList errors() const {
        std::lock_guard lock(mutex_);
        return errors_;
    }
    std::vector<bool> running() const {
        std::lock_guard lock(mutex_);
        return running_;
    }

private:
    // Mutable so that the const readers can lock it. They return copies, which stay valid after
    // the lock is released.
    mutable std::mutex mutex_;
    std::vector<std::tuple<qint64, QString, QString>> stages_;
    std::vector<qint64> finished_;
    QStringList errors_;
    std::vector<bool> running_;
};

// Switching Yard items over real files in a real encrypted library.
class YardEnrichmentFixture : public ::testing::Test {
protected:
    // Declared first because the database and the settings take their paths from it. Members are
    // destroyed in reverse order, so the folder is removed after both are gone.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = openTestDatabase(dir.filePath(QStringLiteral("appdata")));
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    ProgressRecord progress;

    // Fills in just the database, settings and progress; a test adds the client, analyzers or
    // services it needs to the returned copy.
    EnrichmentParts parts() {
        EnrichmentParts made;
        made.database = database;
        made.settings = &settings;
        made.progress = progress.calls();
        return made;
    }

    // An item whose file exists under the test's folder, at `relativePath`.
    MediaItem fileItem(const QString& relativePath, const QString& type = QStringLiteral("TV")) {
        // Writes a small placeholder file, so checks for the file's existence succeed. For
        // "A/B.S01E02.mkv" the name becomes "B.S01E02.mkv" and the extension ".mkv", dot included.
        // The item is not in the database until it is passed to add.
        const QString path = writeFile(dir.path(), QStringLiteral("media/") + relativePath, "video");
        MediaItem item;
        item.originalPath = path;
        item.fileName = path.section(QLatin1Char('/'), -1);
        item.extension = QLatin1Char('.') + path.section(QLatin1Char('.'), -1);
        item.type = StoredYardItemType::fromText(type);
        item.status = YardStatus::Pending;
        return item;
    }

    qint64 add(MediaItem item) {
        auto saved = saveMediaItem(*database, item);
        EXPECT_TRUE(saved.has_value());
        // The id is taken from the item after saving, as the caller's own copy stays without it.
        // Tests must use this returned value to find the row.
        return item.id;
    }

    MediaItem row(qint64 id) {
        auto rows = database->run([id](DbSession& s) {
            return s.select<MediaItems>("SELECT * FROM media_items WHERE id = ?", {toSqlValue(id)});
        });
        EXPECT_TRUE(rows && rows->size() == 1);
        // EXPECT_TRUE does not stop the function, so a failed query or a missing row yields an
        // empty item here instead of reading from an empty result.
        return rows && rows->size() == 1 ? rows->front() : MediaItem{};
    }
};

}  // namespace vlx::test
