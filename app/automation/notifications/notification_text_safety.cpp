#include "app/automation/notifications/notification_text_safety.h"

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

}  // namespace vlx
