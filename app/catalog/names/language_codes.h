#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace vlx {

// A three-letter language code ("eng") from a setting or argument: trimmed and lower-cased,
// none unless it is exactly three letters a-z.
std::optional<QString> metadataLanguageParam(const std::optional<QString>& value);

// The cleaned "tried_languages" of a search reply: the distinct valid codes, in order; any
// value that is not a list gives an empty list and elements that are not texts are skipped.
QStringList triedLanguageList(const nlohmann::ordered_json& value);

// The preferred language's code, else the fallback's, else none.
std::optional<QString> firstLanguageParam(const std::optional<QString>& preferred,
                                          const std::optional<QString>& fallback);

// Whether the text holds at least one letter or number of any script; a search text without
// one is answered with no results and never sent.
bool hasLetterOrDigit(const QString& text);

}  // namespace vlx
