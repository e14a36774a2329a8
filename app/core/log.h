#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QUrl;

namespace vlx::log {

// Installs the one log sink of the process (a Qt message handler). Every line
// goes through redactSecrets before it reaches standard error or an observer.
// Code logs with qInfo()/qWarning(), each line starting with its class-name
// prefix ("TrashService: " or "[AudioSync] ").
void installSink();

// Replaces the values of tokens, API keys, passwords, Authorization headers,
// X-Plex-Token parameters and "key=" or "auth=" query values with "<redacted>".
QString redactSecrets(const QString& text);

// An address as error texts and log lines show it: scheme, host and port. The
// path and query of webhook and topic addresses often are the secret itself,
// so no part of them is shown, nor any credentials.
QString addressForLog(const QUrl& url);

// One line as it was logged, its text already redacted.
struct Line {
    QtMsgType type = QtInfoMsg;
    QString category;  // "default" for qInfo()/qWarning(), "qt.*" for the toolkit's own
    QString text;
};

// The toolkit's own critical messages (categories beginning "qt."), which
// start-up routes to the error journal.
bool isToolkitError(const Line& line);

using Observer = std::function<void(const Line&)>;

// Observers see every line after it was written, in the thread that logged
// it. An observer stays for as long as its registration lives.
class ObserverRegistration {
public:
    explicit ObserverRegistration(Observer observer);
    ~ObserverRegistration();
    ObserverRegistration(const ObserverRegistration&) = delete;
    ObserverRegistration& operator=(const ObserverRegistration&) = delete;

private:
    int id_;
};

}  // namespace vlx::log
