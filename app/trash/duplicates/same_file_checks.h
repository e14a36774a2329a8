#pragma once

#include "app/base/result.h"

#include <QString>

#include <stop_token>

namespace vlx {

// True when both paths lead to one file: the same path, a link to the other,
// a link to a folder holding it, or hard links (one device and inode once
// every link is resolved).
bool pathsNameSameFile(const QString& one, const QString& other);

// Whether two files hold exactly the same bytes: the sizes first, then both
// read in full, block by block. An error when either cannot be read or the
// stop is requested before the end. Blocking.
Result<bool> filesHaveSameContent(const QString& one, const QString& other, std::stop_token stop = {});

}  // namespace vlx
