#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// A proposal of which leading part of a media server's file paths to strip
// and which library root those files belong to, with the lists the user may
// pick another pair from.
struct ServerPathSuggestion {
    QString serverPrefix;  // empty reads "(no prefix)"
    QString libraryRoot;
    QString samplePath;
    int score = 0;  // path segments matched; 0 when nothing matched
    QStringList serverCandidates;
    QStringList libraryRoots;

    bool operator==(const ServerPathSuggestion&) const = default;
};

// The pair for the server paths and the library roots; nothing when there is
// no folder in the server paths or no root to propose.
std::optional<ServerPathSuggestion> inferServerPathMapping(const QStringList& libraryRoots,
                                                           const QStringList& serverPaths);

// Every ancestor folder of the server paths' files, first appearance first,
// without bare drives ("C:") and without repeats.
QStringList serverPrefixCandidates(const QStringList& serverPaths);

struct RootMatchInPath {
    QString prefix;
    int score = 0;

    bool operator==(const RootMatchInPath&) const = default;
};
// Where the longest run of the root's last folders appears in the server path
// (leftmost for one length, leaving the file name after it): the text in front
// of it and the run's length.
std::optional<RootMatchInPath> matchRootInPath(const QString& root, const QString& serverPath);

// The candidate equal to the prefix, else the longest candidate the prefix
// starts with, else the first candidate, else the prefix.
QString pickServerCandidate(const QString& prefix, const QStringList& candidates);

// The text of `path` in front of its last n segments, n being the number of
// segments of `tail`.
QString prefixBeforeTail(const QString& path, const QString& tail);

QString stripTrailingSeparators(const QString& text);

}  // namespace vlx
