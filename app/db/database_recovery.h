#pragma once

#include "app/db/database_preflight.h"
#include "app/db/database_startup_failure.h"

#include <QObject>
#include <QString>

#include "app/base/result.h"

#include <functional>
#include <optional>

namespace vlx {

// What the recovery window does when start-up could not open the database:
// it keeps the failure it was opened with, the latest failure, a busy flag and
// a message, and offers "Try again" and "Start fresh". Neither deletes data.
class DatabaseRecoveryService final : public QObject {
    Q_OBJECT

public:
    using ContinueStartup = std::function<Result<void>(const CheckedDatabase&)>;
    // The steps it runs. The first three run on a worker thread (they may
    // wait for the secure store) and hold what they use themselves, so an
    // attempt still running when the window goes finds it all there;
    // continueStartup runs on the UI thread.
    struct Actions {
        std::function<Result<CheckedDatabase, DatabaseStartupFailure>()> preflight;
        std::function<Result<std::optional<QString>>()> sideline;
        // Whether the secure store can be read (an absent key counts as
        // readable). A fresh start would otherwise replace a key it merely
        // could not read.
        std::function<bool()> keyStoreReadable;
        ContinueStartup continueStartup;
    };
    // The real steps over the pre-flight's folders, key store, clock and lock.
    static Actions actionsFor(const PreflightContext& context, ContinueStartup continueStartup);

    DatabaseRecoveryService(DatabaseStartupFailure failure, Actions actions, QObject* parent = nullptr);

    // Title and body describe the failure the window was opened with; once a
    // fresh start has set the database file aside, the body says where it is.
    FailureWording wording() const;
    // "Details: " and the latest failure's text form.
    QString details() const;
    QString message() const { return message_; }
    bool busy() const { return busy_; }

    // Runs the pre-flight again and, when it passes, continues start-up.
    void tryAgain();
    // Sets the database file aside and starts with an empty library. The
    // caller has asked the user for confirmation. When a later step fails,
    // the message says where the old file was kept.
    void startFresh();

Q_SIGNALS:
    void changed();
    // Start-up continued; the window's work is done.
    void succeeded();

private:
    using Attempt = std::function<Result<CheckedDatabase, DatabaseStartupFailure>()>;
    void run(Attempt attempt, std::function<QString(const DatabaseStartupFailure&)> failureMessage);

    const DatabaseStartupFailure initialFailure_;
    DatabaseStartupFailure currentFailure_;
    Actions actions_;
    QString message_;
    std::optional<QString> setAside_;
    bool busy_ = false;
};

}  // namespace vlx
