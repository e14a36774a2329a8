/*
 * Holds the text and JSON forms of duplicate groups and computes the keys that bring copies
 * together. Writing and reading mirror each other: the same short keys appear in
 * duplicateMemberToJson and duplicateMemberFromJson, and a change to one needs the same change in
 * the other. Reads report failure through a Result instead of throwing on a wrong type. The name
 * and match keys are plain functions of their arguments, so equal input gives equal keys from scan
 * to scan.
 */
#include "app/trash/duplicates/duplicate_group.h"

#include "app/core/json.h"

#include <nlohmann/json.hpp>

#include <QSet>

#include <cmath>
#include <utility>

namespace vlx {

namespace {

// These names are written into the JSON form, so renaming one makes stored groups of that type
// read back as `both`. A new enum value needs a row here for the same reason.
constexpr std::pair<DuplicateGroupType, const char*> kTypeNames[] = {
    {DuplicateGroupType::contentDuplicate, "contentDuplicate"},
    {DuplicateGroupType::namingDuplicate, "namingDuplicate"},
    {DuplicateGroupType::both, "both"},
    {DuplicateGroupType::sameMatch, "sameMatch"},
};

Json text(const QString& value) {
    return value.toStdString();
}

QString wrongType(const char* key, const char* expected) {
    return QStringLiteral("\"%1\" must be %2.").arg(QString::fromLatin1(key), QString::fromLatin1(expected));
}

// Reads one optional field: absent stays absent, a value of another type fails.
class MemberReader {
public:
    // Keeps only a reference, so the JSON object must outlive the reader.
    explicit MemberReader(const Json& object) : object_(object) {}

    void requiredText(const char* key, QString& out) {
        // The contains test has to come first: indexing a const JSON object with a missing key is
        // undefined behaviour in nlohmann::json. The other readers follow the same order.
        if (!object_.contains(key) || !object_[key].is_string()) return fail(wrongType(key, "a text"));
        out = QString::fromStdString(object_[key].get<std::string>());
    }
    void requiredInteger(const char* key, qint64& out) {
        if (!object_.contains(key) || !object_[key].is_number()) return fail(wrongType(key, "a number"));
        out = integerOf(object_[key]);
    }
    void text(const char* key, std::optional<QString>& out) {
        if (!object_.contains(key)) return;
        // A key that is present with a JSON null is a wrong type and fails; only a missing key
        // means unknown. The writer matches this by leaving unknown fields out.
        if (!object_[key].is_string()) return fail(wrongType(key, "a text"));
        out = QString::fromStdString(object_[key].get<std::string>());
    }
    template <typename Integer>
    void integer(const char* key, std::optional<Integer>& out) {
        if (!object_.contains(key)) return;
        if (!object_[key].is_number()) return fail(wrongType(key, "a number"));
        out = static_cast<Integer>(integerOf(object_[key]));
    }
    void real(const char* key, std::optional<double>& out) {
        if (!object_.contains(key)) return;
        if (!object_[key].is_number()) return fail(wrongType(key, "a number"));
        out = object_[key].get<double>();
    }
    void texts(const char* key, QStringList& out) {
        if (!object_.contains(key)) return;
        const Json& list = object_[key];
        if (!list.is_array()) return fail(wrongType(key, "a list of texts"));
        for (const Json& item : list) {
            // Entries before a bad one have already been appended, which does no harm because
            // duplicateMemberFromJson drops the member on any error.
            if (!item.is_string()) return fail(wrongType(key, "a list of texts"));
            out.append(QString::fromStdString(item.get<std::string>()));
        }
    }
    const std::optional<QString>& error() const { return error_; }

private:
    static qint64 integerOf(const Json& number) {
        // Integers are taken directly, since going through a double would lose precision above
        // 2^53. Fractions are cut toward zero: 12.9 gives 12 and -3.7 gives -3.
        if (number.is_number_integer()) return number.get<qint64>();
        return static_cast<qint64>(std::trunc(number.get<double>()));
    }
    void fail(QString reason) {
        // Only the first error is kept. Reading goes on after a failure, so the caller checks
        // error() once at the end and reports the earliest problem in reading order.
        if (!error_) error_ = std::move(reason);
    }

