#pragma once

#include "app/db/sql_value.h"

#include <QByteArray>

#include <vector>

namespace vlx {

// Values of a statement in the form SQLite binds them: every text encoded to
// UTF-8 once, all of them into one buffer. They can be made on any thread, so
// that the thread that runs the statement only binds them; SQLite reads the
// texts from the buffer without copying them, so the values must outlive the
// statement's run.
class BoundValues {
public:
    struct Value {
        enum class Kind : quint8 { Null, Integer, Real, Text };
        Kind kind = Kind::Null;
        union {
            qint64 integer = 0;
            double real;
            struct {
                qint32 offset;
                qint32 length;
            } text;
        };
    };

    BoundValues() = default;
    explicit BoundValues(const SqlParams& params);

    const std::vector<Value>& values() const { return values_; }
    const char* textOf(const Value& value) const { return texts_.constData() + value.text.offset; }

private:
    QByteArray texts_;
    std::vector<Value> values_;
};

}  // namespace vlx
