#pragma once

#include <QObject>
#include <QSet>

namespace vlx {

// The entries selected on the Track Record screen. It lives outside the
// screen (the shell keeps one per window), so that a selection survives
// while the screen is rebuilt, and it changes only by being replaced whole.
class TrackRecordSelection : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const QSet<qint64>& ids() const { return ids_; }
    bool isEmpty() const { return ids_.isEmpty(); }

    // Takes `ids` as the selection; says `changed` only when it differs.
    void replace(QSet<qint64> ids);
    void clear() { replace({}); }

Q_SIGNALS:
    void changed();

private:
    QSet<qint64> ids_;
};

}  // namespace vlx
