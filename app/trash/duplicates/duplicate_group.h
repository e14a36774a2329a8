#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>
#include "app/base/result.h"

#include <optional>
#include <vector>

namespace vlx {

// Why copies were put together: equal content hashes, equal normalised titles
// (with season and episode, or year), both at once, or one film or episode of
// the metadata services.
enum class DuplicateGroupType { contentDuplicate, namingDuplicate, both, sameMatch };

// The value's own name ("contentDuplicate", ...), as the JSON form writes it.
QString duplicateGroupTypeName(DuplicateGroupType type);
// The value of a name; any other text reads as `both`.
DuplicateGroupType duplicateGroupTypeFromName(const QString& name);

// One copy of a duplicate group, as its library row describes it. Hard links
// to one file are one copy: the first path in text order stands for them and
// the others are listed in `otherPaths`.
struct DuplicateGroupMember {
    QString path;
    QString fileName;
    QString kind;  // "episode" or "movie"
    qint64 id = 0;
    std::optional<qint64> size;
    std::optional<QString> resolution;
    std::optional<QString> contentHash;
    std::optional<QString> show;
    std::optional<int> season;
    std::optional<int> episode;
    std::optional<QString> title;
    std::optional<QString> year;
    std::optional<QString> qualityVerdict;
    std::optional<double> qualityScore;
    std::optional<QString> videoCodec;
    std::optional<qint64> bitrateKbps;
    std::optional<QString> versionTag;
    std::optional<QString> fileIdentity;
    std::optional<qint64> linkCount;
    QStringList otherPaths;
    std::optional<QString> tracksJson;
    std::optional<QString> integrityStatus;
    std::optional<QString> matchKey;

    bool operator==(const DuplicateGroupMember&) const = default;
};

// Copies of one title. The key is unique within a scan and stays the same from
// scan to scan: "hash:<hash>", "name:<name key>[|t:<file title>]" or
// "match:<match key>[|t:<file title>]".
struct DuplicateGroup {
    DuplicateGroupType type = DuplicateGroupType::both;
    QString key;
    std::vector<DuplicateGroupMember> members;

    bool operator==(const DuplicateGroup&) const = default;
};

// A group, other than one of identical contents, whose copies show at least
// two distinct resolutions: copies the user may keep on purpose.
bool isResolutionVariant(const DuplicateGroup& group);

// The compact JSON forms the scan snapshot and the recommendations keep:
// a member with short keys ("p", "n", "m", "id" always, the rest only when
// known), a group as {"t": type, "k": key, "e": [members]}. A value of the
// wrong type makes a read fail with the reason.
nlohmann::ordered_json duplicateMemberToJson(const DuplicateGroupMember& member);
Result<DuplicateGroupMember> duplicateMemberFromJson(const nlohmann::ordered_json& value);
nlohmann::ordered_json duplicateGroupToJson(const DuplicateGroup& group);
Result<DuplicateGroup> duplicateGroupFromJson(const nlohmann::ordered_json& value);

// The title with everything but letters, digits and single spaces removed, in
// lower case, followed by "|s<season>e<episode>" when both are given, else by
// "|<year>" when a year is given. Letters of every script count, so that two
// titles in Cyrillic or Japanese never share the empty key; a title with no
// letter or digit at all gives no key.
std::optional<QString> duplicateNameKey(const QString& title, std::optional<int> season, std::optional<int> episode,
                                        const std::optional<QString>& year);

// The metadata entry a matched row names: "movie:<id>" for films and
// "episode:<id>:s<season>e<episode>" for episodes, where <id> is "tvdb:<n>"
// when that id is at least 1, else "tmdb:<n>". Nothing for a row whose match
// status is not "Matched", with no usable id, or an episode without season
// or episode number.
std::optional<QString> duplicateMatchKey(const QString& matchStatus, const QString& kind, std::optional<qint64> tmdbId,
                                         std::optional<qint64> tvdbId, std::optional<int> season,
                                         std::optional<int> episode);

}  // namespace vlx
