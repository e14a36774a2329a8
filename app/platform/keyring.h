#pragma once

#include <QByteArray>
#include <QString>

namespace vlx::platform {

// The answer of one keyring call.
enum class KeyringStatus {
    Ok,           // done; for a read, `data` holds the stored bytes
    NotFound,     // the keyring answered and holds no entry of that name
    Unavailable,  // no keyring service answers at all on this desktop
    Locked,       // a keyring answered but refused: locked, access denied or its own error
    TimedOut,     // no answer within the time limit
};

struct KeyringResult {
    KeyringStatus status = KeyringStatus::Unavailable;
    QByteArray data;
    QString detail;  // the keyring's own words when it failed; never holds key material
};

// The user's desktop keyring, reduced to what the data-protection layer needs:
// read and write one binary entry by name. Calls block the calling thread for
// at most the implementation's time limit.
class Keyring {
public:
    virtual ~Keyring() = default;
    virtual KeyringResult readKey(const QString& name) = 0;
    virtual KeyringResult writeKey(const QString& name, const QByteArray& data) = 0;
    // Removes the entry; NotFound when the keyring holds none of that name.
    virtual KeyringResult deleteKey(const QString& name) = 0;
};

// A plain English word for a status, for log lines and error messages.
QString keyringStatusText(KeyringStatus status);

}  // namespace vlx::platform
