#include "app/safety/lock/wrong_attempt_counters.h"

#include "app/core/clock.h"
#include "app/safety/lock/lockout_rules.h"

#include <QDebug>

#include <algorithm>

namespace vlx {

namespace {

const QString kInARow = QStringLiteral("pin_lock_failures");
const QString kTotal = QStringLiteral("pin_total_failures");
const QString kBatches = QStringLiteral("pin_lock_cooldown_batches");
const QString kLockoutEnd = QStringLiteral("pin_lock_cooldown_end_ms");
const QString kBase = QStringLiteral("pin_lockout_base_seconds");
const QString kEraseAfter = QStringLiteral("pin_erase_after");

LockSettingResult storeFailure(const SecureStoreError& error) {
    return tl::make_unexpected(std::variant<InvalidLockSetting, SecureStoreError>(error));
}

LockSettingResult invalid(const QString& argument, const QString& message) {
    return tl::make_unexpected(
        std::variant<InvalidLockSetting, SecureStoreError>(InvalidLockSetting{argument, message}));
}

// A count below zero can only be an edited store; read as 0 it cannot buy
// extra guesses before a lockout or the erase.
SecretResult<qint64> readCount(const LockSecrets& secrets, const QString& key) {
    return secrets.readNumber(key, 0).map([](qint64 count) { return std::max<qint64>(count, 0); });
}

}  // namespace

WrongAttemptCounters::WrongAttemptCounters(LockSecrets secrets, const Clock& clock, EraseAction erase)
    : secrets_(secrets), clock_(clock), erase_(std::move(erase)) {}

qint64 WrongAttemptCounters::nowMs() const {
    return clock_.now().toMSecsSinceEpoch();
}

SecretResult<void> WrongAttemptCounters::recordWrongAttempt() {
    const auto eraseDue = countWrongAttempt();
    if (!eraseDue) return tl::make_unexpected(eraseDue.error());
    if (*eraseDue) runErase();
    return {};
}

SecretResult<bool> WrongAttemptCounters::countWrongAttempt() {
    std::lock_guard lock(countMutex_);
    const auto total = readCount(secrets_, kTotal);
    if (!total) return tl::make_unexpected(total.error());
    if (auto stored = secrets_.writeNumber(kTotal, *total + 1); !stored) return tl::make_unexpected(stored.error());

    const auto inARow = readCount(secrets_, kInARow);
    if (!inARow) return tl::make_unexpected(inARow.error());
    if (*inARow + 1 < kWrongEntriesPerLockout) {
        if (auto stored = secrets_.writeNumber(kInARow, *inARow + 1); !stored) {
            return tl::make_unexpected(stored.error());
        }
    } else if (auto started = startLockout(); !started) {
        return tl::make_unexpected(started.error());
    }
    return eraseLimitReached();
}

void WrongAttemptCounters::runErase() {
    qWarning().noquote() << "PinService: wrong attempts reached the erase limit";
    if (erase_) erase_();
}

SecretResult<void> WrongAttemptCounters::startLockout() {
    const auto stored = readCount(secrets_, kBatches);
    const qint64 batches = stored ? *stored + 1 : 1;
    // A batch count that cannot be stored must not stop the lockout itself.
    if (auto written = secrets_.writeNumber(kBatches, batches); !written) {
        qWarning().noquote() << "PinService: could not store the lockout count:" << written.error().message;
    }
    const auto base = lockoutBaseSeconds();
    if (!base) return tl::make_unexpected(base.error());
    const qint64 length = lockoutLengthSeconds(*base, batches);
    if (auto written = secrets_.writeNumber(kLockoutEnd, nowMs() + length * 1000); !written) return written;
    return secrets_.writeNumber(kInARow, 0);
}

SecretResult<void> WrongAttemptCounters::clearAttemptCounters() {
    std::lock_guard lock(countMutex_);
    for (const QString& key : {kInARow, kBatches, kLockoutEnd, kTotal}) {
        if (auto removed = secrets_.remove(key); !removed) return removed;
    }
    return {};
}

SecretResult<qint64> WrongAttemptCounters::wrongAttemptsInARow() const {
    return readCount(secrets_, kInARow);
}

SecretResult<qint64> WrongAttemptCounters::totalWrongAttempts() const {
    return readCount(secrets_, kTotal);
}

SecretResult<int> WrongAttemptCounters::lockoutBaseSeconds() const {
    return secrets_.readNumber(kBase, kDefaultLockoutBaseSeconds).map(lockoutBaseFrom);
}

LockSettingResult WrongAttemptCounters::setLockoutBaseSeconds(qint64 seconds) {
    if (!isLockoutChoice(seconds)) return invalid(QStringLiteral("seconds"), QStringLiteral("not a lockout choice"));
    if (auto written = secrets_.writeNumber(kBase, seconds); !written) return storeFailure(written.error());
    return {};
}

SecretResult<std::optional<int>> WrongAttemptCounters::eraseAfterAttempts() const {
    const auto text = secrets_.read(kEraseAfter);
    if (!text) return tl::make_unexpected(text.error());
    if (!text->has_value()) return std::optional<int>();
    bool ok = false;
    const qint64 value = (*text)->trimmed().toLongLong(&ok);
    return eraseLimitFrom(ok ? std::optional<qint64>(value) : std::nullopt);
}

LockSettingResult WrongAttemptCounters::setEraseAfterAttempts(std::optional<qint64> attempts) {
    if (!attempts) {
        if (auto removed = secrets_.remove(kEraseAfter); !removed) return storeFailure(removed.error());
        return {};
    }
    if (!isEraseLimit(*attempts)) return invalid(QStringLiteral("attempts"), QStringLiteral("not 5-20"));
    if (auto written = secrets_.writeNumber(kEraseAfter, *attempts); !written) return storeFailure(written.error());
    return {};
}

SecretResult<int> WrongAttemptCounters::lockoutRemainingSeconds() const {
    std::lock_guard lock(countMutex_);
    const auto end = secrets_.readNumber(kLockoutEnd, 0);
    if (!end) return tl::make_unexpected(end.error());
    const auto base = lockoutBaseSeconds();
    if (!base) return tl::make_unexpected(base.error());
    const qint64 now = nowMs();
    const int left = lockoutSecondsLeft(*end, now, *base);
    // An end further ahead than any lockout lasts is left by a clock set
    // back. Moving it to the longest lockout from now lets it run out; the
    // stored end alone would keep the user out for as long as the jump.
    const qint64 longestEnd = now + static_cast<qint64>(lockoutCapSeconds(*base)) * 1000;
    if (*end > longestEnd) {
        qWarning().noquote() << QStringLiteral(
                                    "PinService: the lockout ended later than any lockout can (the clock "
                                    "was set back); it now ends in %1 seconds")
                                    .arg(left);
        if (auto moved = secrets_.writeNumber(kLockoutEnd, longestEnd); !moved) {
            qWarning().noquote() << "PinService: could not move the lockout end:" << moved.error().message;
        }
    }
    return left;
}

SecretResult<bool> WrongAttemptCounters::isLockedOut() const {
    return lockoutRemainingSeconds().map([](int seconds) { return seconds > 0; });
}

SecretResult<std::optional<int>> WrongAttemptCounters::attemptsBeforeErase() const {
    const auto limit = eraseAfterAttempts();
    if (!limit) return tl::make_unexpected(limit.error());
    if (!*limit) return std::optional<int>();
    const auto total = totalWrongAttempts();
    if (!total) return tl::make_unexpected(total.error());
    return vlx::attemptsBeforeErase(*limit, *total);
}

SecretResult<bool> WrongAttemptCounters::eraseLimitReached() const {
    return attemptsBeforeErase().map([](std::optional<int> left) { return left == 0; });
}

SecretResult<std::optional<QString>> WrongAttemptCounters::eraseWarningText() const {
    const auto limit = eraseAfterAttempts();
    if (!limit) return tl::make_unexpected(limit.error());
    const auto total = totalWrongAttempts();
    if (!total) return tl::make_unexpected(total.error());
    return vlx::eraseWarningText(*limit, *total);
}

}  // namespace vlx
