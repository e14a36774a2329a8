#pragma once

#include <QString>

namespace vlx::servers {

// Why adding, editing or removing a saved server did not happen. Screens tell
// the first four apart; the last two are failures of the stores underneath.
enum class SavedServerErrorKind {
    invalidInput,      // a missing token, a refused address, a row that is gone
    duplicateAddress,  // another saved server has the same address key
    duplicateName,     // another saved server has the same name (letter case aside)
    connectionFailed,  // the connection test failed: "Couldn't connect: <why>"
    secureStore,       // the secure store failed
    database,          // the library database failed
};

struct SavedServerError {
    SavedServerErrorKind kind = SavedServerErrorKind::invalidInput;
    QString message;
};

}  // namespace vlx::servers
