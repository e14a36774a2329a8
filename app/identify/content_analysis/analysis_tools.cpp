/*
 * Joins the argument lists in a fixed order, since FFmpeg applies options to the file named after
 * them.
 */
#include "app/identify/content_analysis/analysis_tools.h"

namespace vlx {

QStringList ffmpegArgumentsFor(const QString& path, const QStringList& beforeInput, const QStringList& afterInput) {
    return QStringList{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner")} + beforeInput + localInput(path) +
           afterInput;
}

}  // namespace vlx
