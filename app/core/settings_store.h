#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vlx {

class Clock;

// The key-value settings store: one JSON document of typed values in the
// application-support folder. Every change re-reads the document under a file
// lock, applies itself and writes the document through a temporary file and a
// rename, so two running copies never lose each other's keys. A document that
// cannot be read is set aside as "<file>.unreadable-<stamp>" and replaced by an
// empty one. Safe to use from any thread.
class SettingsStore {
public:
    explicit SettingsStore(QString filePath, const Clock* clock = nullptr);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    QString filePath() const;

    // Reads return nothing when the key is absent or holds another type.
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;  // whole numbers only
    std::optional<double> getDouble(const QString& key) const;  // whole numbers are read as doubles too
    std::optional<QString> getString(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;

    // Writes return false when the document could not be written; the value is
    // then not stored and the reason is logged.
    bool setBool(const QString& key, bool value);
    bool setInt(const QString& key, qint64 value);
    bool setDouble(const QString& key, double value);
    bool setString(const QString& key, const QString& value);
    bool setStringList(const QString& key, const QStringList& value);
    bool remove(const QString& key);
    bool clear();

    // Re-reads the document from disk (another copy of the program may have
    // changed it).
    void reload();

    // The process-wide store; start-up installs it before anything reads a
    // setting. Calling shared() before install() is a programming error.
    static void installShared(std::unique_ptr<SettingsStore> store);
    static SettingsStore& shared();
    static bool hasShared();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vlx
