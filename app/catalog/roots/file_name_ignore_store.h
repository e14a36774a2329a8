#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

namespace vlx {

class Clock;

// The files whose names the naming-compliance check should no longer report,
// kept as path keys in "filename_ignores.json" in the application-data folder.
// The set is read once and then served from memory; every change rewrites the
// whole document. A document that cannot be read (other than being absent)
// reads as empty and is not written over: the change is dropped and logged.
// Safe to use from any thread.
class FileNameIgnoreStore {
public:
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    // `appDataFolder` holds the document.
    FileNameIgnoreStore(const QString& appDataFolder, const Clock& clock);

    QSet<QString> load();
    void add(const QStringList& paths);
    void remove(const QStringList& paths);

    // How a path is keyed: absolute, "." and ".." resolved, letter case kept.
    static QString pathKey(const QString& path);

private:
    // Nothing when the document could not be read (other than being absent).
    std::optional<QSet<QString>> loadLocked();
    void write(const QSet<QString>& paths);

    QString file_;
    const Clock& clock_;
    std::mutex mutex_;
    std::optional<QSet<QString>> cached_;
};

}  // namespace vlx
