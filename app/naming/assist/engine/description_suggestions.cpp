/*
 * Turns a typed description of a rename into suggested rules, each with a confidence.
 * suggestFromDescription() trims and lowercases the text, reads direct requests such as insert or
 * swap out of it with one pattern per kind, then adds built-in patterns whose keywords fit. A
 * request that cannot become a usable rule yields no value and is left out. The result comes in
 * order of discovery; rankedByConfidence() is a separate step for callers that want the strongest
 * first.
 */
#include "app/naming/assist/engine/description_suggestions.h"

#include "app/core/quoted_text.h"
#include "app/naming/assist/engine/pattern_library.h"

#include <QRegularExpression>

#include <algorithm>

namespace vlx {

namespace {

constexpr int kLibraryMatchLimit = 5;
// Counted in QChar units: a text of 99 is still accepted, one of 100 is not.
constexpr qsizetype kLongestRemovedText = 99;

// None when the rule would not survive being stored.
std::optional<RuleSuggestion> intent(const QString& label, const RenameRule& rule, double confidence) {
    return makeRuleSuggestion(label, rule, confidence, kSuggestionSourceIntent);
}

RenameRule regexReplace(const QString& pattern, const QString& replacement) {
    return makeRule(RenameRuleType::RegexReplace, pattern, replacement);
}

// Replacements and templates read braces as placeholders and cannot write
// one literally, so a typed text holding one cannot go into them.
bool holdsTemplateBrace(const QString& text) {
    return text.contains(u'{') || text.contains(u'}');
}

// Picks the rule type by place, since each place needs another way to reach it. The text is used
// as typed, and the separating blank is added here for the beginning, end and middle, but not for
// a numbered position.
std::optional<RuleSuggestion> insertIntent(const QString& text, const QString& place) {
    RenameRule rule;
    if (place == u"beginning" || place == u"start" || place == u"front") {
        rule.type = RenameRuleType::Insert;
        rule.replacement = text + u' ';
        return intent(QStringLiteral("Insert %1 at the beginning").arg(quoted(text)), rule, 0.85);
    }
    // The template rebuilds the whole name, hence the full-name scope, and puts the text before
    // the extension: "2024" turns "holiday.jpg" into "holiday 2024.jpg".
    if (place == u"end" || place == u"back") {
        if (holdsTemplateBrace(text)) return std::nullopt;
        rule.type = RenameRuleType::Template;
        rule.scope = RenameRuleScope::FullName;
        rule.replacement = QStringLiteral("{name} ") + text + QStringLiteral("{ext}");
        return intent(QStringLiteral("Append %1 to the end").arg(quoted(text)), rule, 0.85);
    }
    // "2024" turns "summer trip rome" into "summer 2024 trip rome". A name of a single word does
    // not match, because the pattern needs a blank with text after it.
    if (place == u"middle") {
        if (holdsTemplateBrace(text)) return std::nullopt;
        // A pattern cannot count a name's characters to find its centre; the
        // text goes after the first word instead, which is the middle of the
        // short two- and three-word names this is asked for.
        rule =
            regexReplace(QStringLiteral(R"(^(\S+)\s+(.+)$)"), QStringLiteral("{$1} ") + text + QStringLiteral(" {$2}"));
        return intent(QStringLiteral("Insert %1 in the middle").arg(quoted(text)), rule, 0.75);
    }
    static const QRegularExpression digits(QStringLiteral(R"(\d+)"));
    const auto number = digits.match(place);
    bool readable = true;
    // "position 12" gives 12. A number too large for 64 bits fails to convert and ends in no
    // suggestion, rather than in an insert at 0.
    const qint64 position = number.hasMatch() ? number.captured().toLongLong(&readable) : 0;
    if (!readable) return std::nullopt;
    rule.type = RenameRuleType::Insert;
    rule.position = position;
    rule.replacement = text;
    return intent(QStringLiteral("Insert %1 at position %2").arg(quoted(text), QString::number(position)), rule, 0.85);
}

// An empty text is refused because an empty pattern matches at every position. The text is
// escaped, so signs such as a dot or a bracket stand for themselves.
std::optional<RuleSuggestion> removeIntent(const QString& text) {
    if (text.isEmpty() || text.size() > kLongestRemovedText) return std::nullopt;
    return intent(QStringLiteral("Remove %1").arg(quoted(text)), regexReplace(escapeRegexText(text), QString()), 0.85);
}

std::optional<RuleSuggestion> replaceIntent(const QString& from, const QString& to) {
    // Braces matter in the new text alone, which becomes the replacement; the old text goes into
    // the pattern, where it is escaped.
    if (from.isEmpty() || holdsTemplateBrace(to)) return std::nullopt;
    return intent(QStringLiteral("Replace %1 with %2").arg(quoted(from), quoted(to)),
                  regexReplace(escapeRegexText(from), to), 0.9);
}

std::optional<RuleSuggestion> swapIntent(const QString& first, const QString& second) {
    if (first.isEmpty() || second.isEmpty()) return std::nullopt;
    // Captures the first text, the shortest stretch up to the second, and the second, then writes
    // them as 3, 2, 1: "artist - title" becomes "title - artist". The first text has to stand
    // before the second for the pattern to match.
    const QString pattern = u'(' + escapeRegexText(first) + QStringLiteral(")(.*?)(") + escapeRegexText(second) + u')';
    return intent(QStringLiteral("Swap %1 and %2").arg(quoted(first), quoted(second)),
                  regexReplace(pattern, QStringLiteral("{$3}{$2}{$1}")), 0.8);
}

std::optional<RuleSuggestion> moveIntent(const QString& text, const QString& place) {
    if (holdsTemplateBrace(text)) return std::nullopt;
    // The text leaves with the blanks on one side only, so the words it stood
    // between keep one blank between them.
    const QString t = escapeRegexText(text);
    // The three alternatives cover the text at the start, at the end and between blanks. Moving
    // "draft" to the front of "my draft report" captures "my" and " report" and gives "draft my
    // report"; the blank after the text is just looked at, so it stays in the second group.
    const QString pattern = QStringLiteral("(.*?)(?:^%1\\s*|\\s*%1$|\\s+%1(?=\\s))(.*)").arg(t);
    if (place == u"beginning" || place == u"start" || place == u"front")
        return intent(QStringLiteral("Move %1 to the beginning").arg(quoted(text)),
                      regexReplace(pattern, text + QStringLiteral(" {$1}{$2}")), 0.8);
    // A place that is none of the three words for the start counts as the end.
    return intent(QStringLiteral("Move %1 to the end").arg(quoted(text)),
                  regexReplace(pattern, QStringLiteral("{$1}{$2} ") + text), 0.8);
}

// The year comes from the file's metadata; the rename box shows the name it gives before
// anything is renamed.
std::optional<RuleSuggestion> yearIntent() {
    // For "holiday.jpg" with the year 2019 in its metadata, the template gives "holiday
    // (2019).jpg".
    RenameRule rule = makeRule(RenameRuleType::Template, QString(), QStringLiteral("{name} ({meta:year}){ext}"));
    rule.scope = RenameRuleScope::FullName;
    return intent(QStringLiteral("Add year from metadata to filename"), rule, 0.8);
}

// The trimmed groups of the first match of `expression` in the text, or none.
std::optional<QStringList> firstMatchGroups(const QRegularExpression& expression, const QString& text) {
    const auto match = expression.match(text);
    if (!match.hasMatch()) return std::nullopt;
    QStringList groups;
    // Group 0 is the whole match and is skipped, so index 0 of the list is group 1. A group that
    // took no part is added as an empty string, which keeps the indexes fixed.
    for (int group = 1; group <= expression.captureCount(); ++group) groups.append(match.captured(group).trimmed());
    return groups;
}

// A keyword found in the text counts 10, and each word that contains it or is contained in it adds
// 3. For the keyword "date" and the text "add dates", that is 10 + 3 = 13.
int keywordScore(const BuiltInPattern& entry, const QString& text, const QStringList& words) {
    int score = 0;
    for (const QString& keyword : entry.keywords) {
        if (text.contains(keyword)) score += 10;
        for (const QString& word : words)
            if (keyword.contains(word) || word.contains(keyword)) score += 3;
    }
    return score;
}

QList<RuleSuggestion> libraryMatches(const QString& lowerText) {
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    QStringList words;
    for (const QString& word : lowerText.split(blanks, Qt::SkipEmptyParts))
        if (word.size() >= 3 && !words.contains(word)) words.append(word);
    QList<std::pair<int, BuiltInPattern>> scored;
    for (const BuiltInPattern& entry : offeredBuiltInPatterns()) {
        const int score = keywordScore(entry, lowerText, words);
        if (score > 0) scored.append({score, entry});
    }
    // The sort is stable, so entries with equal scores keep the order of the library.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<RuleSuggestion> matches;
    // A score of 3 becomes 0.12, 13 becomes 0.52, and 25 or more becomes 1.0.
    for (const auto& [score, entry] : scored.mid(0, kLibraryMatchLimit))
        matches.append(suggestionOf(entry, std::clamp(score / 25.0, 0.1, 1.0)));
    return matches;
}

}  // namespace

// Expects lower-case text, as the patterns are lower case and match case-sensitively. The kinds
// are tried independently, so one description can give several suggestions: "add year to the end"
// yields both appending the word "year" and adding the year from the metadata.
QList<RuleSuggestion> parseDescriptionIntents(const QString& lowerDescription) {
    static const QRegularExpression insertWords(
        QStringLiteral(R"((?:add|insert|put|prepend|append)\s+(.+?)\s+(?:to|at|before|after)\s+(?:the\s+)?)"
                       R"((beginning|start|front|end|back|middle|position\s*\d+))"));
    // The text ends at "from" or at the end of the description: "remove copy from the names" gives
    // "copy".
    static const QRegularExpression removeWords(
        QStringLiteral(R"((?:remove|delete|strip|drop|clear)\s+(.+?)(?:\s+from|\s*$))"));
    // The old text may hold several words, while the new one ends at the first blank: "replace foo
    // bar with baz" gives "foo bar" and "baz".
    static const QRegularExpression replaceWords(
        QStringLiteral(R"((?:replace|change|substitute)\s+(.+?)\s+(?:with|to|by|for)\s+(.+?)(?:\s|$))"));
    static const QRegularExpression yearWords(QStringLiteral(R"((?:add|include|insert|put)\s+(?:the\s+)?year)"));
    static const QRegularExpression swapWords(
        QStringLiteral(R"((?:swap|switch|exchange|flip|reverse)\s+(?:the\s+)?(.+?)\s+(?:and|with|&)\s+(.+?)(?:\s|$))"));
    static const QRegularExpression moveWords(
        QStringLiteral(R"((?:move|shift|relocate)\s+(.+?)\s+(?:to|at)\s+(?:the\s+)?(beginning|start|end|back|front))"));

    QList<std::optional<RuleSuggestion>> found;
    if (const auto g = firstMatchGroups(insertWords, lowerDescription)) found.append(insertIntent(g->at(0), g->at(1)));
    if (const auto g = firstMatchGroups(removeWords, lowerDescription)) found.append(removeIntent(g->at(0)));
    if (const auto g = firstMatchGroups(replaceWords, lowerDescription))
        found.append(replaceIntent(g->at(0), g->at(1)));
    if (yearWords.match(lowerDescription).hasMatch()) found.append(yearIntent());
    if (const auto g = firstMatchGroups(swapWords, lowerDescription)) found.append(swapIntent(g->at(0), g->at(1)));
    if (const auto g = firstMatchGroups(moveWords, lowerDescription)) found.append(moveIntent(g->at(0), g->at(1)));

    QList<RuleSuggestion> intents;
    for (const auto& suggestion : found)
        if (suggestion) intents.append(*suggestion);
    return intents;
}

// Blank input gives an empty list. Direct requests go in first, so when a library entry has the
// same label, the request is the one that stays.
QList<RuleSuggestion> suggestFromDescription(const QString& description) {
    const QString text = description.trimmed().toLower();
    if (text.isEmpty()) return {};
    QList<RuleSuggestion> suggestions = parseDescriptionIntents(text);
    for (const RuleSuggestion& match : libraryMatches(text)) {
        // Checks against the growing list, so two library entries with the same label also end up
        // as one.
        const bool named = std::any_of(suggestions.begin(), suggestions.end(),
                                       [&](const RuleSuggestion& s) { return s.label == match.label; });
        if (!named) suggestions.append(match);
    }
    return suggestions;
}

QList<RuleSuggestion> rankedByConfidence(QList<RuleSuggestion> suggestions) {
    std::stable_sort(suggestions.begin(), suggestions.end(),
                     [](const RuleSuggestion& a, const RuleSuggestion& b) { return a.confidence > b.confidence; });
    return suggestions;
}

}  // namespace vlx
