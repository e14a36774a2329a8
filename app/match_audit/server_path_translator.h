#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx::match_audit {

// The local path a server path stands for through the server's media path
// prefix: the server path's rest after the prefix (letter case ignored, "\"
// read as "/"; the prefix ends where a folder name does) is looked for at the
// end of the local paths, whole folder names only. A path that matches in its letter case wins over one that
// matches only when case is ignored (on Linux two files may differ only in
// case); else the first in order. Nothing when the prefix is empty or not a
// leading part of the server path. Local paths are found by their file name,
// so a look-up does not go over the whole library.
class ServerPathTranslator {
public:
    ServerPathTranslator(const QString& prefix, const QStringList& localPaths);

    std::optional<QString> localPathOf(const QString& serverPath) const;

private:
    QString prefix_;                           // "/" separators
    QHash<QString, QStringList> byFileName_;   // lower-cased file name to local paths, in order
};

}  // namespace vlx::match_audit
