#include "app/safety/support/network_failure_record.h"

namespace vlx::support {

namespace {

// The source file from the program's own root ("app/..."), so no build
// folder of this machine reaches the journal. The build names its sources
// from the root already (-ffile-prefix-map); another build may not.
QString placeInSource(const std::source_location& where) {
    const QString file = QString::fromUtf8(where.file_name());
    const qsizetype root = file.startsWith(u"app/") ? -1 : file.lastIndexOf(u"/app/");
    const QString relative = file.startsWith(u"app/") ? file
                             : root >= 0              ? file.mid(root + 1)
                                                      : file.section(u'/', -1);
    return relative + u':' + QString::number(where.line());
}

}  // namespace

void recordNetworkFailure(const ErrorReporter& journal, const QString& context, const NetworkFailure& failure,
                          std::source_location where) {
    if (!journal) return;
    journal(ErrorReport{context + u": " + networkErrorText(failure), QStringLiteral("action"),
                        networkErrorKindName(classifyNetworkError(failure)), {}, placeInSource(where)});
}

}  // namespace vlx::support
