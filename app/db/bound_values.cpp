#include "app/db/bound_values.h"

#include <QStringEncoder>

namespace vlx {

BoundValues::BoundValues(const SqlParams& params) {
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    qsizetype room = 0;
    for (const SqlValue& value : params) {
        if (const auto* text = std::get_if<QString>(&value)) room += encoder.requiredSpace(text->size());
    }
    // Sized once: one allocation for every text, whatever their number.
    texts_ = QByteArray(room, Qt::Uninitialized);
    char* const start = texts_.data();
    char* end = start;
    values_.reserve(params.size());
    for (const SqlValue& param : params) {
        Value value;
        if (const auto* integer = std::get_if<qint64>(&param)) {
            value.kind = Value::Kind::Integer;
            value.integer = *integer;
        } else if (const auto* real = std::get_if<double>(&param)) {
            value.kind = Value::Kind::Real;
            value.real = *real;
        } else if (const auto* text = std::get_if<QString>(&param)) {
            char* const textStart = end;
            end = encoder.appendToBuffer(textStart, *text);
            value.kind = Value::Kind::Text;
            value.text = {static_cast<qint32>(textStart - start), static_cast<qint32>(end - textStart)};
        }
        values_.push_back(value);
    }
}

}  // namespace vlx
