#pragma once

#include <QString>

#include <optional>

namespace vlx {

// Texts that may be absent, as library rows hold them.

// Whether there is a text and it is not empty.
inline bool hasText(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

// The text without surrounding white space; the empty text when there is none.
inline QString trimmedOrEmpty(const std::optional<QString>& text) {
    return text ? text->trimmed() : QString();
}

}  // namespace vlx
