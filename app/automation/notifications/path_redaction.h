#pragma once

#include <nlohmann/json.hpp>

#include <QString>

namespace vlx {

// What an endpoint marked "file names only" receives in place of the details:
// absolute paths (POSIX, drive-letter and UNC forms) cut to their last
// segment, at every depth.

// A text that is one absolute path becomes its last segment; one that ends in
// a separator stays whole. A text that holds absolute paths among other words
// ("File not found: /home/you/a.mkv") keeps its words and loses only the
// folders of each path, so no folder name leaves the machine inside an error
// message either. Relative paths and other texts stay unchanged.
QString redactPathText(const QString& text);

// Texts through redactPathText; objects through redactDetailPaths; lists
// element by element; numbers, true, false and null unchanged.
nlohmann::ordered_json redactPathValue(const nlohmann::ordered_json& value);

// A new object with the same keys in the same order, each value through
// redactPathValue. Anything that is not an object goes through redactPathValue.
nlohmann::ordered_json redactDetailPaths(const nlohmann::ordered_json& details);

}  // namespace vlx
