/*
 * Turns a path as the server reports it into a local one by comparing how the two end. The
 * constructor indexes the local paths by lower-cased file name. A look-up cuts off the prefix and
 * compares only the paths under the same file name with what is left.
 */
#include "app/match_audit/server_path_translator.h"

namespace vlx::match_audit {

namespace {

QString slashed(QString path) {
    path.replace(u'\\', u'/');
    return path;
}

QString lowerFileName(const QString& slashedPath) {
    return slashedPath.section(u'/', -1).toLower();
}

}  // namespace

ServerPathTranslator::ServerPathTranslator(const QString& prefix, const QStringList& localPaths)
    : prefix_(slashed(prefix)) {
    if (prefix_.isEmpty()) return;
    for (const QString& local : localPaths) byFileName_[lowerFileName(slashed(local))] << local;
}

std::optional<QString> ServerPathTranslator::localPathOf(const QString& serverPath) const {
    const QString server = slashed(serverPath);
    if (prefix_.isEmpty() || !server.startsWith(prefix_, Qt::CaseInsensitive)) return std::nullopt;
    // With the prefix "/data" or "/data/", "/data/tv/x.mkv" ends up as the rest "/tv/x.mkv", which
    // "D:\media\tv\x.mkv" ends with once its slashes are turned.
    QString rest = server.mid(prefix_.size());
    if (rest.isEmpty() || rest == u"/") return std::nullopt;
    // Whole folder names only, on both sides: "/data" is no prefix of
    // "/datatv/x.mkv", and "/data/" + "tv/x.mkv" must not pair with "/mytv/x.mkv".
    if (!rest.startsWith(u'/')) {
        if (!prefix_.endsWith(u'/')) return std::nullopt;
        rest.prepend(u'/');
    }
    std::optional<QString> folded;
    // Slashes are turned only in the copy that is compared; the path returned is spelled as the
    // constructor got it.
    for (const QString& local : byFileName_.value(lowerFileName(rest))) {
        const QString candidate = slashed(local);
        if (candidate.endsWith(rest, Qt::CaseSensitive)) return local;
        if (!folded && candidate.endsWith(rest, Qt::CaseInsensitive)) folded = local;
    }
    return folded;
}

}  // namespace vlx::match_audit
