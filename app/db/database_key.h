#pragma once

#include <QByteArray>
#include <QString>

#include "app/base/result.h"

#include <chrono>
#include <functional>
#include <optional>

namespace vlx {

// The secure-store entry that holds the database key.
inline constexpr char kDatabaseKeyEntry[] = "app_db_key";
// The key is 32 random bytes.
inline constexpr int kDatabaseKeyLength = 32;

// The answer of one read of a secure-store entry. An absent entry is told
// apart from a read that failed: only the first means that no key exists.
struct SecretRead {
    enum class State : quint8 { Absent, Value, Failed, TimedOut };
    State state = State::Absent;
    QString value;  // the entry's text when State::Value
    QString error;  // the reason when Failed

    static SecretRead absent() { return {}; }
    static SecretRead found(QString text) { return {State::Value, std::move(text), {}}; }
    static SecretRead failed(QString reason) { return {State::Failed, {}, std::move(reason)}; }
    static SecretRead timedOut() { return {State::TimedOut, {}, {}}; }
};

// Where the database key is kept. The program's secure store sits behind it;
// its methods may be called from any thread and must give up after the time
// limit they are given.
class DatabaseKeyStore {
public:
    virtual ~DatabaseKeyStore() = default;
    virtual SecretRead read(const QString& entry, std::chrono::milliseconds timeLimit) = 0;
    // Fails with a sentence when the text could not be stored.
    virtual Result<void> write(const QString& entry, const QString& text) = 0;
};

// The loader's decision.
enum class DbKeyAction : quint8 { useExisting, failUnavailable, generate };

// What the store answered after its attempts.
enum class StoredKeyState : quint8 {
    Valid,       // a value that decodes to a 32-byte key
    Damaged,     // a value that is not the Base64 text of 32 bytes
    Absent,      // every attempt found no entry
    Unreadable,  // the store could not be read (failed or timed out)
};

// The decision table: a valid key is used; an unreadable store never leads to
// a new key (it may still hold the key of an existing or set-aside file); an
// absent or damaged key is replaced only when no database file exists (a
// missing callback counts as "exists").
DbKeyAction decideDbKeyAction(StoredKeyState stored, std::optional<bool> databaseExists);

// The failure of loading the key: shown by the recovery window.
struct DbKeyUnavailable {
    QString message;
    QString text() const { return QStringLiteral("DbKeyUnavailableException: ") + message; }
};

// Reading the stored key: up to 3 attempts of at most 5 s each, with pauses of
// 150 ms and 300 ms between them.
struct DatabaseKeyReading {
    std::chrono::milliseconds attemptLimit{5000};
    std::function<void(std::chrono::milliseconds)> pause;  // sleeps by default
    std::function<qint64()> nowMs;                         // the time for names of kept keys; the wall clock by default
};

struct StoredKey {
    StoredKeyState state = StoredKeyState::Absent;
    QByteArray key;   // the 32 bytes when Valid
    QString text;     // the stored text when Valid or Damaged
    QString problem;  // why it is Unreadable or Damaged
};

StoredKey readDatabaseKey(DatabaseKeyStore& store, const DatabaseKeyReading& reading = {});

// Loads the key, or makes and stores a new one when that is safe. A damaged
// entry that gets replaced is kept first under "app_db_key.prev-<ms>".
Result<QByteArray, DbKeyUnavailable> loadDatabaseKey(DatabaseKeyStore& store,
                                                           const std::function<bool()>& databaseExists,
                                                           const DatabaseKeyReading& reading = {});

// The 64 lower-case hex digits SQLCipher takes as a raw key.
QByteArray databaseKeyHex(const QByteArray& key);

// Deletes the key files older builds left beside the database and in the
// Documents folder; never fails.
void removeStaleKeyFiles(const QString& databaseFile, const std::optional<QString>& documentsFolder);

}  // namespace vlx
