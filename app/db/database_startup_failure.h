#pragma once

#include "app/db/database_key.h"

#include <QString>

#include <variant>

namespace vlx {

// The failure of a step of the pre-flight: the test open ("open-failed"), the
// conversion of a plaintext file ("migration-failed"), or a file written by a
// newer version ("newer-schema").
struct DbPreflightFailure {
    QString kind;
    QString message;
    QString cause;

    static inline const QString kOpenFailed = QStringLiteral("open-failed");
    static inline const QString kMigrationFailed = QStringLiteral("migration-failed");
    static inline const QString kNewerSchema = QStringLiteral("newer-schema");

    QString text() const { return QStringLiteral("DbPreflightFailure(%1): %2 — %3").arg(kind, message, cause); }
};

// Whatever stopped the database at start-up: a key that could not be loaded,
// a pre-flight failure, or any other error (held as its sentence).
using DatabaseStartupFailure = std::variant<DbKeyUnavailable, DbPreflightFailure, QString>;

QString failureText(const DatabaseStartupFailure& failure);

// How the recovery window words a failure.
struct FailureWording {
    QString title;
    QString body;
    bool keyProblem = false;
};
FailureWording wordingFor(const DatabaseStartupFailure& failure);

}  // namespace vlx
