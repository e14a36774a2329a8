/*
 * Gives the intake tests a temporary folder with files on disk and a library database in its
 * "appdata" subfolder. A test writes files with `put`, builds an item for a path with `itemAt`,
 * and stores it with `add` or `addHashed`. The reading helpers query the database again, so a test
 * compares what was stored and not its own copy. Helpers with a return value report trouble
 * through EXPECT and go on, so a test gets a fallback value back and is still marked as failed.
 */
#pragma once

#include "app/core/file_hash.h"
#include "app/db/library_database.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::test {

// Real files in a temporary folder and a real encrypted library beside them.
class YardIntakeTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // `dir` has to stay declared above this member: the initializer reads its path, and on
    // teardown this handle is dropped before the folder is removed.
    std::shared_ptr<LibraryDatabase> database = openTestDatabase(dir.path() + QStringLiteral("/appdata"));

    // The path is cleaned as text, without looking at the disk: "allowed/../outside/c.mkv" becomes
    // "outside/c.mkv" under the temporary folder.
    QString at(const QString& relative) const { return QDir::cleanPath(dir.path() + QLatin1Char('/') + relative); }

    QString put(const QString& relative, const QByteArray& content) const {
        const QString path = at(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(content), content.size());
        return path;
    }

    // Two contents of 2 MiB that share their size and their first and last
    // 16 KiB, so their sampled fingerprints are equal, but differ in the middle.
    static std::pair<QByteArray, QByteArray> middleDiffers() {
        QByteArray first(2 * 1024 * 1024, 'v');
        QByteArray second = first;
        second[1024 * 1024] = 'w';
        return {first, second};
    }

    static MediaItem itemAt(const QString& path, const QString& status = QStringLiteral("Pending")) {
        MediaItem item;
        item.originalPath = path;
        item.fileName = QFileInfo(path).fileName();
        // `suffix` takes what follows the last dot, so "a.S01E01.mkv" gives ".mkv".
        item.extension = QLatin1Char('.') + QFileInfo(path).suffix();
        item.status = StoredYardStatus::fromText(status);
        return item;
    }

    // A Yard item for a new file with this content, its hash known, saved.
    MediaItem addHashed(const QString& relative, const QByteArray& content,
                        const QString& status = QStringLiteral("Pending")) {
        MediaItem item = itemAt(put(relative, content), status);
        item.fileHash = computeFileHash(item.originalPath);
        item.id = add(item);
        return item;
    }

    // The item is taken by value, so the new id lands in the local copy. A caller that wants it on
    // its own item must assign the return value, as `addHashed` does.
    qint64 add(MediaItem item) {
        auto saved = saveMediaItem(*database, item);
        EXPECT_TRUE(saved.has_value());
        return item.id;
    }

    MediaItem row(qint64 id) {
        auto found = database->run([id](DbSession& session) { return selectById<MediaItems>(session, id); });
        EXPECT_TRUE(found && found->has_value());
        return found && *found ? **found : MediaItem{};
    }

    std::optional<MediaItem> itemWithPath(const QString& path) {
        for (MediaItem& item : allItems()) {
            // Rows come in id order, so when a path is stored twice the row with the lowest id is
            // returned.
            if (item.originalPath == path) return item;
        }
        return std::nullopt;
    }

    std::vector<MediaItem> allItems() {
        auto rows =
            database->run([](DbSession& session) { return selectWhere<MediaItems>(session, "ORDER BY id ASC"); });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<MediaItem>{});
    }
};

}  // namespace vlx::test
