/*
 * Builds FFmpeg argument lists, in which the position before or after -i decides what an option
 * applies to.
 */
#include "app/library/content_analysis/analysis_tools.h"

#include "app/library/scan/probe_runner.h"

#include <QFileInfo>

namespace vlx {

QString mediaInputArgument(const QString& path) {
    // A relative path is resolved against the current working directory; the file need not exist.
    return QStringLiteral("file:") + QFileInfo(path).absoluteFilePath();
}

QStringList ffmpegArgumentsFor(const QString& path, const QStringList& beforeInput, const QStringList& afterInput) {
    // The input restriction has to stand before -i, since FFmpeg applies input options to the
    // input that follows them.
    return QStringList{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner")} + localInputsOnly() + beforeInput +
           QStringList{QStringLiteral("-i"), mediaInputArgument(path)} + afterInput;
}

}  // namespace vlx
