#pragma once

#include <QFuture>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <memory>
#include <mutex>
#include <optional>

namespace vlx {

class Clock;

// The files the user told Organise to leave alone, plus per-file genre choices
// and a preferred genre order that are kept as they were read.
struct OrganiseChoices {
    QSet<QString> ignored;  // organisePathKey of each file
    QMap<QString, QString> genreOverrides;
    QStringList genreOrder;
    bool operator==(const OrganiseChoices&) const = default;
};

// Keeps OrganiseChoices in "organize_choices.json" in the application-data
// folder: read once, then served from memory; every change rewrites the whole
// document through a temporary file, so a crash never leaves half a list.
// A missing, oversized, foreign or malformed document reads as empty and is
// replaced by the next change. A document that could not be read at all (an
// I/O error) also reads as empty but is not written over, so a passing fault
// never wipes the user's list; such a change is logged and kept in memory only.
// The plain calls block on the disk and are safe from any thread; screens use
// the `InBackground` ones, which run on the store's own thread one after
// another in the order they were asked for, so the last change asked for is
// the one that stays.
class OrganiseChoicesStore {
public:
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    OrganiseChoicesStore(const QString& appDataFolder, const Clock& clock);
    ~OrganiseChoicesStore();
    OrganiseChoicesStore(const OrganiseChoicesStore&) = delete;
    OrganiseChoicesStore& operator=(const OrganiseChoicesStore&) = delete;

    OrganiseChoices load();
    OrganiseChoices save(const OrganiseChoices& choices);
    OrganiseChoices ignoreFiles(const QStringList& paths);
    OrganiseChoices unignoreFiles(const QStringList& paths);

    QFuture<OrganiseChoices> loadInBackground();
    // Ignores the files (`ignore`) or shows them again; yields the choices after the change.
    QFuture<OrganiseChoices> ignoreFilesInBackground(const QStringList& paths, bool ignore);

    QString documentPath() const { return file_; }

private:
    OrganiseChoices loadLocked();
    OrganiseChoices saveLocked(const OrganiseChoices& choices);

    QString file_;
    const Clock& clock_;
    std::mutex mutex_;
    std::optional<OrganiseChoices> cached_;
    bool writable_ = true;
    // Runs the `InBackground` calls; the store's destructor waits for those still queued.
    std::unique_ptr<QThreadPool> worker_;
};

}  // namespace vlx
