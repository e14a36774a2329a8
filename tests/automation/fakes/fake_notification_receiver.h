#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vlx::test {

// A web server on 127.0.0.1 that takes webhook and ntfy POSTs, answers each
// with the status it was told (204 unless told otherwise) and records them.
class FakeNotificationReceiver {
public:
    struct Request {
        std::string path;
        std::multimap<std::string, std::string> headers;  // names in lower case
        QByteArray body;

        bool hasHeader(const std::string& lowerName) const { return headers.count(lowerName) > 0; }
        // The first value of the header, or empty.
        std::string header(const std::string& lowerName) const;
    };

    FakeNotificationReceiver();
    ~FakeNotificationReceiver();
    FakeNotificationReceiver(const FakeNotificationReceiver&) = delete;
    FakeNotificationReceiver& operator=(const FakeNotificationReceiver&) = delete;

    // False when no port could be bound.
    bool start();
    // "http://127.0.0.1:<port>" followed by `path`.
    QString url(const QString& path = {}) const;
    int port() const;
    void answerWith(int status);

    std::vector<Request> requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vlx::test
