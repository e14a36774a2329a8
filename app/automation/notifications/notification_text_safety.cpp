#include "app/automation/notifications/notification_text_safety.h"

#include <QRegularExpression>

namespace vlx {

bool holdsLineBreakingCharacter(QStringView text) {
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\0') return true;
    }
    return false;
}

bool isSafeMailAddressText(QStringView text) {
    return !holdsLineBreakingCharacter(text) && !text.contains(u'<') && !text.contains(u'>');
}

bool isValidAuthHeaderName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9-]{1,64}\\z"));
    return pattern.match(name).hasMatch();
}

}  // namespace vlx
