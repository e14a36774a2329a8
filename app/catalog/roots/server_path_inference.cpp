/*
 * Proposes which leading part of a media server's paths stands for which library root.
 * inferServerPathMapping collects the ancestor folders of the server paths as candidates, then
 * looks for the root whose last folders form the longest run inside one of the paths. The text in
 * front of that run is the prefix, which pickServerCandidate maps onto a listed candidate.
 * Comparison works on lower-case segments, while the proposed texts keep the spelling of the
 * input.
 */
#include "app/catalog/roots/server_path_inference.h"

#include "app/catalog/names/path_text.h"

#include <QRegularExpression>

namespace vlx {

namespace {

QStringList rawSegments(const QString& path) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return path.split(separators, Qt::SkipEmptyParts);
}

// Paths are compared without regard to separator kind, repeated separators or letter case.
QStringList comparedSegments(const QString& path) {
    QStringList segments = rawSegments(path);
    for (QString& segment : segments) segment = segment.toLower();
    return segments;
}

// "D:\Media\" and "d:/media" both become "d:/media", so the result serves as a key for finding
// repeats.
QString comparedForm(const QString& path) {
    return comparedSegments(path).join(QLatin1Char('/'));
}

// Unlike comparedForm, this keeps leading and repeated separators, so "/data" and "data" stay
// different.
QString slashedLower(const QString& text) {
    return QString(text).replace(QLatin1Char('\\'), QLatin1Char('/')).toLower();
}

bool isBareDrive(const QString& text) {
    return text.size() == 2 && text[0].isLetter() && text[1] == QLatin1Char(':');
}

}  // namespace

QString stripTrailingSeparators(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && isPathSeparator(text[end - 1])) --end;
    return text.left(end);
}

QString prefixBeforeTail(const QString& path, const QString& tail) {
    // Only the number of segments in the tail counts, not their text, so a lower-case tail works
    // too. The tail is split at "/" alone and must be joined with it.
    const qsizetype wanted = tail.split(QLatin1Char('/'), Qt::SkipEmptyParts).size();
    if (wanted == 0) return path;
    qsizetype seen = 0;
    qsizetype i = path.size();
    while (i > 0) {
        while (i > 0 && isPathSeparator(path[i - 1])) --i;
        if (i == 0) break;
        qsizetype start = i;
        while (start > 0 && !isPathSeparator(path[start - 1])) --start;
        // For "/data/TV/a.mkv" and a tail of one segment, start is 9 and the first 8 characters,
        // "/data/TV", are returned. Just one separator is dropped, so callers strip any repeated
        // ones.
        if (++seen == wanted) return start == 0 ? QString() : path.left(start - 1);
        i = start;
    }
    // Reached when the path has fewer segments than the tail; it then comes back whole.
    return path;
}

QStringList serverPrefixCandidates(const QStringList& serverPaths) {
    QStringList candidates;
    QStringList seen;
    for (const QString& raw : serverPaths) {
        const QString path = raw.trimmed();
        if (path.isEmpty()) continue;
        const QStringList segments = rawSegments(path);
        // The last segment counts as the file name, so "/data/TV/a.mkv" gives "/data" and then
        // "/data/TV". Cutting them from the path itself keeps its own separators.
        for (qsizetype j = 1; j < segments.size(); ++j) {
            const QString candidate =
                stripTrailingSeparators(prefixBeforeTail(path, segments.mid(j).join(QLatin1Char('/'))));
            if (candidate.isEmpty() || isBareDrive(candidate)) continue;
            const QString key = comparedForm(candidate);
            if (seen.contains(key)) continue;
            seen.append(key);
            candidates.append(candidate);
        }
    }
    return candidates;
}

std::optional<RootMatchInPath> matchRootInPath(const QString& root, const QString& serverPath) {
    const QStringList s = comparedSegments(serverPath);
    const QStringList r = comparedSegments(root);
    const qsizetype n = s.size();
    const qsizetype m = r.size();
    if (n < 2 || m < 1) return std::nullopt;
    // Tries the longest tail of the root first, so the first hit has the best score. For root
    // "D:/Media/TV" and "/data/TV/Show/a.mkv", runs of three and two folders fail, then "tv"
    // matches at l = 1: prefix "/data", score 1.
    for (qsizetype j = m; j >= 1; --j) {
        const QStringList tailOfRoot = r.mid(m - j);
        // The bound keeps at least one segment behind the run for the file name; a run too long
        // for the path skips the loop.
        for (qsizetype l = 0; l + j <= n - 1; ++l) {
            if (s.mid(l, j) != tailOfRoot) continue;
            const QString prefix = prefixBeforeTail(serverPath, s.mid(l).join(QLatin1Char('/')));
            return RootMatchInPath{stripTrailingSeparators(prefix), static_cast<int>(j)};
        }
    }
    return std::nullopt;
}

QString pickServerCandidate(const QString& prefix, const QStringList& candidates) {
    const QString key = slashedLower(prefix);
    for (const QString& candidate : candidates) {
        if (slashedLower(candidate) == key) return candidate;
    }
    const QString* longest = nullptr;
    for (const QString& candidate : candidates) {
        const QString folder = slashedLower(candidate);
        // A folder covers the paths below it, not a sibling that merely starts
        // with its name (/data/TV is not above /data/TV2).
        const bool covers = folder.endsWith(QLatin1Char('/')) ? key.startsWith(folder)
                                                               : key.startsWith(folder + QLatin1Char('/'));
        // Of equally long candidates the first one stays.
        if (covers && (!longest || candidate.size() > longest->size())) {
            longest = &candidate;
        }
    }
    if (longest) return *longest;
    return candidates.isEmpty() ? prefix : candidates.first();
}

std::optional<ServerPathSuggestion> inferServerPathMapping(const QStringList& libraryRoots,
                                                           const QStringList& serverPaths) {
    ServerPathSuggestion suggestion;
    suggestion.serverCandidates = serverPrefixCandidates(serverPaths);
    QStringList rootKeys;
    for (const QString& raw : libraryRoots) {
        const QString root = raw.trimmed();
        if (root.isEmpty()) continue;
        const QString key = comparedForm(root);
        // The first spelling of a root is the one kept and shown.
        if (rootKeys.contains(key)) continue;
        rootKeys.append(key);
        suggestion.libraryRoots.append(root);
    }
    // A lone "C:/a.mkv" ends here, because its only ancestor is a bare drive and is not a
    // candidate.
    if (suggestion.serverCandidates.isEmpty() || suggestion.libraryRoots.isEmpty()) return std::nullopt;

    std::optional<RootMatchInPath> best;
    for (const QString& raw : serverPaths) {
        if (raw.trimmed().isEmpty()) continue;
        if (suggestion.samplePath.isEmpty()) suggestion.samplePath = raw;
        for (const QString& root : suggestion.libraryRoots) {
            const auto match = matchRootInPath(root, raw);
            // Only a strictly higher score replaces the best, so on a tie the earlier server path
            // wins, and within one path the earlier root.
            if (match && (!best || match->score > best->score)) {
                best = match;
                suggestion.libraryRoot = root;
                suggestion.samplePath = raw;
            }
        }
    }
    // Without a match the first candidate and the first root are still offered; the score stays 0
    // and the sample is the first path that is not blank.
    if (!best) {
        suggestion.serverPrefix = suggestion.serverCandidates.first();
        suggestion.libraryRoot = suggestion.libraryRoots.first();
        return suggestion;
    }
    suggestion.serverPrefix = pickServerCandidate(best->prefix, suggestion.serverCandidates);
    suggestion.score = best->score;
    return suggestion;
}

}  // namespace vlx