    const Json& object_;
    std::optional<QString> error_;
};

}  // namespace

QString duplicateGroupTypeName(DuplicateGroupType type) {
    for (const auto& [value, name] : kTypeNames)
        if (value == type) return QString::fromLatin1(name);
    return QStringLiteral("both");
}

DuplicateGroupType duplicateGroupTypeFromName(const QString& name) {
    for (const auto& [value, typeName] : kTypeNames)
        if (name == QLatin1String(typeName)) return value;
    return DuplicateGroupType::both;
}

bool isResolutionVariant(const DuplicateGroup& group) {
    // Identical contents can't be a choice between resolutions, whatever the rows say. Otherwise
    // unknown resolutions are ignored: "1080p" with an unknown one is no variant, "1080p" with
    // "720p" is.
    if (group.type == DuplicateGroupType::contentDuplicate) return false;
    QSet<QString> resolutions;
    for (const DuplicateGroupMember& m : group.members)
        if (m.resolution && !m.resolution->isEmpty()) resolutions.insert(*m.resolution);
    return resolutions.size() >= 2;
}

Json duplicateMemberToJson(const DuplicateGroupMember& m) {
    // These four keys are written always, as the reader demands them; everything after goes
    // through `put`, which skips absent values. Texts need converting to std::string first,
    // numbers are stored as they are.
    Json object{{"p", text(m.path)}, {"n", text(m.fileName)}, {"m", text(m.kind)}, {"id", m.id}};
    const auto put = [&object](const char* key, const auto& value) {
        if (!value) return;
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, QString>)
            object[key] = text(*value);
        else
            object[key] = *value;
    };
    put("sz", m.size);
    put("res", m.resolution);
    put("h", m.contentHash);
    put("show", m.show);
    put("s", m.season);
    put("ep", m.episode);
    put("ti", m.title);
    put("y", m.year);
    put("qv", m.qualityVerdict);
    put("qs", m.qualityScore);
    put("vc", m.videoCodec);
    put("br", m.bitrateKbps);
    put("vt", m.versionTag);
    put("fi", m.fileIdentity);
    put("lc", m.linkCount);
    // An empty list is left out, and reading a missing "also" leaves the list empty, so the round
    // trip gives an equal member.
    if (!m.otherPaths.isEmpty()) {
        Json also = Json::array();
        for (const QString& path : m.otherPaths) also.push_back(text(path));
        object["also"] = std::move(also);
    }
    put("tj", m.tracksJson);
    put("is", m.integrityStatus);
    put("mk", m.matchKey);
    return object;
}

Result<DuplicateGroupMember> duplicateMemberFromJson(const Json& value) {
    if (!value.is_object()) return tl::unexpected(QStringLiteral("A duplicate copy must be a JSON object."));
    DuplicateGroupMember m;
    MemberReader read(value);
    read.requiredText("p", m.path);
    read.requiredText("n", m.fileName);
    read.requiredText("m", m.kind);
    read.requiredInteger("id", m.id);
    read.integer("sz", m.size);
    read.text("res", m.resolution);
    read.text("h", m.contentHash);
    read.text("show", m.show);
    read.integer("s", m.season);
    read.integer("ep", m.episode);
    read.text("ti", m.title);
    read.text("y", m.year);
    read.text("qv", m.qualityVerdict);
    read.real("qs", m.qualityScore);
    read.text("vc", m.videoCodec);
    read.integer("br", m.bitrateKbps);
    read.text("vt", m.versionTag);
    read.text("fi", m.fileIdentity);
    read.integer("lc", m.linkCount);
    read.texts("also", m.otherPaths);
    read.text("tj", m.tracksJson);
    read.text("is", m.integrityStatus);
    read.text("mk", m.matchKey);
    // Checked only after all fields were read, so no partly filled member is ever returned.
    if (read.error()) return tl::unexpected(*read.error());
    return m;
}

Json duplicateGroupToJson(const DuplicateGroup& group) {
    Json members = Json::array();
    for (const DuplicateGroupMember& member : group.members) members.push_back(duplicateMemberToJson(member));
    return Json{{"t", text(duplicateGroupTypeName(group.type))}, {"k", text(group.key)}, {"e", std::move(members)}};
}

