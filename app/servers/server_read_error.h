#pragma once

#include "app/servers/server_request.h"

#include <QString>

#include <optional>

namespace vlx::servers {

// What a list read of a server failed to read.
enum class ServerReadTarget { libraryList, library, showEpisodes, tvLibraries };
// "the library list", "a library", "a show's episodes", "the TV libraries".
QString serverReadTargetText(ServerReadTarget target);

// Why a list read failed, as the user reads it.
enum class ServerReadReason {
    certificateRejected,
    signInRefused,
    couldNotAnswer,
    cancelled,
    unreachable,
    tooSlow,
    answerTooLarge,  // one answer was larger than `kServerJsonAnswerLimitBytes`
    requestFailed,
    unrecognisedForm,
};

// A failed list read of a server: which server type, what was read, why, and
// the answer's status when there was an answer.
struct ServerReadError {
    QString serverType;
    ServerReadTarget target = ServerReadTarget::library;
    ServerReadReason reason = ServerReadReason::requestFailed;
    std::optional<int> status;

    // "Couldn't read <what> from <server label>: <reason>[ (HTTP <status>)]."
    QString message() const;
};

ServerReadError serverReadError(const QString& serverType, ServerReadTarget target, const ServerRequestError& error);

template <class T>
using ServerRead = Result<T, ServerReadError>;

}  // namespace vlx::servers
