#pragma once

#include "app/base/result.h"

#include <QString>

#include <functional>
#include <optional>

namespace vlx {

// The question every entry point of this layer asks before it renames, moves,
// copies, rewrites or removes anything: may this path be changed? The layer
// sits below the library, which knows the folders the user allowed, so
// start-up installs the library's path access guard here, before any service
// that changes files exists; from then on a refused path fails the operation
// with the check's text and nothing is touched.
//
// With no check installed every path is allowed. Only this layer's own unit
// tests (and tests of the areas above that do not test the guard) run that
// way; the program never does, because start-up installs the check first.

// Success when the path may be changed; otherwise why not.
using PathAccessCheck = std::function<Result<void>(const QString& path)>;

// Installs `check` for every thread of the process, replacing any before it
// (an empty one leaves no check). Safe from any thread; calls under way finish
// with the check they began with.
void installPathAccessCheck(PathAccessCheck check);

// Success when every path may be changed or no check is installed;
// otherwise the installed check's refusal of the first path it refuses,
// logged as "FileOps: refused <path>: <reason>".
Result<void> checkFileOperationAccess(const QString& path);
Result<void> checkFileOperationAccess(const QString& source, const QString& target);

// While one lives on a thread, that thread may write the one file the user
// named in a save dialog, and this layer's own temporary files beside it
// (".vlx-partial-…"), wherever the installed check would refuse its folder: a
// save dialog is the user choosing that path. Nothing else is widened, and
// other threads are not affected.
class UserChosenTarget {
public:
    explicit UserChosenTarget(const QString& path);
    ~UserChosenTarget();
    UserChosenTarget(const UserChosenTarget&) = delete;
    UserChosenTarget& operator=(const UserChosenTarget&) = delete;

private:
    QString previous_;
};

}  // namespace vlx
