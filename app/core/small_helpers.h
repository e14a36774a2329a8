#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

class Clock;

// Small pure helpers that single features own but that need nothing of their
// subsystem. Random parts draw from the process-wide generator.

// An operation id: the time in microseconds since the epoch in base 36, "-",
// and a random number from 0 to 1048575 in base 36 (lower case).
QString operationIdFrom(qint64 microsecondsSinceEpoch, quint32 random);
QString newOperationId();

// A positive delay moved by up to 10 % either way (r uniform in [0, 1)),
// rounded to a whole number; a delay of 0 or less is kept.
qint64 jitteredDelay(qint64 delay, double r);
qint64 jitteredDelay(qint64 delay);

// The text in code page 1252, or nothing when a character has no byte there.
std::optional<QByteArray> encodeWindows1252(const QString& text);

// A value written between NFO (XML) tags: characters XML forbids removed,
// then & < > " ' escaped.
QString escapeNfoText(const QString& value);

// An identifier from the service-status document: cut to 256, reduced to
// A-Z a-z 0-9 . _ -, cut to 64; nothing when that leaves nothing.
std::optional<QString> cleanServiceStatusId(const QString& raw);

// Remembers one more dismissed id: added once, the last 20 kept.
QStringList appendDismissedId(QStringList ids, const QString& id);

// An error text from after its first ": ", or the whole text without one.
QString errorTextAfterFirstSeparator(const QString& text);

// Every CSV export starts with the byte-order mark.
QByteArray withCsvByteOrderMark(const QByteArray& csv);

// The moment the pending queue last became non-empty: taken when the count
// reaches 1 or more, kept while it stays there, dropped when it falls to 0.
class PendingSinceClock {
public:
    explicit PendingSinceClock(const Clock& clock) : clock_(clock) {}
    void update(qint64 pendingCount);
    // A new pass over a queue that stays non-empty starts now.
    void restart();
    std::optional<QDateTime> since() const { return since_; }

private:
    const Clock& clock_;
    std::optional<QDateTime> since_;
};

}  // namespace vlx
