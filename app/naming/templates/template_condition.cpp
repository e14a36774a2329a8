/*
 * Picks one branch of an already expanded condition from the shape of its colon-split pieces,
 * trying the negated form first, then a comparison, then plain non-emptiness.
 */
#include "app/naming/templates/template_condition.h"

#include "app/naming/conditions.h"

#include <QStringList>

namespace vlx {

namespace {

QString joinedFrom(const QStringList& parts, qsizetype first) {
    // Puts back the colons that the split took out of the last branch: "not:x:A:b:c" gives "b:c".
    return first < parts.size() ? parts.mid(first).join(u':') : QString();
}

bool isComparison(const QString& word) {
    static const QStringList operators{
        QStringLiteral("eq"),       QStringLiteral("neq"),     QStringLiteral("contains"), QStringLiteral("startsWith"),
        QStringLiteral("endsWith"), QStringLiteral("matches"), QStringLiteral("gt"),       QStringLiteral("gte"),
        QStringLiteral("lt"),       QStringLiteral("lte")};
    return operators.contains(word);
}

}  // namespace

QString evaluateTemplateCondition(const QString& body) {
    const QStringList parts = body.split(u':');
    if (parts.size() < 3) return {};
    if (parts[0] == u"not") return parts[1].trimmed().isEmpty() ? parts[2] : joinedFrom(parts, 3);
    // With three pieces a comparison word is plain text, so "eq:a:b" falls through to the last
    // form and gives "a".
    if (isComparison(parts[0]) && parts.size() >= 4)
        return compareConditionValues(parts[0], parts[1], parts[2]) ? parts[3] : joinedFrom(parts, 4);
    return parts[0].trimmed().isEmpty() ? joinedFrom(parts, 2) : parts[1];
}

}  // namespace vlx
