#pragma once

#include <QByteArray>
#include <QJsonDocument>

#include <nlohmann/json.hpp>

#include <string_view>

namespace vlx {

// JSON from outside the program (service replies, tool reports, documents a
// user brings) may nest arrays and objects at most this deep. Copying,
// comparing and printing a parsed value recurse once per level, so a deeper
// document is refused before it is parsed rather than exhausting the stack later.
inline constexpr int kUntrustedJsonDepthLimit = 64;

// Whether no array or object in the text lies more than `limit` levels deep
// ("[]" is one level). Brackets inside strings do not count; the text need not
// be valid JSON.
bool jsonNestingWithin(std::string_view text, int limit);

// Parses JSON from outside the program. A text that is not JSON, or that nests
// deeper than kUntrustedJsonDepthLimit, gives a discarded value.
template <typename Json = nlohmann::json>
Json parseUntrustedJson(std::string_view text) {
    if (!jsonNestingWithin(text, kUntrustedJsonDepthLimit)) return Json(Json::value_t::discarded);
    return Json::parse(text.data(), text.data() + text.size(), nullptr, false);
}

template <typename Json = nlohmann::json>
Json parseUntrustedJson(const QByteArray& text) {
    return parseUntrustedJson<Json>(std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

// The same for readers built on Qt's JSON classes: a null document for a text
// that is not JSON or that nests deeper than kUntrustedJsonDepthLimit.
QJsonDocument parseUntrustedJsonDocument(const QByteArray& text);

}  // namespace vlx
