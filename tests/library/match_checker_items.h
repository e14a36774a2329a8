#pragma once

#include "app/library/match_checker/server_match_audit.h"

#include <QString>

#include <optional>

namespace vlx::test {

// An item of the Match Checker for one file, with the server's id when given.
inline MatchCheckerItem itemAt(const QString& path, std::optional<QString> guid = std::nullopt) {
    MatchCheckerItem item;
    item.filePath = path;
    item.guid = std::move(guid);
    return item;
}

}  // namespace vlx::test
