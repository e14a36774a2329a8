#include "app/core/error_handlers.h"

#include "app/core/error_journal.h"
#include "app/core/log.h"

#include <QDebug>

#include <exception>

namespace vlx {

void reportUncaughtError(const QString& text) {
    qCritical().noquote() << "=== Uncaught async error ===";
    qCritical().noquote() << text;
    recordError(text, QStringLiteral("async"));
}

void reportToolkitError(const QString& description) {
    qCritical().noquote() << "=== Qt error ===";
    qCritical().noquote() << description;
    recordError(description, QStringLiteral("qt"));
}

void installErrorHandlers() {
    log::setToolkitErrorHandler(&reportToolkitError);
    std::set_terminate([] {
        QString text = QStringLiteral("the program stopped on an unexpected error");
        if (const std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& error) {
                text = QString::fromUtf8(error.what());
            } catch (...) {
            }
        }
        reportUncaughtError(text);
        std::abort();
    });
}

}  // namespace vlx
