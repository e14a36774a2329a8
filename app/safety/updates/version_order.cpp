/*
 * Orders version texts that may not be well formed. A text is reduced to a list of numbers,
 * compared position by position, and only a tie between plainly written versions goes on to the
 * pre-release part. The block test is built on that order: two versions count as the same when
 * neither is newer. The functions keep no state that affects a result, and malformed text gives an
 * answer instead of an error.
 */
#include "app/safety/updates/version_order.h"

#include "app/core/ascii_digits.h"

#include <QList>
#include <QRegularExpression>

namespace vlx::updates {

namespace {

QString numericCore(const QString& version) {
    const QString trimmed = version.trimmed();
    const qsizetype cut = trimmed.indexOf(QRegularExpression(QStringLiteral("[+-]")));
    return cut < 0 ? trimmed : trimmed.left(cut);
}

// Digits are gathered from the whole piece, so "v7.x" gives 7 and 0, and "1a2" gives 12. A piece
// without digits, or with a number too large for qint64, fails to convert and counts as 0. An
// empty version gives a single 0.
QList<qint64> numericParts(const QString& version) {
    QList<qint64> parts;
    for (const QString& piece : numericCore(version).split(u'.')) {
        QString digits;
        for (const QChar c : piece) {
            if (isAsciiDigit(c)) digits.append(c);
        }
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok);
        parts.append(ok ? value : 0);
    }
    return parts;
}

// -1, 0, 1 by numeric parts, a missing position counting as 0.
int compareNumeric(const QString& a, const QString& b) {
    const QList<qint64> left = numericParts(a);
    const QList<qint64> right = numericParts(b);
    const qsizetype length = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < length; ++i) {
        const qint64 x = i < left.size() ? left[i] : 0;
        const qint64 y = i < right.size() ? right[i] : 0;
        // The first difference decides, as numbers and not as text: 1.10 is above 1.9 because 10 >
        // 9.
        if (x != y) return x > y ? 1 : -1;
    }
    return 0;
}

// Stricter than numericParts: "v1.2" yields numbers there but is not plain here.
bool hasPlainCore(const QString& version) {
    static const QRegularExpression plain(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    return plain.match(numericCore(version)).hasMatch();
}

QString prerelease(const QString& version) {
    QString text = version.trimmed();
    // The build metadata is cut first, so a dash inside it is not mistaken for a pre-release:
    // "6.1+build-5" has none. Later dashes stay in the text, so "1.0-rc-1" gives "rc-1".
    if (const qsizetype plus = text.indexOf(u'+'); plus >= 0) text.truncate(plus);
    const qsizetype dash = text.indexOf(u'-');
    return dash < 0 ? QString() : text.mid(dash + 1);
}

// Digits too large for qint64 also give nothing, so comparePrerelease treats them as a word.
std::optional<qint64> wholeNumber(const QString& text) {
    if (!isAsciiDigits(text)) return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

}  // namespace

// The equality test comes first, so past it at most one side can be empty. For "rc.2" and "rc.10"
// the words tie, then 2 < 10 gives -1.
int comparePrerelease(const QString& x, const QString& y) {
    if (x == y) return 0;
    if (x.isEmpty()) return 1;
    if (y.isEmpty()) return -1;
    const QStringList left = x.split(u'.');
    const QStringList right = y.split(u'.');
    const qsizetype shorter = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < shorter; ++i) {
        const auto a = wholeNumber(left[i]);
        const auto b = wholeNumber(right[i]);
        if (a && b) {
            if (*a != *b) return *a > *b ? 1 : -1;
            // Equal numbers may be spelled differently, such as 1 and 01, and the next identifier
            // then decides.
            continue;
        }
        if (a) return -1;
        if (b) return 1;
        const int order = QString::compare(left[i], right[i], Qt::CaseSensitive);
        if (order != 0) return order > 0 ? 1 : -1;
    }
    if (left.size() == right.size()) return 0;
    return left.size() > right.size() ? 1 : -1;
}

bool isNewerVersion(const QString& a, const QString& b) {
    const int numeric = compareNumeric(a, b);
    if (numeric != 0) return numeric > 0;
    // When the numbers tie and either core is not plain, neither version is newer, whichever way
    // round they are asked. isBlockedVersion then takes the two as equal.
    return hasPlainCore(a) && hasPlainCore(b) && comparePrerelease(prerelease(a), prerelease(b)) > 0;
}

bool isBlockedVersion(const QString& version, const std::optional<QString>& blocked) {
    const QString block = blocked.value_or(QString()).trimmed();
    if (block.isEmpty()) return false;
    const QString candidate = version.trimmed();
    if (candidate == block) return true;
    // Texts without digits all reduce to 0, so without this test "nightly" would match a block on
    // "latest".
    if (!containsAsciiDigit(candidate) || !containsAsciiDigit(block)) return false;
    // A block on 7.1 therefore also covers 7.1.0 and 7.1+build5, but not 7.1-rc.1, which is older.
    return !isNewerVersion(candidate, block) && !isNewerVersion(block, candidate);
}

bool isNewerNumericVersion(const QString& a, const QString& b) { return compareNumeric(a, b) > 0; }

QString comparisonVersion(const QString& version) { return numericCore(version); }

}  // namespace vlx::updates
