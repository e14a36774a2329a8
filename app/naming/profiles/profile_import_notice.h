#pragma once

#include "app/naming/profiles/profile_exchange.h"

#include <QString>

#include <optional>

namespace vlx {

// What the user is told after importing a profile file.
struct ProfileImportNotice {
    enum class Severity { Refused, Success, Warning, Failed };
    Severity severity = Severity::Refused;
    QString title;
    // Shown under the title: the refusal, or the lines of the problems found.
    std::optional<QString> text;
    // The error of a failed import, for the error details.
    std::optional<QString> error;
};

// At most this many problem lines are shown; the rest are counted.
inline constexpr int kShownImportProblemLines = 8;

// "Nothing was imported" with the refusal (or "No rename profiles were found
// in that file." when nothing was stored and nothing rejected); otherwise
// "Imported <n> profile(s)", " (<r> rejected — see warnings)" when some were
// rejected, with the problem lines below.
ProfileImportNotice importOutcomeNotice(const ProfileImportResult& result);

// "Could not import the profiles" when the file could not be read or stored.
ProfileImportNotice importFailureNotice(const QString& error);

}  // namespace vlx
