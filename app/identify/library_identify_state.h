#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

namespace vlx {

// The progress record of the library identification run. Immutable: every
// change makes a new record through `with`.
struct LibraryIdentifyState {
    bool running = false;  // the run's background job is queued or running
    int matched = 0;       // shows and films matched in this run
    int checked = 0;       // online searches made in this run
    QString phase = QStringLiteral("idle");
    QString message;                // progress text of the current phase
    std::optional<QString> notice = std::nullopt;  // the last failure or service notice of the run

    // The fields to replace; an absent field keeps its value. `notice` tells
    // "not given" (absent) apart from "clear it" (holding nothing).
    struct Changes {
        std::optional<bool> running = std::nullopt;
        std::optional<int> matched = std::nullopt;
        std::optional<int> checked = std::nullopt;
        std::optional<QString> phase = std::nullopt;
        std::optional<QString> message = std::nullopt;
        std::optional<std::optional<QString>> notice = std::nullopt;
    };
    LibraryIdentifyState with(const Changes& changes) const;

    bool operator==(const LibraryIdentifyState&) const = default;
};

}  // namespace vlx

Q_DECLARE_METATYPE(vlx::LibraryIdentifyState)
