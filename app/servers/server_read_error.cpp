/*
 * Turns a failed request into one sentence a user can read. serverReadError sorts the failure into
 * a ServerReadReason, going through transportReason for transport errors, and keeps the HTTP
 * status only for an answer that failed by its status. message then joins the target, the server's
 * name, the reason and that status. The request error's body and detail are dropped on the way, so
 * they don't reach the sentence.
 */
#include "app/servers/server_read_error.h"

#include "app/servers/server_records.h"

namespace vlx::servers {
namespace {

// The texts start in lower case and have no full stop, because message puts them after a colon and
// closes the sentence itself.
QString reasonText(ServerReadReason reason) {
    switch (reason) {
        case ServerReadReason::certificateRejected:
            return QStringLiteral("the server's certificate was rejected");
        case ServerReadReason::signInRefused:
            return QStringLiteral("the server refused the saved sign-in");
        case ServerReadReason::couldNotAnswer:
            return QStringLiteral("the server could not answer the request");
        case ServerReadReason::cancelled:
            return QStringLiteral("the request was cancelled");
        case ServerReadReason::unreachable:
            return QStringLiteral("the server could not be reached");
        case ServerReadReason::tooSlow:
            return QStringLiteral("the server took too long to answer");
        case ServerReadReason::answerTooLarge:
            // The number is worked out from the limit, so the two can't drift apart: 8 * 1024 *
            // 1024 bytes gives 8. The division is whole, so a limit between two MiB would be shown
            // rounded down.
            return QStringLiteral("one of its answers was larger than the %1 MiB VLX reads at once")
                .arg(kServerJsonAnswerLimitBytes / (1024 * 1024));
        case ServerReadReason::requestFailed:
            return QStringLiteral("the request failed");
        case ServerReadReason::unrecognisedForm:
            return QStringLiteral("the server answered in a form VLX does not recognise");
    }
    // Reached only by a value outside the enum. With no default label, a compiler can warn when a
    // new reason lacks its text.
    return {};
}

ServerReadReason transportReason(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::tls:
            return ServerReadReason::certificateRejected;
        case HttpErrorKind::cancelled:
            return ServerReadReason::cancelled;
        case HttpErrorKind::connection:
        case HttpErrorKind::blockedAddress:
            return ServerReadReason::unreachable;
        case HttpErrorKind::connectTimeout:
        case HttpErrorKind::sendTimeout:
        case HttpErrorKind::receiveTimeout:
            return ServerReadReason::tooSlow;
        case HttpErrorKind::tooLarge:
            return ServerReadReason::answerTooLarge;
        // Kinds without a case of their own get the general reason, so a new kind needs a case
        // only if users should be told more.
        default:
            return ServerReadReason::requestFailed;
    }
}

}  // namespace

QString serverReadTargetText(ServerReadTarget target) {
    switch (target) {
        case ServerReadTarget::libraryList:
            return QStringLiteral("the library list");
        case ServerReadTarget::library:
            return QStringLiteral("a library");
        case ServerReadTarget::showEpisodes:
            return QStringLiteral("a show's episodes");
        case ServerReadTarget::tvLibraries:
            return QStringLiteral("the TV libraries");
    }
    return {};
}

QString ServerReadError::message() const {
    // The one sentence that names Tautulli by its product name.
    const QString server = serverType == u"tautulli" ? QStringLiteral("Tautulli") : serverLabel(serverType);
    QString text = u"Couldn't read " + serverReadTargetText(target) + u" from " + server + u": " + reasonText(reason);
    // A Plex library read that ends in status 500 gives "Couldn't read a library from Plex: the
    // server could not answer the request (HTTP 500)."
    if (status) text += QStringLiteral(" (HTTP %1)").arg(*status);
    return text + u'.';
}

ServerReadError serverReadError(const QString& serverType, ServerReadTarget target, const ServerRequestError& error) {
    ServerReadError read{serverType, target, ServerReadReason::requestFailed, std::nullopt};
    switch (error.kind) {
        case ServerRequestErrorKind::status:
            read.status = error.status;
            read.reason = error.status == 401 || error.status == 403 ? ServerReadReason::signInRefused
                                                                     : ServerReadReason::couldNotAnswer;
            break;
        case ServerRequestErrorKind::transport:
            read.reason = transportReason(error.http);
            break;
        case ServerRequestErrorKind::format:
            read.reason = ServerReadReason::unrecognisedForm;
            break;
        // The status stays unset here, so message names the refused sign-in without an HTTP
        // number.
        case ServerRequestErrorKind::authRejected:
            read.reason = ServerReadReason::signInRefused;
            break;
    }
    return read;
}

}  // namespace vlx::servers
