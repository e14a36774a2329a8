/*
 * Turns condition operators and file filters into yes-or-no answers for the rename rules. The
 * ordering operators compare numbers read loosely from both texts, while the others work on the
 * text itself, with patterns going through compileUserRegex.
 */
#include "app/naming/conditions.h"

#include "app/naming/user_regex.h"

#include <QRegularExpression>

namespace vlx {

namespace {

std::optional<double> readDecimal(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

std::optional<double> parseLooseNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (auto whole = readDecimal(trimmed))
        return whole;
    // No later run is tried: "Vol. 5" gives none because its first run is the lone dot. Exponents
    // count only when the whole text is a number, so "1e3" gives 1000 but "1e3x" gives 1.
    static const QRegularExpression firstRun(QStringLiteral("-?[0-9.]+"));
    const auto run = firstRun.match(trimmed);
    if (!run.hasMatch())
        return std::nullopt;
    return readDecimal(run.captured());
}

bool compareConditionValues(const QString& op, const QString& left, const QString& right) {
    if (op == u"eq")
        return left == right;
    if (op == u"neq")
        return left != right;
    if (op == u"contains")
        return left.toLower().contains(right.toLower());
    if (op == u"startsWith")
        return left.toLower().startsWith(right.toLower());
    if (op == u"endsWith")
        return left.toLower().endsWith(right.toLower());
    if (op == u"matches")  // An empty pattern matches every text.
        return right.isEmpty() || compileUserRegex(right, false).matchesAnywhere(left);
    if (op == u"gt" || op == u"gte" || op == u"lt" || op == u"lte") {
        const auto a = parseLooseNumber(left);
        const auto b = parseLooseNumber(right);
        // With a number missing all four orderings are false, so a failed "gt" does not imply
        // "lte".
        if (!a || !b)
            return false;
        if (op == u"gt")
            return *a > *b;
        if (op == u"gte")
            return *a >= *b;
        if (op == u"lt")
            return *a < *b;
        return *a <= *b;
    }
    return !left.isEmpty();
}

bool fileFilterAllows(const QString& filter, const QString& fileName) {
    if (filter.isEmpty())
        return true;
    return compileUserRegex(filter, false).matchesAnywhere(fileName.left(kMaxRegexSubjectLength));
}

}  // namespace vlx
