#pragma once

#include "app/db/sql_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringEncoder>
#include <QStringView>

#include <cstring>

namespace vlx {

// Values of a statement in the form SQLite binds them: every text encoded to
// UTF-8 once. They can be made on any thread, so that the thread that runs the
// statement only binds them; SQLite reads the texts from the values without
// copying them, so the values must outlive the statement's run. A first scan
// holds thousands of rows of them until they are written, so they take one
// allocation of the bytes they need: an 8-byte slot per value, a byte for
// each value's kind, then the texts.
class BoundValues {
public:
    enum class Kind : quint8 { Null, Integer, Real, Text };

    // Lays values out one after another in this thread's scratch, which holds
    // the most the texts' UTF-8 can take, so that the values made from them
    // keep only the bytes they use.
    class Writer {
    public:
        // Room for `mostValues` values: no more may be added.
        explicit Writer(std::size_t mostValues);
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        void addNull() { addSlot(Kind::Null, qint64{0}); }
        void addInteger(qint64 value) { addSlot(Kind::Integer, value); }
        void addReal(double value) { addSlot(Kind::Real, value); }
        void addText(QStringView text);
        void add(const SqlValue& value);

        BoundValues finish() const;

    private:
        template <class T>
        void addSlot(Kind kind, T value) {
            Q_ASSERT(count_ < textsOffset_ - kindsOffset_);
            std::memcpy(scratch_.data() + count_ * sizeof(qint64), &value, sizeof(T));
            scratch_.data()[kindsOffset_ + count_] = static_cast<char>(kind);
            ++count_;
        }

        QStringEncoder encoder_;
        QByteArray scratch_;
        std::size_t kindsOffset_;
        std::size_t textsOffset_;
        qsizetype textsEnd_;
        std::size_t count_ = 0;
    };

    BoundValues() = default;
    explicit BoundValues(const SqlParams& params);

    std::size_t size() const { return count_; }
    Kind kind(std::size_t index) const { return static_cast<Kind>(data_.constData()[kindsOffset() + index]); }
    qint64 integer(std::size_t index) const { return slot<qint64>(index); }
    double real(std::size_t index) const { return slot<double>(index); }
    // A text's UTF-8 bytes, never null: an empty text stays text.
    QByteArrayView text(std::size_t index) const {
        const auto place = slot<TextPlace>(index);
        return {data_.constData() + textsOffset() + place.offset, place.length};
    }

private:
    // Where a text lies among the texts.
    struct TextPlace {
        qint32 offset;
        qint32 length;
    };
    static_assert(sizeof(TextPlace) == sizeof(qint64));

    std::size_t kindsOffset() const { return count_ * sizeof(qint64); }
    std::size_t textsOffset() const { return count_ * (sizeof(qint64) + 1); }
    template <class T>
    T slot(std::size_t index) const {
        T value;
        std::memcpy(&value, data_.constData() + index * sizeof(qint64), sizeof(T));
        return value;
    }

    QByteArray data_;
    std::size_t count_ = 0;
};

}  // namespace vlx
