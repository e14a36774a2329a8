/*
 * Sets up a library database and a folder of files in two separate temporary directories. A test
 * makes files and saves items, starts a run and waits for it, then compares the disk with the rows
 * and track record entries. Database reads go through one helper that reports a failed call as a
 * test failure, so callers work with plain values.
 */
#pragma once

#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/yard/batch/batch_rename_run.h"
#include "app/yard/switching_yard_state.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace vlx::test {

// A real library and a real folder of files for rename runs.
class BatchRenameFixture : public ::testing::Test {
protected:
    QTemporaryDir dataDir;
    QTemporaryDir filesDir;
    // Declared after `dataDir` because it opens inside that directory. Members are destroyed in
    // reverse, so this pointer is let go before the directory is removed.
    std::shared_ptr<LibraryDatabase> database = openTestDatabase(dataDir.path());
    SwitchingYardState state;

    QString path(const QString& relative) const { return filesDir.path() + u'/' + relative; }

    // A file with its own content, so that tests can tell files apart.
    void makeFile(const QString& relative, const QByteArray& content = {}) {
        // Opening a file for writing does not create its parent folders.
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Empty content means "use the relative path", so this helper cannot make an empty file.
        file.write(content.isEmpty() ? relative.toUtf8() : content);
    }

    QByteArray contentOf(const QString& relative) const {
        QFile file(path(relative));
        // A missing file and an empty one both read as an empty array.
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll();
    }

    // A "Ready" item of the file `relative` (made when `make`), with the
    // user's own name unless told otherwise.
    MediaItem readyItem(const QString& relative, const std::optional<QString>& newName,
                        const QString& type = QStringLiteral("Movie"), bool make = true) {
        if (make) makeFile(relative);
        MediaItem item;
        item.originalPath = path(relative);
        item.fileName = QFileInfo(relative).fileName();
        item.extension = u'.' + QFileInfo(relative).suffix();
        item.type = StoredYardItemType::fromText(type);
        item.status = YardStatus::Ready;
        item.newName = newName;
        item.customNameApplied = true;
        return item;
    }

    // The item is a copy, so the caller's own item does not get the new id. Use the returned one.
    qint64 save(MediaItem item) {
        EXPECT_TRUE(saveMediaItem(*database, item));
        return item.id;
    }

    template <class F>
    auto onWorker(F work) {
        auto result = database->run(work);
        EXPECT_TRUE(result) << (result ? std::string() : result.error().message.toStdString());
        return *result;
    }

    // Empty when no row has this id, so a test can also check that a row is gone.
    std::optional<MediaItem> row(qint64 id) {
        return onWorker([id](DbSession& s) { return selectById<MediaItems>(s, id); });
    }

    std::vector<TrackRecordEntry> trackRecord() {
        return onWorker([](DbSession& s) { return selectWhere<TrackRecordEntries>(s, "ORDER BY id"); });
    }

    // Blocks until the run has ended, so checks after it see the final files and rows.
    int runAndWait(BatchRenameRun& run, const QList<qint64>& ids) {
        QFuture<int> future = run.renameReady(ids);
        future.waitForFinished();
        return future.result();
    }
};

}  // namespace vlx::test
