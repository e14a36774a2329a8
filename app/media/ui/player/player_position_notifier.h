#pragma once

#include <QObject>

namespace vlx {

// Carries the one-source position, in whole milliseconds, to the transport
// row without rebuilding the rest of the surface.
class PlayerPositionNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    qint64 value() const { return value_; }
    void setValue(qint64 value) {
        if (disposed_ || value == value_) return;
        value_ = value;
        Q_EMIT changed(value);
    }
    void dispose() { disposed_ = true; }

Q_SIGNALS:
    void changed(qint64 value);

private:
    qint64 value_ = 0;
    bool disposed_ = false;
};

}  // namespace vlx
