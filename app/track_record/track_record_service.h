#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class Clock;
class DbSession;
class LibraryDatabase;
class SettingsStore;

// The Track Record in memory: every entry of the table, kept in step with it
// by watching the table, for the screens that show or act on it. Reads begin
// at most once every 400 ms however many changes arrive, and never overlap.
// Lives on the UI thread; the database work runs on the database worker.
class TrackRecord : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kReloadSpacing{400};

    // Starts at once, without waiting: brings in the older version's file at
    // `legacyFilePath` (the application gives `legacyTrackRecordFile()`), runs
    // automatic clearing, and reads the table.
    TrackRecord(std::shared_ptr<LibraryDatabase> database, SettingsStore& settings, const Clock& clock,
                QString legacyFilePath, QObject* parent = nullptr);
    ~TrackRecord() override;

    // The entries as last read, in the table's order: screens sort them.
    const std::vector<TrackRecordEntry>& entries() const { return entries_; }

    // Reads the table again soon (see the class comment).
    void scheduleReload();
    // Reads the table now, without waiting for the spacing, and then calls
    // `done` (also when the read failed): for a flow that tells the user what
    // it changed only once the list shows it.
    void reloadThen(std::function<void()> done);

    // Removes the rows with these ids, then reads the table again. `done`
    // gets the number of rows removed, or the error (the list stays then).
    void deleteEntries(const std::vector<qint64>& ids, std::function<void(DbResult<int>)> done = {});

    // Removes the entries older than the stored number of days when automatic
    // clearing is on, then reads the table again. `done` gets the number of
    // rows removed (0 when clearing is off).
    void runAutoClear(std::function<void(DbResult<int>)> done = {});
    // Removes the entries older than `days` days now, whether or not
    // automatic clearing is on, and leaves the settings as they are.
    void clearOlderThan(int days, std::function<void(DbResult<int>)> done = {});

    // Nothing touches the list from here on; pending work is dropped.
    void dispose();

Q_SIGNALS:
    void entriesChanged();
    // The start-up import of the older version's file has ended.
    void importFinished(bool succeeded);

private:
    void importFromFile();
    void reload();
    void replaceEntries(std::vector<TrackRecordEntry> entries);
    // Runs `remove` and a fresh read in one job, so the count and the list agree.
    void removeThenRead(std::function<DbResult<int>(DbSession&)> remove, std::function<void(DbResult<int>)> done);

    std::shared_ptr<LibraryDatabase> database_;
    SettingsStore& settings_;
    const Clock& clock_;
    QString legacyFilePath_;
    std::vector<TrackRecordEntry> entries_;
    bool mounted_ = true;
    bool reloading_ = false;
    bool reloadRequested_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastReloadStart_;
    QTimer reloadTimer_;
    QMetaObject::Connection tableWatch_;
};

}  // namespace vlx