Result<DuplicateGroup> duplicateGroupFromJson(const Json& value) {
    if (!value.is_object()) return tl::unexpected(QStringLiteral("A duplicate group must be a JSON object."));
    DuplicateGroup group;
    // The type is lenient where the rest is strict: a missing, non-text or unknown "t" leaves the
    // group as `both`, while a missing key or list of copies is an error.
    if (value.contains("t") && value["t"].is_string())
        group.type = duplicateGroupTypeFromName(QString::fromStdString(value["t"].get<std::string>()));
    if (!value.contains("k") || !value["k"].is_string()) return tl::unexpected(wrongType("k", "a text"));
    group.key = QString::fromStdString(value["k"].get<std::string>());
    if (!value.contains("e") || !value["e"].is_array()) return tl::unexpected(wrongType("e", "a list of copies"));
    for (const Json& entry : value["e"]) {
        auto member = duplicateMemberFromJson(entry);
        // One unreadable copy fails the whole group, so a group never comes back with fewer copies
        // than were written.
        if (!member) return tl::unexpected(member.error());
        group.members.push_back(std::move(*member));
    }
    return group;
}

namespace {

// What "[^\p{L}\p{N}\s]" removes under Unicode properties, written out: a
// regular expression per row was most of the duplicate search's time.
bool keptInNameKey(char32_t c) {
    // Letters and digits of any script stay, and so does white space, which separates words until
    // the caller collapses it. Tab to carriage return and U+0085 are control characters by
    // category, not separators, so they are tested by value.
    if (QChar::isLetterOrNumber(c)) return true;
    switch (QChar::category(c)) {
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph: return true;
        default: return (c >= u'\t' && c <= u'\r') || c == u'\u0085';
    }
}

}  // namespace

std::optional<QString> duplicateNameKey(const QString& title, std::optional<int> season, std::optional<int> episode,
                                        const std::optional<QString>& year) {
    const QString lower = title.toLower();
    QString key;
    key.reserve(lower.size() + 12);
    // Walks whole code points, because a letter outside the basic plane is two UTF-16 units and
    // neither half would pass as a letter.
    for (const char32_t c : QStringView(lower).toUcs4())
        if (keptInNameKey(c)) key.append(QChar::fromUcs4(c));
    // Collapsing comes after the removal, which can leave gaps: "Alpha - Beta" becomes "alpha
    // beta" and then "alpha beta". A title of punctuation and spaces alone ends up empty here and
    // gets no key.
    key = key.simplified();
    if (key.isEmpty()) return std::nullopt;
    // The tests ask whether a value is present, not whether it is nonzero, so season 0 episode 3
    // gives "alpha beta|s0e3". The bar can't occur in the title part, as it was removed above, so
    // the suffix stays distinct.
    if (season && episode) return key + QStringLiteral("|s") + QString::number(*season) + u'e' + QString::number(*episode);
    if (year && !year->isEmpty()) return key + u'|' + *year;
    return key;
}

std::optional<QString> duplicateMatchKey(const QString& matchStatus, const QString& kind, std::optional<qint64> tmdbId,
                                         std::optional<qint64> tvdbId, std::optional<int> season,
                                         std::optional<int> episode) {
    if (matchStatus != QLatin1String("Matched")) return std::nullopt;
    QString identifier;
    // Ids below 1 count as missing. A film with TVDB id 0 and TMDB id 45 gives "movie:tmdb:45"; an
    // episode with TVDB id 81 and TMDB id 45, season 2, episode 5, gives "episode:tvdb:81:s2e5".
    if (tvdbId && *tvdbId >= 1)
        identifier = QStringLiteral("tvdb:%1").arg(*tvdbId);
    else if (tmdbId && *tmdbId >= 1)
        identifier = QStringLiteral("tmdb:%1").arg(*tmdbId);
    else
        return std::nullopt;
    if (kind == QLatin1String("movie")) return QStringLiteral("movie:") + identifier;
    // Without both numbers the key would name the whole show and put different episodes together
    // as copies.
    if (!season || !episode) return std::nullopt;
    return QStringLiteral("episode:%1:s%2e%3").arg(identifier).arg(*season).arg(*episode);
}

}  // namespace vlx
