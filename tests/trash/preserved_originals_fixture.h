#pragma once

#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "app/trash/trash_settings.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace vlx::test {

// A library root full of real files, a real encrypted database, the settings
// and the service under test, all on a clock the test moves.
class PreservedOriginalsFixture : public ::testing::Test {
protected:
    QTemporaryDir dataDir;
    QTemporaryDir filesDir;
    std::shared_ptr<LibraryDatabase> database = openTestDatabase(dataDir.path());
    ManualClock clock;
    SettingsStore settings{dataDir.filePath(QStringLiteral("settings.json")), &clock};
    PreservedOriginals originals{*database, settings, clock};

    void SetUp() override {
        ASSERT_TRUE(dataDir.isValid() && filesDir.isValid());
        addRoot(filesDir.path());
    }

    void addRoot(const QString& folder) {
        LibraryRoot root;
        root.path = folder;
        root.type = StoredRootKind::fromText(QStringLiteral("Movies"));
        ASSERT_TRUE(saveLibraryRoot(*database, root).has_value());
    }

    QString path(const QString& relative) const { return filesDir.path() + u'/' + relative; }

    // A file whose content is its own relative path, unless told otherwise.
    QString make(const QString& relative, const QByteArray& content = {}) {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        file.write(content.isEmpty() ? relative.toUtf8() : content);
        return path(relative);
    }

    // Every file and link under the root by relative path: a file's content, a
    // trash sidecar as "sidecar", a link as "-> <target>".
    QMap<QString, QByteArray> tree() const {
        QMap<QString, QByteArray> found;
        QDirIterator it(filesDir.path(), QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString relative = QDir(filesDir.path()).relativeFilePath(file);
            const QFileInfo info(file);
            if (info.isSymLink()) {
                found.insert(relative, "-> " + info.symLinkTarget().toUtf8());
            } else if (relative.endsWith(QStringLiteral(".meta.json"))) {
                found.insert(relative, "sidecar");
            } else {
                QFile content(file);
                EXPECT_TRUE(content.open(QIODevice::ReadOnly));
                found.insert(relative, content.readAll());
            }
        }
        return found;
    }

    // The trash's date folder of today, relative to the root.
    QString trashed(const QString& name) const {
        return QStringLiteral(".vlx-trash/") + clock.now().date().toString(QStringLiteral("yyyy-MM-dd")) + u'/' + name;
    }

    // A registered copy at `preservedRelative` (made on the disk unless told
    // not to) whose original belonged at `originalRelative`.
    PreservedOriginal registerCopy(const QString& originalRelative, const QString& preservedRelative,
                                   std::optional<QDateTime> retentionUntil = {}, bool keep = false,
                                   bool makeFile = true) {
        if (makeFile) make(preservedRelative);
        PreservedOriginal row;
        row.sourceFeature = QStringLiteral("transcoder");
        row.originalPath = path(originalRelative);
        row.preservedPath = path(preservedRelative);
        row.sizeBytes = preservedRelative.toUtf8().size();
        row.createdAt = clock.now();
        row.retentionUntil = retentionUntil;
        row.userMarkedKeep = keep;
        const auto saved = registerPreservedOriginal(*database, row);
        EXPECT_TRUE(saved.has_value());
        return row;
    }

    std::vector<PreservedOriginal> rows() {
        return database->run([](DbSession& session) { return allPreservedOriginals(session); }).value();
    }

    // The preserved paths of the rows, relative to the root, sorted.
    QStringList registeredPaths() {
        QStringList paths;
        for (const PreservedOriginal& row : rows()) paths << QDir(filesDir.path()).relativeFilePath(row.preservedPath);
        paths.sort();
        return paths;
    }

    std::vector<TrackRecordEntry> trackRecord() {
        return database->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "ORDER BY id"); })
            .value();
    }

    // "<operation> <target path> <details>" of every audit entry, oldest first.
    QStringList audit() {
        QStringList lines;
        const auto entries =
            database->run([](DbSession& session) { return selectWhere<AuditLogEntries>(session, "ORDER BY id"); })
                .value();
        for (const AuditLogEntry& entry : entries)
            lines << QStringList{entry.operation, entry.targetPath.value_or(QStringLiteral("-")),
                                 entry.details.value_or(QStringLiteral("-"))}
                         .join(u' ');
        return lines;
    }
};

}  // namespace vlx::test
