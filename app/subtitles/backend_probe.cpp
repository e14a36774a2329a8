#include "app/subtitles/backend_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <cstdio>

namespace vlx {
namespace {

void report(const QString& line, bool failure) {
    const QByteArray text = (QStringLiteral("probe: ") + line + QLatin1Char('\n')).toUtf8();
    std::fputs(text.constData(), failure ? stderr : stdout);
    std::fflush(failure ? stderr : stdout);
}

}  // namespace

std::optional<QString> speechLibraryFileName(const QString& backend) {
    static const QStringList known{QStringLiteral("cpu"), QStringLiteral("vulkan"), QStringLiteral("cuda"),
                                   QStringLiteral("directml")};
    const QString name = backend.trimmed().toLower();
    if (!known.contains(name)) return std::nullopt;
    return name == QLatin1String("vulkan") ? QStringLiteral("libsonvexa-vulkan.so")
                                           : QStringLiteral("libsonvexa-%1.so").arg(name);
}

int runBackendProbeChild(const QString& backend, const std::optional<QString>& modelPath) {
    Q_UNUSED(modelPath);
    const auto fileName = speechLibraryFileName(backend);
    if (!fileName) {
        report(QStringLiteral("unknown backend \"%1\"").arg(backend), true);
        return kProbeFailed;
    }
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    QLibrary library(QDir(folder).filePath(*fileName));
    if (!library.load()) {
        report(QStringLiteral("the %1 speech library is not available here (%2)").arg(backend, library.errorString()),
               true);
        return kProbeFailed;
    }
    // Binding the library's interface belongs to the speech engine; this build
    // has none, so a library that loads still cannot be exercised.
    library.unload();
    report(QStringLiteral("the %1 speech library loaded, but this build cannot use it").arg(backend), true);
    return kProbeFailed;
}

}  // namespace vlx
