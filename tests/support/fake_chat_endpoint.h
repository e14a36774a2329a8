#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vlx::test {

// A local chat-completions endpoint on 127.0.0.1 (port chosen by the system)
// that answers every POST with the answer it was given and records what it
// was sent.
class FakeChatEndpoint {
public:
    struct Answer {
        Answer(int status = 200, QByteArray body = {}, std::string contentType = "application/json",
               std::string location = {}, std::chrono::milliseconds delay = std::chrono::milliseconds(0))
            : status(status),
              body(std::move(body)),
              contentType(std::move(contentType)),
              location(std::move(location)),
              delay(delay) {}
        int status;
        QByteArray body;
        std::string contentType;
        std::string location;  // sent as "Location" when not empty
        std::chrono::milliseconds delay;
    };
    struct Request {
        std::string path;
        std::map<std::string, std::string> headers;  // names in lower case
        QByteArray body;
    };

    FakeChatEndpoint();
    ~FakeChatEndpoint();
    FakeChatEndpoint(const FakeChatEndpoint&) = delete;
    FakeChatEndpoint& operator=(const FakeChatEndpoint&) = delete;

    bool start();
    // "http://127.0.0.1:<port><path>"
    QString url(const QString& path = QStringLiteral("/v1/chat/completions")) const;
    int port() const;

    // The answer for every path from now on.
    void answer(Answer answer);
    // A 200 answer whose choices[0].message.content is `content`.
    void answerContent(const QString& content);
    std::vector<Request> requests() const;

    // The body of a chat reply holding `content`.
    static QByteArray replyWithContent(const QString& content);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vlx::test
