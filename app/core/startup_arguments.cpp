#include "app/core/startup_arguments.h"

namespace vlx {

std::optional<QString> argumentValue(const QStringList& arguments, const QString& name) {
    const QString prefix = name + QLatin1Char('=');
    for (const QString& argument : arguments) {
        if (argument.startsWith(prefix)) return argument.mid(prefix.size());
    }
    return std::nullopt;
}

std::optional<ProbeRequest> probeRequestFrom(const QStringList& arguments) {
    auto backend = argumentValue(arguments, QStringLiteral("--vlx-probe-whisper"));
    if (!backend) return std::nullopt;
    return ProbeRequest{*backend, argumentValue(arguments, QStringLiteral("--vlx-probe-model"))};
}

}  // namespace vlx
