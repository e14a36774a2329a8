#pragma once

#include <QString>

namespace vlx {

// A count with its noun for a sentence: "1 file", "0 files", "3 new items".
// The noun takes a plain "s" for any count but 1, so it suits the nouns the
// screens count; irregular plurals word their sentences themselves.
inline QString countedNoun(qint64 count, const QString& noun) {
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace vlx
