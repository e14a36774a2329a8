#include "app/db/database_recovery.h"

#include <QDebug>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

DatabaseRecoveryService::Actions DatabaseRecoveryService::actionsFor(
    const PreflightContext& context, std::function<tl::expected<void, QString>()> continueStartup) {
    Actions actions;
    actions.preflight = [context] { return preflightDatabase(context); };
    actions.sideline = [context] { return sidelineDatabase(context.folders, *context.clock); };
    actions.keyStoreReadable = [context] {
        return readDatabaseKey(*context.keyStore, context.keyReading).state != StoredKeyState::Unreadable;
    };
    actions.continueStartup = std::move(continueStartup);
    return actions;
}

DatabaseRecoveryService::DatabaseRecoveryService(DatabaseStartupFailure failure, Actions actions, QObject* parent)
    : QObject(parent), initialFailure_(failure), currentFailure_(std::move(failure)), actions_(std::move(actions)) {}

QString DatabaseRecoveryService::details() const {
    return QStringLiteral("Details: ") + failureText(currentFailure_);
}

void DatabaseRecoveryService::tryAgain() {
    if (busy_) return;
    run([preflight = actions_.preflight] { return preflight(); },
        [](const DatabaseStartupFailure& failure) {
            return wordingFor(failure).keyProblem ? QStringLiteral("Still couldn't unlock the database.")
                                                  : QStringLiteral("Still couldn't open the database.");
        });
}

void DatabaseRecoveryService::startFresh() {
    if (busy_) return;
    const Actions actions = actions_;
    run(
        [actions]() -> tl::expected<void, DatabaseStartupFailure> {
            if (!actions.keyStoreReadable()) {
                return tl::make_unexpected(DatabaseStartupFailure(DbKeyUnavailable{QStringLiteral(
                    "The database key could not be read from secure storage, so starting fresh would replace a key "
                    "that may still be needed. Nothing was set aside.")}));
            }
            auto sidelined = actions.sideline();
            if (!sidelined) return tl::make_unexpected(DatabaseStartupFailure(sidelined.error()));
            if (auto checked = actions.preflight(); !checked) return checked;
            qInfo().noquote() << "[db-recovery] fresh start; old DB kept at"
                              << sidelined->value_or(QStringLiteral("(no file)"));
            return {};
        },
        [](const DatabaseStartupFailure&) { return QStringLiteral("Starting fresh failed — nothing was changed."); });
}

void DatabaseRecoveryService::run(Attempt attempt,
                                  std::function<QString(const DatabaseStartupFailure&)> failureMessage) {
    busy_ = true;
    message_.clear();
    Q_EMIT changed();
    auto fail = [this, failureMessage](const DatabaseStartupFailure& failure) {
        currentFailure_ = failure;
        busy_ = false;
        message_ = failureMessage(failure);
        Q_EMIT changed();
    };
    QtConcurrent::run(std::move(attempt))
        .then(this, [this, fail](const tl::expected<void, DatabaseStartupFailure>& done) {
            if (!done) {
                fail(done.error());
                return;
            }
            if (auto continued = actions_.continueStartup(); !continued) {
                fail(DatabaseStartupFailure(continued.error()));
                return;
            }
            busy_ = false;
            Q_EMIT changed();
            Q_EMIT succeeded();
        });
}

}  // namespace vlx
