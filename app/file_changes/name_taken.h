#pragma once

#include <QString>

#include <optional>

namespace vlx {

// Whether renaming `sourcePath` to `targetPath` would meet another file.
// Decided by the file system, not by comparing texts: nothing at the target
// (links not followed) is free; the source's own entry there (the same device
// and inode: a change of letter case on a file system that ignores case, or
// the same path) is free; anything else is taken, a dangling link included.
// A target that cannot be looked at counts as taken.
bool isNameTakenByOtherFile(const QString& sourcePath, const QString& targetPath);

// The notice shown when the name is taken and nothing was renamed.
struct NameTakenNotice {
    QString title;
    QString nextStep;
};
NameTakenNotice nameTakenNotice(const QString& newName);

}  // namespace vlx
