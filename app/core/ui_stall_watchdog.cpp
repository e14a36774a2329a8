#include "app/core/ui_stall_watchdog.h"

#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/file_io.h"
#include "app/core/untrusted_json.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <nlohmann/json.hpp>

namespace vlx {

using namespace Qt::Literals::StringLiterals;

namespace {

using nlohmann::ordered_json;

QString isoLocal(const QDateTime& at) {
    return at.toLocalTime().toString(Qt::ISODateWithMs);
}

ordered_json labelArray(const QStringList& labels) {
    ordered_json array = ordered_json::array();
    for (const QString& label : labels) array.push_back(label.toStdString());
    return array;
}

QByteArray stallLine(const UiStallRecord& record) {
    const ordered_json line = {
        {"at", isoLocal(record.at).toStdString()},
        {"blocked_ms", std::chrono::duration_cast<std::chrono::milliseconds>(record.blocked).count()},
        {"running", labelArray(record.running)},
        {"waiting", labelArray(record.waiting)},
    };
    return QByteArray::fromStdString(line.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

QString stallSummary(const UiStallRecord& record) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(record.blocked).count();
    const auto tenths = (ms + 50) / 100;
    QString summary = isoLocal(record.at) + u"  froze "_s + QString::number(tenths / 10) + u'.' +
                      QString::number(tenths % 10) + u"s  "_s;
    summary += record.running.isEmpty() ? u"nothing on the work gate"_s : record.running.join(u", "_s);
    if (!record.waiting.isEmpty()) summary += u" · waiting: "_s + record.waiting.join(u", "_s);
    return summary;
}

// Rewrites the stall file in place with its old lines and `added`, keeping the newest lines.
Result<void> appendStallLines(const QString& path, const QByteArrayList& added) {
    QByteArrayList lines;
    if (QFileInfo::exists(path)) {
        auto existing = readWholeFile(path);
        if (!existing) return tl::make_unexpected(existing.error());
        for (const QByteArray& line : existing->split('\n')) {
            if (!line.trimmed().isEmpty()) lines << line;
        }
    }
    lines << added;
    if (lines.size() > UiStallWatchdog::kMaxStallLines)
        lines = lines.mid(lines.size() - UiStallWatchdog::kMaxStallLines);
    QByteArray content;
    for (const QByteArray& line : std::as_const(lines)) content += line + '\n';
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return tl::make_unexpected(file.errorString());
    if (file.write(content) != content.size() || !file.flush()) return tl::make_unexpected(file.errorString());
    return {};
}

}  // namespace

UiStallWatchdog::UiStallWatchdog(QString stallFilePath, const Clock& clock, const BackgroundWorkGate& gate,
                                 QObject* parent)
    : QObject(parent), stallFilePath_(std::move(stallFilePath)), clock_(clock), gate_(gate) {
    writer_.setMaxThreadCount(1);
}

UiStallWatchdog::~UiStallWatchdog() {
    writer_.waitForDone();
}

void UiStallWatchdog::startStallWatchdog() {
    if (timer_ != nullptr) return;
    expected_ = clock_.steadyNow() + kHeartbeatInterval;
    timer_ = new QTimer(this);
    timer_->setInterval(kHeartbeatInterval);
    connect(timer_, &QTimer::timeout, this, &UiStallWatchdog::heartbeat);
    timer_->start();
}

void UiStallWatchdog::heartbeat() {
    const auto now = clock_.steadyNow();
    const auto expected = expected_.value_or(now);
    expected_ = now + kHeartbeatInterval;
    const auto late = now - expected;
    if (late < kShortestStall || late > kLongestStall) return;

    const UiStallRecord record{clock_.now(), std::chrono::duration_cast<std::chrono::microseconds>(late),
                               gate_.runningJobLabels(), gate_.waitingJobLabels()};
    qInfo().noquote() << u"[UiStallWatchdog] "_s + stallSummary(record);
    {
        std::lock_guard lock(pendingMutex_);
        pendingLines_ << stallLine(record);
        if (writing_) return;  // the write in progress picks the new line up
        writing_ = true;
    }
    writer_.start([this] { writePendingRecords(); });
}

void UiStallWatchdog::writePendingRecords() {
    for (;;) {
        QByteArrayList lines;
        {
            std::lock_guard lock(pendingMutex_);
            if (pendingLines_.isEmpty()) {
                writing_ = false;
                return;
            }
            lines.swap(pendingLines_);
        }
        const auto written = appendStallLines(stallFilePath_, lines);
        if (!written) qWarning().noquote() << u"[UiStallWatchdog] could not write the log: "_s + written.error();
    }
}

bool UiStallWatchdog::waitForPendingWrites(std::chrono::milliseconds limit) {
    return writer_.waitForDone(static_cast<int>(limit.count()));
}

std::vector<nlohmann::ordered_json> readStallLog(const QString& stallFilePath) {
    std::vector<ordered_json> records;
    if (!QFileInfo::exists(stallFilePath)) return records;
    const auto content = readWholeFile(stallFilePath);
    if (!content) {
        qWarning().noquote() << u"[UiStallWatchdog] could not read the log: "_s + content.error();
        return records;
    }
    for (const QByteArray& line : content->split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty()) continue;
        ordered_json parsed = parseUntrustedJson<ordered_json>(trimmed);
        if (!parsed.is_discarded() && parsed.is_object()) records.push_back(std::move(parsed));
    }
    return records;
}

}  // namespace vlx
