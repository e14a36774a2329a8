#include "app/rename/assist/engine/literal_text.h"

namespace vlx {

QString escapeRegexLiteral(const QString& text) {
    static const QString kMeaningful = QStringLiteral("\\^$.|?*+()[]{}");
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (kMeaningful.contains(c)) escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

bool holdsTemplateBrace(const QString& text) {
    return text.contains(u'{') || text.contains(u'}');
}

}  // namespace vlx
