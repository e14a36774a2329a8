#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace vlx {

// The four kinds of media file. The name guess only ever gives TV or Movie; Photo and
// HomeVideo are assigned by the routing of photos and camera videos.
enum class MediaKind { TV, Movie, Photo, HomeVideo };

QString mediaKindName(MediaKind kind);

// A season and episode pair, the value of the "altSE" key.
struct SeasonEpisode {
    int s = 0;
    int e = 0;
    friend bool operator==(const SeasonEpisode&, const SeasonEpisode&) = default;
};

// One value of a parsed reading: none, a flag, a number, a text, a list of episode numbers or
// a season and episode pair.
using ParsedValue = std::variant<std::monostate, bool, int, QString, QList<int>, SeasonEpisode>;

// The parsed reading of one media file name and path: an insertion-ordered map from keys to
// values. The order is part of the result (it shows in the text form), so the map keeps its
// entries in the order they were first written. A key written as none is present and reads
// as none; an unwritten key is absent and also reads as none.
class ParsedContext {
public:
    using Entry = std::pair<QString, ParsedValue>;

    ParsedValue value(const QString& key) const;
    void set(const QString& key, ParsedValue value);
    bool contains(const QString& key) const;
    // Writes the producer's value when the key is absent; returns the value held afterwards.
    ParsedValue putIfAbsent(const QString& key, const std::function<ParsedValue()>& ifAbsent);
    // Replaces a present key's value by update(old); an absent key takes ifAbsent() when a
    // producer is given and stays absent otherwise. Returns the value held afterwards.
    ParsedValue update(const QString& key, const std::function<ParsedValue(const ParsedValue&)>& update,
                       const std::function<ParsedValue()>& ifAbsent = {});
    // Removes the key; returns its value, or none when it was absent.
    ParsedValue remove(const QString& key);
    void removeWhere(const std::function<bool(const QString&, const ParsedValue&)>& test);
    void clear();
    QStringList keys() const;
    const std::vector<Entry>& entries() const { return entries_; }
    void forEach(const std::function<void(const QString&, const ParsedValue&)>& action) const;
    bool isEmpty() const { return entries_.empty(); }
    bool isNotEmpty() const { return !entries_.empty(); }

    // Typed reads of single keys: none when the key is absent or holds another type.
    std::optional<int> intValue(const QString& key) const;
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<QString> textValue(const QString& key) const;
    std::optional<QList<int>> intListValue(const QString& key) const;
    std::optional<SeasonEpisode> seasonEpisodeValue(const QString& key) const;

    std::optional<int> season() const { return intValue(QStringLiteral("s")); }
    std::optional<int> episode() const { return intValue(QStringLiteral("e")); }
    std::optional<int> episodeEnd() const { return intValue(QStringLiteral("eEnd")); }
    std::optional<QString> type() const { return textValue(QStringLiteral("type")); }
    std::optional<QString> showName() const { return textValue(QStringLiteral("showName")); }
    bool isTv() const { return type() == QStringLiteral("TV"); }

    // The map as compact JSON in key order, e.g. {"type":"Movie","showName":"Heat",...}.
    QString toJson() const;
    // "ParsedContext(" + the map's JSON form + ")".
    QString toString() const;

private:
    std::vector<Entry>::iterator find(const QString& key);
    std::vector<Entry>::const_iterator find(const QString& key) const;

    std::vector<Entry> entries_;
};

}  // namespace vlx
