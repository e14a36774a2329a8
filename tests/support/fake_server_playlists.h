#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vlx::test {

// The playlists a fake media server holds: each an id, a title and its
// entries in order (an entry id and the id of the item it plays). Not locked:
// the fake that holds it does that.
class FakeServerPlaylists {
public:
    struct Playlist {
        std::string title;
        std::vector<std::pair<std::string, std::string>> entries;  // entry id, item id

        std::vector<std::string> items() const {
            std::vector<std::string> ids;
            for (const auto& entry : entries) ids.push_back(entry.second);
            return ids;
        }
    };

    FakeServerPlaylists(std::string idPrefix, int firstNumber) : prefix_(std::move(idPrefix)), next_(firstNumber) {}

    std::string create(const std::string& title, const std::vector<std::string>& items) {
        const std::string id = prefix_ + std::to_string(next_++);
        playlists_[id].title = title;
        append(id, items);
        return id;
    }
    bool append(const std::string& id, const std::vector<std::string>& items) {
        const auto found = playlists_.find(id);
        if (found == playlists_.end()) return false;
        for (const std::string& item : items) found->second.entries.emplace_back("e" + std::to_string(entry_++), item);
        return true;
    }
    bool clear(const std::string& id) {
        const auto found = playlists_.find(id);
        if (found == playlists_.end()) return false;
        found->second.entries.clear();
        return true;
    }
    bool removeEntry(const std::string& id, const std::string& entry) {
        const auto found = playlists_.find(id);
        if (found == playlists_.end()) return false;
        std::erase_if(found->second.entries, [&entry](const auto& each) { return each.first == entry; });
        return true;
    }
    std::optional<Playlist> find(const std::string& id) const {
        const auto found = playlists_.find(id);
        if (found == playlists_.end()) return std::nullopt;
        return found->second;
    }
    const std::map<std::string, Playlist>& all() const { return playlists_; }

    // Splits "a,b,c" (an empty text gives none).
    static std::vector<std::string> splitIds(const std::string& text) {
        std::vector<std::string> ids;
        size_t start = 0;
        while (start < text.size()) {
            const size_t comma = text.find(',', start);
            const size_t end = comma == std::string::npos ? text.size() : comma;
            if (end > start) ids.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return ids;
    }

private:
    std::string prefix_;
    int next_;
    int entry_ = 1;
    std::map<std::string, Playlist> playlists_;
};

}  // namespace vlx::test
