#pragma once

#include <QString>

#include <optional>
#include <string>

namespace vlx {

// The name by which a library that also opens web addresses by name (Exiv2
// reads "http://", "ftp://" and "data://" names over the network or from the
// name itself) is handed a local file: its absolute, cleaned path in the file
// system's encoding, which always begins with "/" and so never reads as an
// address. A relative path is taken from the current folder, as the tools'
// inputs are. Nothing when no regular file is there.
std::optional<std::string> localFileArgument(const QString& path);

}  // namespace vlx
