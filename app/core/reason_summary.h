#pragma once

#include <QString>
#include <QStringList>

namespace vlx {

// One line summing reasons up, the most frequent first (ties in order of
// first appearance), at most three, a repeated one as "<count> × <reason>",
// joined by " · "; an empty reason reads as `fallback`. Empty for no reasons.
QString summarizeReasons(const QStringList& reasons, const QString& fallback = QStringLiteral("no reason given"));

}  // namespace vlx
