#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace vlx {

class Clock;

// Changes to several settings that belong together (a window's position and
// size, the choices of one settings page): applied at once, and written in one
// write of the file, so that no reader or later start ever sees half of them.
// (Keys kept in a document of their own, see keepKeysApart, are written in the
// same go, their document first.)
class SettingsChanges {
public:
    SettingsChanges& setBool(const QString& key, bool value);
    SettingsChanges& setInt(const QString& key, qint64 value);
    SettingsChanges& setDouble(const QString& key, double value);
    SettingsChanges& setString(const QString& key, const QString& value);
    SettingsChanges& setStringList(const QString& key, const QStringList& value);
    SettingsChanges& remove(const QString& key);

    // A missing value removes the key.
    using Value = std::variant<std::monostate, bool, qint64, double, QString, QStringList>;
    struct Change {
        QString key;
        Value value;
    };
    const std::vector<Change>& changes() const { return changes_; }

private:
    std::vector<Change> changes_;
};

// The key-value settings store: JSON documents of typed values in the
// application-support folder. The settings live in memory: a read never
// touches the disk, and a change is seen by every reader at once and written
// behind by the store's own writer thread, which gathers the changes of a short
// while into one write. A write re-reads the document under a file lock,
// applies the changes and writes it through a temporary file and a rename, so
// two running copies never lose each other's keys. A document that cannot be
// read is set aside as "<file>.unreadable-<stamp>" and replaced by an empty
// one; a file that cannot even be looked at is left alone and the write tried
// again later. Safe to use from any thread.
class SettingsStore {
public:
    // How long a change waits for others to join it before it is written.
    static constexpr std::chrono::milliseconds kWriteDelay{250};

    explicit SettingsStore(QString filePath, const Clock* clock = nullptr);
    // Writes what is still waiting (see flush) before it goes.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    QString filePath() const;

    // The documents that could not be read and were set aside since the store
    // was made, under the names they were given, oldest first: start-up tells
    // the user, whose settings were replaced by the defaults.
    QStringList setAsideFiles() const;

    // Reads return nothing when the key is absent or holds another type.
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;  // whole numbers only
    std::optional<double> getDouble(const QString& key) const;  // whole numbers are read as doubles too
    std::optional<QString> getString(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;

    // Changes are kept at once and written behind. They return false while the
    // settings cannot be written (the last write failed, and the reason was
    // logged): the change is still kept and written once the file can be
    // written again. Setting a key to the value it holds writes nothing.
    bool setBool(const QString& key, bool value);
    bool setInt(const QString& key, qint64 value);
    bool setDouble(const QString& key, double value);
    bool setString(const QString& key, const QString& value);
    bool setStringList(const QString& key, const QStringList& value);
    bool remove(const QString& key);
    bool clear();
    bool apply(const SettingsChanges& changes);

    // Writes every change made so far now and waits for it, at most `limit`.
    // Yields whether they are all on disk; a write that failed is not waited
    // for again (it is retried later in the background).
    bool flush(std::chrono::milliseconds limit = std::chrono::seconds(15));

    // Re-reads the documents from disk (another copy of the program may have
    // changed them); changes not yet written stay on top.
    void reload();

    // Keeps the keys that `belongs` accepts in a document of their own,
    // "<settings>-<document>.json" beside the settings file: writing them does
    // not rewrite the other settings, and writing the others does not rewrite
    // them. Keys of this kind already stored with the other settings move
    // there on the next write. Keys are read and written as before. A second
    // call for the same document does nothing; `document` is made of lower-case
    // letters, digits and "_".
    void keepKeysApart(const QString& document, std::function<bool(const QString& key)> belongs);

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
