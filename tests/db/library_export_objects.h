#pragma once

// The library export's big-list objects as the backup writes and the restore
// reads them: the streamed text writer, and the member stream the restore
// feeds from the parser.

#include "app/db/tables/record_json.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vlx::test {

// The object `append` writes of `row`, parsed.
template <class Row>
nlohmann::ordered_json writtenExportObject(void (*append)(std::string&, const Row&), const Row& row) {
    std::string text;
    append(text, row);
    return nlohmann::ordered_json::parse(text);
}

// The record the restore reads from `object`, its members fed one at a time.
template <class Row>
Result<Row> readThroughExportStream(ExportMemberStream<Row> stream, const nlohmann::ordered_json& object) {
    stream.start();
    for (const auto& [key, value] : object.items()) stream.member(key, value);
    return stream.finish();
}

}  // namespace vlx::test
