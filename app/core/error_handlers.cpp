/*
 * Brings toolkit messages and exceptions that reach std::terminate to the log and the journal.
 * Each report asks the dropped-error test first, then logs a banner with the text, then records it
 * under its source. The test is read without a lock, so setting it while another thread reports
 * would be a data race.
 */
#include "app/core/error_handlers.h"

#include "app/core/error_journal.h"
#include "app/core/log.h"

#include <QDebug>

#include <exception>

namespace vlx {
namespace {

std::function<bool(const QString&)>& droppedErrorTest() {
    static std::function<bool(const QString&)> test;
    return test;
}

bool dropped(const QString& text) {
    const auto& test = droppedErrorTest();
    // Calling an empty std::function would throw, so an unset test drops nothing.
    return test && test(text);
}

}  // namespace

void setDroppedErrorTest(std::function<bool(const QString& text)> isDropped) {
    droppedErrorTest() = std::move(isDropped);
}

void reportUncaughtError(const QString& text) {
    if (dropped(text)) return;
    qCritical().noquote() << "=== Uncaught async error ===";
    qCritical().noquote() << text;
    recordError(text, QStringLiteral("async"));
}

void reportToolkitError(const QString& description) {
    if (dropped(description)) return;
    qCritical().noquote() << "=== Qt error ===";
    qCritical().noquote() << description;
    recordError(description, QStringLiteral("qt"));
}

QString exceptionText(const std::exception_ptr& error, const QString& unknown) {
    try {
        // Rethrowing gives access to the exception's type; the pointer must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return QString::fromUtf8(thrown.what());
    } catch (...) {
        return unknown;
    }
}

void installErrorHandlers() {
    // Static, so the registration outlives this call and a second call adds no other.
    static const log::ObserverRegistration toolkitErrors([](const log::Line& line) {
        if (log::isToolkitError(line)) reportToolkitError(line.text);
    });
    std::set_terminate([] {
        const QString unexpected = QStringLiteral("the program stopped on an unexpected error");
        // Null when terminate was called with no exception in flight.
        const std::exception_ptr current = std::current_exception();
        reportUncaughtError(current ? exceptionText(current, unexpected) : unexpected);
        std::abort();
    });
}

}  // namespace vlx
