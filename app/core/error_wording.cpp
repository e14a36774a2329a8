/*
 * Turns raw error texts and failed HTTP exchanges into advice for the user by looking for
 * lower-case fragments in a fixed order. An HttpResponse is first reduced to a short phrase by
 * httpFailureWords, which then goes through friendlyErrorText like a text from elsewhere. The two
 * therefore share a vocabulary: a phrase reworded on one side must still be matched on the other,
 * or its reason is lost.
 */
#include "app/core/error_wording.h"

#include "app/core/contains_any.h"
#include "app/core/net/http_client.h"

#include <QStringList>

#include <initializer_list>

namespace vlx {

namespace {

// The fragments must be lower case, because they are compared with text that was lowered first. An
// initializer_list does not own its elements, so rules belong in static tables, whose elements
// live as long as the table.
struct WordingRule {
    std::initializer_list<const char*> anyOf;
    const char* reason;
};

}  // namespace

std::optional<QString> friendlyErrorText(const QString& errorText) {
    const QString text = errorText.toLower();
    // Stands before the general network rule: "SocketException: Connection refused" matches both
    // and gets the firewall advice from here.
    if (containsAny(text, {"connection refused", "refused the network connection"}))
        return QStringLiteral("couldn't reach the server. Check your internet connection and firewall settings, "
                              "then try again.");
    // Comes before the status codes, so "504 Gateway Timeout" is reported as slow, while a bare
    // "HTTP 504" reaches the 5xx rule.
    if (containsAny(text, {"timeout", "timed out"}))
        return QStringLiteral("the server took too long to respond. Try again in a moment.");
    // "verif" covers both "verify" and "verification"; the word "certificate" alone is not enough.
    if (text.contains(u"handshakeexception") || (text.contains(u"certificate") && text.contains(u"verif")))
        return QStringLiteral("a secure connection to the server could not be confirmed. Check the server's "
                              "certificate, or contact support.");
    static const WordingRule rules[] = {
        {{"no internet", "network is unreachable", "failed host lookup", "socketexception"},
         "couldn't reach the server. Connect to the internet or check your VPN / proxy settings."},
        {{"401", "unauthorized"}, "the credentials were rejected. Double-check your token / API key."},
        {{"403", "forbidden"}, "the server refused the request. Your token may not have permission for this operation."},
        {{"404", "not found"}, "the server couldn't find what you asked for."},
        {{"429", "too many requests", "rate limit"}, "you hit a rate limit. Try again in a minute or two."},
        {{"500", "502", "503", "504"}, "the server returned an error. Try again later."},
        {{"formatexception", "invalid format", "couldn't parse"}, "the response wasn't in the expected format."},
    };
    for (const WordingRule& rule : rules) {
        if (containsAny(text, rule.anyOf)) return QString::fromUtf8(rule.reason);
    }
    // "invalid argument" counts only at the very start, so the phrase made for
    // HttpErrorKind::invalidRequest has to begin with it.
    if (text.contains(u"argumenterror") || text.startsWith(u"invalid argument"))
        return QStringLiteral("one of the values you entered is not valid.");
    // Tried after the server rules, so "403: permission denied" speaks of the token, not of a
    // file.
    static const WordingRule fileRules[] = {
        {{"permission denied", "access is denied"}, "you don't have permission to read or write that file."},
        {{"no such file", "cannot find the file"}, "the file no longer exists at that path."},
        {{"disk full", "no space left"}, "the disk is full. Free some space and try again."},
    };
    for (const WordingRule& rule : fileRules) {
        if (containsAny(text, rule.anyOf)) return QString::fromUtf8(rule.reason);
    }
    return std::nullopt;
}

QString withErrorDetail(const QString& sentence, const std::optional<QString>& errorText) {
    if (!errorText) return sentence;
    const std::optional<QString> reason = friendlyErrorText(*errorText);
    return reason ? sentence + u" — " + *reason : sentence;
}

QString withErrorDetail(const QString& sentence, const HttpResponse& failure) {
    const QString words = httpFailureWords(failure);
    // No words become nullopt, which returns the sentence unchanged. A 503 travels as "HTTP 503"
    // and comes back as "the server returned an error. Try again later."
    return withErrorDetail(sentence, words.isEmpty() ? std::nullopt : std::optional(words));
}

QString httpFailureWords(const HttpResponse& response) {
    switch (response.error) {
        case HttpErrorKind::none:
            // The exchange itself completed, so the status decides: 404 gives "HTTP 404", 302
            // gives the empty text.
            return response.status >= 400 ? QStringLiteral("HTTP %1").arg(response.status) : QString();
        case HttpErrorKind::connectTimeout:
        case HttpErrorKind::sendTimeout:
        case HttpErrorKind::receiveTimeout:
            return QStringLiteral("timed out");
        case HttpErrorKind::connection:
            switch (response.connectionFailure) {
                case HttpConnectionFailure::refused:
                    return QStringLiteral("connection refused");
                case HttpConnectionFailure::nameNotResolved:
                    return QStringLiteral("failed host lookup");
                case HttpConnectionFailure::unspecified:
                case HttpConnectionFailure::unreachable:
                    return QStringLiteral("network is unreachable");
            }
            break;
        case HttpErrorKind::tls:
            return QStringLiteral("certificate verification failed");
        case HttpErrorKind::invalidRequest:
            return QStringLiteral("invalid argument: the address cannot be requested");
        case HttpErrorKind::blockedAddress:
        case HttpErrorKind::tooLarge:
        case HttpErrorKind::redirectRefused:
        case HttpErrorKind::tooManyRedirects:
        case HttpErrorKind::cancelled:
        case HttpErrorKind::protocol:
            // These kinds have no phrase of their own and fall to the status below: with 500 they
            // give "HTTP 500", with a status under 400 nothing.
            break;
    }
    return response.status >= 400 ? QStringLiteral("HTTP %1").arg(response.status) : QString();
}

}  // namespace vlx
