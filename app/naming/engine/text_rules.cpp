/*
 * Applies the text edits of rename rules: changing letter case, inserting a text and taking
 * characters out. Insert and remove first turn the rule's position into a character index, cut
 * with leftCodePoints, and use the size of the cut piece as the QString offset, so a surrogate
 * pair stays whole.
 */
#include "app/naming/engine/text_rules.h"

#include "app/naming/templates/template_text.h"

namespace vlx {

namespace {

// A rule position in characters, negative from the end, clamped to 0..count.
qint64 clampedPosition(qint64 position, qint64 count) {
    // With 5 characters, -2 gives 3, -9 gives 0 and 8 gives 5.
    if (position < 0) position = position < -count ? 0 : position + count;
    return std::min(position, count);
}

}  // namespace

QString transformCase(const QString& mode, const QString& text) {
    const QString lowered = mode.toLower();
    if (lowered == u"upper") return text.toUpper();
    if (lowered == u"lower") return text.toLower();
    if (lowered == u"title") return toTitleCase(text);
    if (lowered == u"sentence") return sentenceCase(text);
    return text;
}

QString sentenceCase(const QString& text) {
    const QString first = leftCodePoints(text, 1);
    return first.toUpper() + text.mid(first.size()).toLower();
}

QString insertText(const RenameRule& rule, const QString& text) {
    if (rule.replacement.isEmpty()) return text;
    const QString head = leftCodePoints(text, clampedPosition(rule.position, codePointCount(text)));
    return head + rule.replacement + text.mid(head.size());
}

QString removeCharacters(const RenameRule& rule, const QString& text) {
    if (rule.count < 1) return text;
    const qint64 characters = codePointCount(text);
    const qint64 from = clampedPosition(rule.position, characters);
    // Comparing the count with what is left keeps from + count from overflowing; 6 characters,
    // from 4 and count 5 end at 6.
    const qint64 to = rule.count >= characters - from ? characters : from + rule.count;
    return leftCodePoints(text, from) + text.mid(leftCodePoints(text, to).size());
}

}  // namespace vlx
