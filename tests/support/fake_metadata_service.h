#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vlx::test {

// A local stand-in for the hosted metadata service: it answers every action
// of the protocol (POST /webhook/vlx-metadata with {action, params}) from a
// small catalogue, can be told to answer otherwise, and records what it was
// asked. It listens on 127.0.0.1 on a port the system picks.
//
// The catalogue (ids are the service's):
//   series 81189 "Harbour Lights" (2004), seasons 0 (specials), 1 and 2
//   series 81190 "Harbour Lights" (2019), season 1
//   series 72001 "Les Éclats du Café" (1998, French; English name "Café Fragments")
//   series 90210 "青い港" (2012, Japanese; English name "Blue Harbour")
//   films 5001 "Northern Signal" (1979), 5002 "Northern Signal" (2011),
//   5003 "L'Été Dernier" (1998)
class FakeMetadataService {
public:
    using Json = nlohmann::ordered_json;

    // An answer given instead of the catalogue's.
    struct Reply {
        int status = 200;
        std::string body;
        std::chrono::milliseconds delay{0};
        std::string contentType = "application/json";
        std::string location{};  // sent as the Location header when set
    };

    struct Request {
        std::string action;  // empty when the body was not a JSON object with an action
        Json params;
        std::string authorization;
        std::string body;
        std::chrono::steady_clock::time_point arrivedAt;
        // The latency the answer waited (jitter included), before any queued reply's own delay.
        std::chrono::milliseconds latency{0};
        bool rateLimited = false;  // answered 429 "rate_limited" by the share below
    };

    FakeMetadataService();
    ~FakeMetadataService();
    FakeMetadataService(const FakeMetadataService&) = delete;
    FakeMetadataService& operator=(const FakeMetadataService&) = delete;

    // Starts listening; false when no port could be bound.
    bool start();
    void stop();
    // "http://127.0.0.1:<port>", the base address the client is given.
    QString baseUrl() const;

    // Answers queued here are used, in order, by the next requests (of one
    // action only, when an action is named) before the catalogue answers.
    void queueReply(Reply reply, const std::string& action = {});
    void queueUnauthorized(const std::string& action = {});
    // An error envelope {ok: false, error, detail} with that status.
    void queueServiceError(int status, const std::string& code, const std::string& detail = {},
                           const std::string& action = {});
    void queueOversized(size_t bytes, const std::string& action = {});
    // Every series or film search for this text (in any letter case) gets
    // `reply` instead of the catalogue's answer.
    void refuseSearchesFor(const std::string& query, Reply reply);
    // Every answer, the catalogue's included, waits this long first.
    void setLatency(std::chrono::milliseconds latency);
    // Each answer's latency varies uniformly by up to `spread` either way
    // (never below zero), drawn from the service's seeded random source.
    void setLatencyJitter(std::chrono::milliseconds spread);
    // This share (0 to 1) of the requests, drawn from the same source, are
    // answered HTTP 429 {"ok": false, "error": "rate_limited", ...} instead.
    void setRateLimitedShare(double share);
    // Restarts the random source with this seed (the service starts with 1).
    void seedRandom(unsigned seed);
    // When on, a search the catalogue has no hit for answers one made-up
    // record named as asked (its id from the name, the year as asked), so a
    // large generated library can be identified.
    void answerUnknownNames(bool on);
    // When on (with answerUnknownNames), a made-up series that a search named
    // is remembered and answers get_series with a full record and get_season /
    // get_seasons_batch with seasons 1 and 2 of ten "Chapter <n>" episodes,
    // as the catalogue's series do.
    void answerUnknownSeries(bool on);
    // When set, requests without "Authorization: Bearer <token>" get 401.
    void requireToken(std::optional<std::string> token);

    std::vector<Request> requests() const;
    size_t requestCount(const std::string& action) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vlx::test
