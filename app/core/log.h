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

// Receives the toolkit's own critical messages (categories beginning "qt."),
// after they were logged; start-up routes them to the error journal.
void setToolkitErrorHandler(std::function<void(const QString& description)> handler);

using Observer = std::function<void(QtMsgType, const QString&)>;

// Observers see every redacted line; tests use them to read what was logged.
int addObserver(Observer observer);
void removeObserver(int id);

}  // namespace vlx::log
