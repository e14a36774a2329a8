#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx::support {

// The parts of a crash report that can carry personal data.
struct CrashEvent {
    QString serverName;
    QStringList breadcrumbs;
    struct Exception {
        QString type;
        std::optional<QString> value;
    };
    std::vector<Exception> exceptions;
};

// The text with every drive, UNC and home-like Unix path replaced by
// "<path>", a file's extension kept ("<path.mkv>"); none and empty texts come
// back unchanged.
std::optional<QString> scrubCrashPaths(const std::optional<QString>& text);

// The report as it may leave the machine: no machine name, no breadcrumbs,
// every exception message scrubbed of paths.
std::optional<CrashEvent> scrubCrashEvent(const CrashEvent& event);

}  // namespace vlx::support
