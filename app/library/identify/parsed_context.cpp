#include "app/library/identify/parsed_context.h"

#include <nlohmann/json.hpp>

namespace vlx {

QString mediaKindName(MediaKind kind) {
    switch (kind) {
        case MediaKind::TV:
            return QStringLiteral("TV");
        case MediaKind::Movie:
            return QStringLiteral("Movie");
        case MediaKind::Photo:
            return QStringLiteral("Photo");
        case MediaKind::HomeVideo:
            return QStringLiteral("HomeVideo");
    }
    return QStringLiteral("Movie");
}

std::vector<ParsedContext::Entry>::iterator ParsedContext::find(const QString& key) {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
}

std::vector<ParsedContext::Entry>::const_iterator ParsedContext::find(const QString& key) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
}

ParsedValue ParsedContext::value(const QString& key) const {
    const auto it = find(key);
    return it == entries_.end() ? ParsedValue{} : it->second;
}

void ParsedContext::set(const QString& key, ParsedValue value) {
    const auto it = find(key);
    if (it == entries_.end()) {
        entries_.emplace_back(key, std::move(value));
    } else {
        it->second = std::move(value);
    }
}

bool ParsedContext::contains(const QString& key) const {
    return find(key) != entries_.end();
}

ParsedValue ParsedContext::putIfAbsent(const QString& key, const std::function<ParsedValue()>& ifAbsent) {
    const auto it = find(key);
    if (it != entries_.end()) return it->second;
    entries_.emplace_back(key, ifAbsent());
    return entries_.back().second;
}

ParsedValue ParsedContext::update(const QString& key, const std::function<ParsedValue(const ParsedValue&)>& update,
                                  const std::function<ParsedValue()>& ifAbsent) {
    const auto it = find(key);
    if (it != entries_.end()) {
        it->second = update(it->second);
        return it->second;
    }
    if (!ifAbsent) return {};
    entries_.emplace_back(key, ifAbsent());
    return entries_.back().second;
}

ParsedValue ParsedContext::remove(const QString& key) {
    const auto it = find(key);
    if (it == entries_.end()) return {};
    ParsedValue old = std::move(it->second);
    entries_.erase(it);
    return old;
}

void ParsedContext::removeWhere(const std::function<bool(const QString&, const ParsedValue&)>& test) {
    std::erase_if(entries_, [&](const Entry& e) { return test(e.first, e.second); });
}

void ParsedContext::clear() {
    entries_.clear();
}

QStringList ParsedContext::keys() const {
    QStringList out;
    out.reserve(qsizetype(entries_.size()));
    for (const Entry& e : entries_) out << e.first;
    return out;
}

void ParsedContext::forEach(const std::function<void(const QString&, const ParsedValue&)>& action) const {
    for (const Entry& e : entries_) action(e.first, e.second);
}

namespace {

template <typename T>
std::optional<T> as(const ParsedValue& v) {
    if (const T* p = std::get_if<T>(&v)) return *p;
    return std::nullopt;
}

nlohmann::ordered_json toJsonValue(const ParsedValue& v) {
    return std::visit(
        [](const auto& x) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, QString>) {
                return x.toStdString();
            } else if constexpr (std::is_same_v<T, QList<int>>) {
                nlohmann::ordered_json list = nlohmann::ordered_json::array();
                for (int n : x) list.push_back(n);
                return list;
            } else if constexpr (std::is_same_v<T, SeasonEpisode>) {
                nlohmann::ordered_json pair = nlohmann::ordered_json::object();
                pair["s"] = x.s;
                pair["e"] = x.e;
                return pair;
            } else {
                return x;
            }
        },
        v);
}

}  // namespace

std::optional<int> ParsedContext::intValue(const QString& key) const {
    return as<int>(value(key));
}
std::optional<bool> ParsedContext::boolValue(const QString& key) const {
    return as<bool>(value(key));
}
std::optional<QString> ParsedContext::textValue(const QString& key) const {
    return as<QString>(value(key));
}
std::optional<QList<int>> ParsedContext::intListValue(const QString& key) const {
    return as<QList<int>>(value(key));
}
std::optional<SeasonEpisode> ParsedContext::seasonEpisodeValue(const QString& key) const {
    return as<SeasonEpisode>(value(key));
}

QString ParsedContext::toJson() const {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const Entry& e : entries_) doc[e.first.toStdString()] = toJsonValue(e.second);
    return QString::fromStdString(doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

QString ParsedContext::toString() const {
    return QStringLiteral("ParsedContext(") + toJson() + QStringLiteral(")");
}

}  // namespace vlx
