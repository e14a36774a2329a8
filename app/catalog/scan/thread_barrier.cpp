/*
 * Runs a callable behind a catch-all and turns an escaping exception into a returned pointer.
 * Reporting has its own inner try, because a second exception leaving this noexcept function would
 * terminate the process.
 */
#include "app/catalog/scan/thread_barrier.h"

#include "app/core/error_handlers.h"
#include "app/core/error_journal.h"

#include <QDebug>

namespace vlx {

std::exception_ptr runBehindBarrier(const QString& where, const std::function<void()>& body) noexcept {
    try {
        body();
        return nullptr;
    } catch (...) {
        // Taken before reporting, so the caller gets the body's exception even when reporting
        // throws.
        const std::exception_ptr failure = std::current_exception();
        try {
            const QString text = exceptionText(failure);
            qWarning().noquote() << QStringLiteral("%1 stopped on an error — %2").arg(where, text);
            recordError(text, QStringLiteral("scan"), {}, {}, where);
        } catch (...) {
            // Reporting must not raise a second failure from the barrier.
        }
        return failure;
    }
}

}  // namespace vlx
