#include "app/core/untrusted_json.h"

namespace vlx {

bool jsonNestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > limit) return false;
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

QJsonDocument parseUntrustedJsonDocument(const QByteArray& text) {
    const std::string_view view(text.constData(), static_cast<size_t>(text.size()));
    if (!jsonNestingWithin(view, kUntrustedJsonDepthLimit)) return {};
    return QJsonDocument::fromJson(text);
}

}  // namespace vlx
