#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace vlx {

// How strongly a notice of the library screens speaks.
enum class LibraryNoticeLevel { info, success, warning, error };

// What a notice bar of the library screens says, decided without
// any screen: the title line, an optional body and how long it stays. An
// error notice carries advice (its body) and the error's own text.
struct LibraryNoticeText {
    LibraryNoticeLevel level = LibraryNoticeLevel::info;
    QString title;
    std::optional<QString> body;
    std::chrono::milliseconds duration{5000};
    std::optional<QString> errorText;

    bool operator==(const LibraryNoticeText&) const = default;
};

// A notice that stays for the usual time and carries no error text.
inline LibraryNoticeText libraryNotice(LibraryNoticeLevel level, const QString& title,
                                       std::optional<QString> body = std::nullopt) {
    LibraryNoticeText text;
    text.level = level;
    text.title = title;
    text.body = std::move(body);
    return text;
}

}  // namespace vlx
