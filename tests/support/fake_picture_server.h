#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vlx::test {

// A web server on this machine that hands out pictures and other answers by
// path, for the poster tests. It records what it was asked, and can hold every
// answer until the test lets it go, so that a test sees how many requests are
// under way at once. Paths it was not told about answer 404.
class FakePictureServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        std::string contentType = "image/png";
        std::string location{};  // sent as the Location header when set
    };

    struct Request {
        std::string path;
        std::map<std::string, std::string> query;
        std::multimap<std::string, std::string> headers;  // names in lower case
    };

    FakePictureServer();
    ~FakePictureServer();
    FakePictureServer(const FakePictureServer&) = delete;
    FakePictureServer& operator=(const FakePictureServer&) = delete;

    // Starts listening on `host` (a loopback address) on a port the system
    // picks; false when it cannot.
    bool start(const std::string& host = "127.0.0.1");
    // "http://<host>:<port>" followed by `path`.
    QString url(const QString& path = {}) const;
    int port() const;

    void serve(const std::string& path, Answer answer);

    // While held, answers wait (at most 20 s) until release().
    void hold();
    void release();

    int hits(const std::string& path) const;
    int hits() const;
    int inFlight() const;
    int peakInFlight() const;
    std::vector<Request> requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vlx::test
