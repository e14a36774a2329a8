#pragma once

#include "app/core/json_fields.h"

#include "app/base/result.h"

#include <optional>
#include <vector>

namespace vlx {

// Readers of the loosely shaped records of the hosted metadata service
// (series and film details, search hits). They never fail on absent, null or
// oddly typed fields, except where the result type says so.

// "name", else "title", trimmed; empty when the value is not an object.
QString recordDisplayName(const Json& value);
// The trimmed "name", else the trimmed "title" when the name is empty.
QString recordNameOrTitle(const Json& record);
QString recordOverviewText(const Json& film);

// A four-digit year from the date keys, "year" or the first of "releases"; empty when none.
QString recordReleaseDate(const Json& record);
// The first four-digit group between 1870 and 2200 in the value's text, or empty.
QString yearOf(const Json* value);
QString yearOf(const QString& text);

// Picture addresses: only http and https addresses are given out.
std::optional<QString> webAddressOf(const QString& text);  // trimmed
std::optional<QString> recordImageUrl(const Json& record);

// The first of "runtime", "runtime_minutes", "runtimeMinutes" that is a
// positive whole number (a text is read as decimal digits; 42.0 gives nothing).
std::optional<qint64> recordRuntimeMinutes(const Json& record);
// The same, but a fractional JSON number is truncated towards zero.
std::optional<qint64> runtimeMinutesOf(const Json* record);

// The genre names as a JSON array text, or nothing.
std::optional<QString> recordGenres(const Json& record);
std::optional<QString> firstGenreName(const Json* record);
std::optional<QString> seriesGenresJson(const Json& record);

// Fail when the inner "name" is present but not a text.
Result<std::optional<QString>> seriesStatusOf(const Json& record);
Result<std::optional<QString>> seriesNetworkOf(const Json& record);

// From a "remoteIds" list.
std::optional<QString> imdbIdOf(const Json& remoteIds);
std::optional<qint64> tmdbIdOf(const Json& remoteIds);

// The aired season numbers (1 and up, ascending, no repeats); fails when
// "seasons" is not a list or a "number" is not a whole number.
Result<std::vector<int>> seasonNumbersOf(const Json& series);

}  // namespace vlx
