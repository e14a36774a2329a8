#pragma once

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vlx::test {

// A local Tautulli server on 127.0.0.1: "/api/v2" with "cmd". A command's
// "data" is what the test set; "get_library_media_info" pages the items of
// "section_id" by "start" and "length" (or, when told, ignores "start");
// "get_children" answers the children set for "rating_key". A wrong
// "apikey" answers {"response": {"result": "error", "message": "Invalid apikey"}}.
// It records every request's query.
class FakeTautulliServer {
public:
    using Json = nlohmann::ordered_json;
    using Query = std::multimap<std::string, std::string>;

    explicit FakeTautulliServer(std::string apiKey);
    ~FakeTautulliServer();
    FakeTautulliServer(const FakeTautulliServer&) = delete;
    FakeTautulliServer& operator=(const FakeTautulliServer&) = delete;

    bool start();
    QString baseUrl() const;

    void setData(const std::string& command, Json data);
    void setLibraryItems(const std::string& sectionId, std::vector<Json> items);
    void setChildren(const std::string& ratingKey, std::vector<Json> children);
    void ignoreStart(bool ignore);
    // Every later request answers with this status and an HTML page.
    void answerHtmlWith(int status);

    std::vector<Query> requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vlx::test
