#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace vlx {

// How strongly a notice about library roots speaks.
enum class RootNoticeLevel { info, success, warning, error };

// What a notice bar about library roots and their scans says, decided without
// any screen: the title line, an optional body and how long it stays. An
// error notice carries advice (its body) and the error's own text.
struct RootNoticeText {
    RootNoticeLevel level = RootNoticeLevel::info;
    QString title;
    std::optional<QString> body;
    std::chrono::milliseconds duration{5000};
    std::optional<QString> errorText;

    bool operator==(const RootNoticeText&) const = default;
};

}  // namespace vlx
