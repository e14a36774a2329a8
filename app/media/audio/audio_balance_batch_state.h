#pragma once

#include "app/media/audio/audio_balance_report.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

struct AudioBalanceReport;

enum class AudioBalanceBatchStatus { idle, running, completed, cancelled };

struct AudioBalanceFailure {
    QString audioPath;
    QString reason;
    friend bool operator==(const AudioBalanceFailure&, const AudioBalanceFailure&) = default;
};

// What a measurement run has come to; each change makes a new one.
struct AudioBalanceBatchState {
    static constexpr int kListedFailures = 20;

    AudioBalanceBatchStatus status = AudioBalanceBatchStatus::idle;
    int done = 0;
    int total = 0;
    int flagged = 0;
    int failed = 0;
    std::vector<AudioBalanceFailure> failures;  // the first twenty
    std::optional<QString> currentPath;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> finishedAt;

    // A file measured (with its grade) or not (with the reason).
    void countMeasured(AudioBalanceSeverity severity);
    void countFailed(const QString& path, const QString& reason);
    // The run was big enough and failed often enough to look at the library.
    bool hadManyFailures() const { return done >= 20 && failed * 2 >= done; }

    friend bool operator==(const AudioBalanceBatchState&, const AudioBalanceBatchState&) = default;
};

// The file facts a selection compares with a stored report.
using AudioFactsReader = std::function<std::optional<std::pair<qint64, qint64>>(const QString& path)>;

// Which candidates a run measures, in their order: a file without a readable
// report over a current window, or whose size or modification time differs
// from what its report recorded, or that cannot be looked at.
QStringList selectAudioBalanceFiles(const QStringList& candidates, const QHash<QString, AudioBalanceReport>& reports,
                                    const AudioFactsReader& factsOf);

// The worker count that measured fastest; the earlier one on a tie.
int fastestWorkerCount(const std::vector<std::pair<int, double>>& msPerFileByWorkers);

}  // namespace vlx
