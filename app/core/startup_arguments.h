#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// The value of the first argument of the form "<name>=<value>". An argument
// that is exactly the name, without "=", does not count.
std::optional<QString> argumentValue(const QStringList& arguments, const QString& name);

// The speech-backend probe that a child process of the program runs instead of
// starting the application.
struct ProbeRequest {
    QString backend;
    std::optional<QString> modelPath;
};

// A probe request when "--vlx-probe-whisper=<backend>" is present.
std::optional<ProbeRequest> probeRequestFrom(const QStringList& arguments);

}  // namespace vlx
