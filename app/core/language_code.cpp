#include "app/core/language_code.h"

#include <QRegularExpression>

namespace vlx {

bool isPlainLanguageCode(const QString& code) {
    static const QRegularExpression pattern(QStringLiteral("^[a-z]{2,3}(-[a-z0-9]{2,8})*$"));
    return pattern.match(code).hasMatch();
}

}  // namespace vlx
