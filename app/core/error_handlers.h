#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace vlx {

// What happens to an error that nothing else caught: it is logged with a
// banner and kept in the error journal, and the program goes on.
// An exception that escaped an event handler or a task ("async").
void reportUncaughtError(const QString& text);

// The message of a caught exception; `unknown` for one that is no
// std::exception.
QString exceptionText(const std::exception_ptr& error,
                      const QString& unknown = QStringLiteral("an unknown error"));
// A critical message from the UI toolkit itself ("qt").
void reportToolkitError(const QString& description);

// Errors known to be harmless, which both reports above drop without a log
// line or a journal entry: `isDropped` tells them by their text. Set once at
// start-up, before other threads report; empty drops nothing.
void setDroppedErrorTest(std::function<bool(const QString& text)> isDropped);

// Routes the toolkit's critical messages to reportToolkitError and makes an
// exception that would end the process leave its trace in the log and the
// journal first.
void installErrorHandlers();

}  // namespace vlx
