/*
 * Takes personal data out of a crash report before it is sent. The event is copied, its machine
 * name and breadcrumbs are dropped, and each exception message runs through the path patterns in a
 * fixed order, every match giving way to a placeholder. A placeholder contains no path start
 * itself, so later patterns leave it alone.
 */
#include "app/safety/support/crash_scrub.h"

#include "app/core/file_name_split.h"

#include <QRegularExpression>

namespace vlx::support {

namespace {

// A match's placeholder keeps a short extension of its last segment.
QString placeholderFor(const QString& match) {
    // Without a separator both searches give -1, and the segment is then the whole match. The
    // limit of 6 below counts the dot, so ".mkv" is kept.
    const qsizetype separator = std::max(match.lastIndexOf(u'/'), match.lastIndexOf(u'\\'));
    const QString extension = dottedExtensionOf(match.mid(separator + 1));
    if (extension.isEmpty() || extension.size() > 6) return QStringLiteral("<path>");
    return u"<path" + extension + u'>';
}

QString replaceEach(const QString& text, const QRegularExpression& pattern) {
    QString result;
    qsizetype from = 0;
    for (auto found = pattern.globalMatch(text); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        result += text.mid(from, match.capturedStart() - from);
        result += placeholderFor(match.captured());
        from = match.capturedEnd();
    }
    return result + text.mid(from);
}

// For each path start in turn: file paths up to their extension, then what
// remains of paths up to white space or a quotation mark.
const std::vector<std::pair<QRegularExpression, QRegularExpression>>& pathPatterns() {
    static const auto patterns = [] {
        std::vector<std::pair<QRegularExpression, QRegularExpression>> made;
        for (const QString& start : {QStringLiteral(R"((?<![A-Za-z])[A-Za-z]:[\\/])"), QStringLiteral(R"(\\\\)"),
                                    QStringLiteral("/(?:home|media|mnt|srv|Users|var|tmp)/")}) {
            // The first pattern may cross spaces and must run first: it takes "/home/ann/My
            // Film.mkv" whole, where the second would stop at the space and leave "Film.mkv" in
            // the text.
            made.emplace_back(QRegularExpression(start + QStringLiteral(R"([^"'\n]*?\.[A-Za-z0-9]{2,5}(?=[\s"',;)\]]|\z))")),
                              QRegularExpression(start + QStringLiteral(R"([^\s"']*)")));
        }
        return made;
    }();
    return patterns;
}

}  // namespace

std::optional<QString> scrubCrashPaths(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return text;
    QString scrubbed = *text;
    for (const auto& [filePaths, otherPaths] : pathPatterns()) {
        scrubbed = replaceEach(scrubbed, filePaths);
        scrubbed = replaceEach(scrubbed, otherPaths);
    }
    return scrubbed;
}

std::optional<CrashEvent> scrubCrashEvent(const CrashEvent& event) {
    CrashEvent scrubbed = event;
    scrubbed.serverName = QStringLiteral("<redacted>");
    scrubbed.breadcrumbs.clear();
    // Exception types stay as they are, and a missing message stays missing.
    for (CrashEvent::Exception& exception : scrubbed.exceptions) exception.value = scrubCrashPaths(exception.value);
    return scrubbed;
}

}  // namespace vlx::support
