#pragma once

#include "app/db/tables/audio_balance_reports.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;

// One of the two live lists of graded reports: the flagged files (severity
// "mild", "strong" or "severe", not ignored) or the ignored ones. It reads the
// rows again whenever the table changes; reads run on the database worker and
// `changed` comes on this object's thread.
class AudioBalanceReportList : public QObject {
    Q_OBJECT

public:
    enum class Kind { flagged, ignored };

    AudioBalanceReportList(std::shared_ptr<LibraryDatabase> database, Kind kind, QObject* parent = nullptr);

    bool loaded() const { return loaded_; }
    // Set when the last read failed.
    std::optional<QString> error() const { return error_; }
    const std::vector<AudioBalanceReport>& rows() const { return rows_; }
    // The number of rows while they are known; 0 while loading or after a failure.
    int count() const { return loaded_ && !error_ ? static_cast<int>(rows_.size()) : 0; }

Q_SIGNALS:
    void changed();

private:
    void refresh();

    std::shared_ptr<LibraryDatabase> database_;
    Kind kind_;
    bool loaded_ = false;
    std::optional<QString> error_;
    std::vector<AudioBalanceReport> rows_;
};

// Ignores files (true) or brings them back (false); yields the rows changed,
// or the error's sentence. An empty list changes nothing.
QFuture<std::optional<QString>> setAudioBalanceIgnored(LibraryDatabase& database, const QStringList& paths,
                                                       bool ignored);

// The notice after ignoring or bringing back `count` files.
struct AudioBalanceIgnoreNotice {
    QString title;
    QString text;
    bool success = false;
    bool offersUndo = false;
};
AudioBalanceIgnoreNotice audioBalanceIgnoreNotice(bool ignored, int count, const std::optional<QString>& error);

}  // namespace vlx
