#pragma once

#include <QLatin1String>
#include <QString>

#include <algorithm>
#include <initializer_list>

namespace vlx {

// Whether the text contains any of the parts, compared case by case.
inline bool containsAny(const QString& text, std::initializer_list<const char*> parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](const char* part) { return text.contains(QLatin1String(part)); });
}

}  // namespace vlx
