#pragma once

#include <QString>

#include <optional>

namespace vlx {

struct HttpResponse;

// A plain-language reason for a raw error text ("couldn't reach the
// server. ..."), lower-case first, or none when the text names no failure the
// user can act on. The first matching rule wins.
std::optional<QString> friendlyErrorText(const QString& errorText);

// The caller's sentence, then " — " and the reason when the error has one;
// the raw error text itself is never shown.
QString withErrorDetail(const QString& sentence, const std::optional<QString>& errorText);
QString withErrorDetail(const QString& sentence, const HttpResponse& failure);

// The failure of an exchange in the words the reasons above know: "connection
// refused", "timed out", "failed host lookup", "certificate verification
// failed", "HTTP 503", ...; empty for a success.
QString httpFailureWords(const HttpResponse& response);

}  // namespace vlx
