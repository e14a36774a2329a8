#include "app/naming/assist/examples/rules_from_examples.h"

#include "app/core/quoted_text.h"
#include "app/naming/engine/generated_name.h"
#include "app/naming/engine/rename_rule_engine.h"
#include "app/naming/templates/template_expander.h"
#include "app/naming/templates/template_text.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace vlx {

namespace {

constexpr auto kNoPatternLabel = "Could not infer a pattern — try the LLM engine or describe the rename in words.";

// One example seen as the rules see it: the stems, and the stretch where
// they differ once their common beginning and end are set aside.
struct StemDiff {
    QString before;
    QString after;
    qsizetype commonPrefix = 0;  // in UTF-16 units, never inside a surrogate pair
    QString oldMiddle;
    QString newMiddle;

    bool unchanged() const { return before == after; }
};

StemDiff diffOf(const RenameExample& example) {
    StemDiff diff;
    diff.before = fileNameStem(example.before);
    diff.after = fileNameStem(example.after);
    const QString& b = diff.before;
    const QString& a = diff.after;
    qsizetype l = 0;
    while (l < b.size() && l < a.size() && b[l] == a[l]) ++l;
    if (l > 0 && b[l - 1].isHighSurrogate()) --l;
    qsizetype m = 0;
    while (m < b.size() - l && m < a.size() - l && b[b.size() - 1 - m] == a[a.size() - 1 - m]) ++m;
    if (m > 0 && b[b.size() - m].isLowSurrogate()) --m;
    diff.commonPrefix = l;
    diff.oldMiddle = b.mid(l, b.size() - l - m);
    diff.newMiddle = a.mid(l, a.size() - l - m);
    return diff;
}

QList<StemDiff> diffsOf(const QList<RenameExample>& examples) {
    QList<StemDiff> diffs;
    diffs.reserve(examples.size());
    for (const RenameExample& example : examples) diffs.append(diffOf(example));
    return diffs;
}

// Whether a typed text put into a replacement or template comes out as
// itself: a text holding a placeholder such as "{name}" would be expanded
// instead, and the rule would not give the name the user asked for.
bool expandsToItself(const QString& text) {
    if (!text.contains(u'{')) return true;
    TemplateInputs probe;
    probe.match = QRegularExpressionMatch();
    probe.fileDate = QDateTime::fromSecsSinceEpoch(0);
    return expandTemplate(text, probe) == text;
}

// A detector's suggestion, offered only when its rule, run by the rename
// engine, turns the stem of every example's name into the stem the user
// typed. A detector reads one edit off the examples, but its rule acts on the
// whole name: it removes every "_" where the example removed one, or swaps
// around the first " - " of a name that has a number in front. A rule that
// contradicts the user's own examples is no suggestion.
std::optional<RuleSuggestion> detected(const QList<RenameExample>& examples, const QString& label,
                                       const RenameRule& rule, double confidence = 0.85) {
    std::optional<RuleSuggestion> suggestion =
        makeRuleSuggestion(label, rule, confidence, kSuggestionSourceStructuralDiff);
    if (!suggestion) return std::nullopt;
    for (const RenameExample& example : examples) {
        const QString renamed = applyRenameRules({suggestion->rule}, example.before);
        if (fileNameStem(renamed) != fileNameStem(example.after)) return std::nullopt;
    }
    return suggestion;
}

// The separator around which the old middle's two pieces appear swapped in
// the new middle.
std::optional<QString> swapSeparator(const StemDiff& diff) {
    static const std::array<QString, 6> kSeparators = {
        QStringLiteral(" and "), QStringLiteral(" & "), QStringLiteral(" vs "),
        QStringLiteral(", "),    QStringLiteral(" - "), QStringLiteral(" "),
    };
    for (const QString& separator : kSeparators) {
        const QStringList oldPieces = diff.oldMiddle.split(separator);
        const QStringList newPieces = diff.newMiddle.split(separator);
        if (oldPieces.size() != 2 || newPieces.size() != 2) continue;
        if (oldPieces[0].trimmed() == newPieces[1].trimmed() && oldPieces[1].trimmed() == newPieces[0].trimmed())
            return separator;
    }
    return std::nullopt;
}

// A word moved within one name, and whether a blank joins it to the rest.
struct MovedText {
    QString text;
    bool joinedByBlank = true;
};

// Whether the target is the moved text and the rest, in the order given,
// joined by one blank or by nothing. Compared in place: a typed name can be
// long, and every cut of it is tried.
std::optional<MovedText> movedText(QStringView moved, QStringView rest, QStringView target, bool movedFirst) {
    const QStringView first = movedFirst ? moved : rest;
    const QStringView second = movedFirst ? rest : moved;
    if (!target.startsWith(first) || !target.endsWith(second)) return std::nullopt;
    const qsizetype gap = target.size() - first.size() - second.size();
    if (gap == 0) return MovedText{moved.toString(), false};
    if (gap == 1 && target[first.size()] == u' ') return MovedText{moved.toString(), true};
    return std::nullopt;
}

// The shortest leading piece of the before-stem that reappears at the end.
std::optional<MovedText> movedFrontToBack(const StemDiff& diff) {
    const QString& stem = diff.before;
    const QString target = diff.after.trimmed();
    for (qsizetype k = 1; k < stem.size() / 2; ++k) {
        if (stem[k - 1].isHighSurrogate()) continue;
        const QStringView head = QStringView(stem).left(k).trimmed();
        if (head.isEmpty()) continue;
        if (auto moved = movedText(head, QStringView(stem).mid(k).trimmed(), target, false)) return moved;
    }
    return std::nullopt;
}

std::optional<MovedText> movedBackToFront(const StemDiff& diff) {
    const QString& stem = diff.before;
    const QString target = diff.after.trimmed();
    for (qsizetype k = 1; k < stem.size() / 2; ++k) {
        if (stem[stem.size() - k].isLowSurrogate()) continue;
        const QStringView tail = QStringView(stem).right(k).trimmed();
        if (tail.isEmpty()) continue;
        if (auto moved = movedText(tail, QStringView(stem).left(stem.size() - k).trimmed(), target, true)) return moved;
    }
    return std::nullopt;
}

// The one text that every example giving a text agrees on: unset until an
// example gives one, and gone for good once two examples disagree.
class AgreedText {
public:
    void offer(const QString& text) {
        if (m_disagreed) return;
        if (m_text && *m_text != text) {
            m_disagreed = true;
            m_text.reset();
            return;
        }
        m_text = text;
    }
    QString text() const { return m_text.value_or(QString()); }

private:
    std::optional<QString> m_text;
    bool m_disagreed = false;
};

bool hasLabel(const QList<RuleSuggestion>& suggestions, const QString& label) {
    return std::any_of(suggestions.begin(), suggestions.end(),
                       [&](const RuleSuggestion& s) { return s.label == label; });
}

bool hasLabelContaining(const QList<RuleSuggestion>& suggestions, QStringView piece) {
    return std::any_of(suggestions.begin(), suggestions.end(),
                       [&](const RuleSuggestion& s) { return s.label.contains(piece); });
}

void appendHint(QList<RuleSuggestion>& suggestions, const QString& label, const RenameRule& rule, double confidence) {
    if (auto suggestion = makeRuleSuggestion(label, rule, confidence, kSuggestionSourceLocal))
        suggestions.append(std::move(*suggestion));
}

}  // namespace

std::optional<RuleSuggestion> detectSwap(const QList<RenameExample>& examples) {
    std::optional<QString> separator;
    for (const StemDiff& diff : diffsOf(examples)) {
        if (diff.unchanged()) return std::nullopt;
        const std::optional<QString> fit = swapSeparator(diff);
        if (!separator && !fit) return std::nullopt;
        if (fit) separator = fit;
    }
    if (!separator) return std::nullopt;
    const RenameRule rule = makeRule(RenameRuleType::RegexReplace, u"(.+?)" + escapeRegexText(*separator) + u"(.+)",
                                     u"{$2}" + *separator + u"{$1}");
    return detected(examples, u"Swap segments around " + quoted(separator->trimmed()), rule, 0.9);
}

std::optional<RuleSuggestion> detectReplace(const QList<RenameExample>& examples) {
    if (examples.size() < 2) return std::nullopt;
    std::optional<std::pair<QString, QString>> change;
    for (const StemDiff& diff : diffsOf(examples)) {
        if (diff.unchanged() || (diff.oldMiddle.isEmpty() && diff.newMiddle.isEmpty())) continue;
        const std::pair<QString, QString> seen{diff.oldMiddle, diff.newMiddle};
        if (change && *change != seen) return std::nullopt;
        change = seen;
    }
    if (!change || change->first.isEmpty()) return std::nullopt;
    const auto& [oldText, newText] = *change;
    return detected(examples, u"Replace " + quoted(oldText) + u" with " + quoted(newText),
                    makeRule(RenameRuleType::RegexReplace, escapeRegexText(oldText), newText));
}

std::optional<RuleSuggestion> detectMove(const QList<RenameExample>& examples) {
    std::optional<MovedText> moved;
    bool toEnd = true;
    for (const StemDiff& diff : diffsOf(examples)) {
        if (diff.unchanged()) return std::nullopt;
        if (const std::optional<MovedText> head = movedFrontToBack(diff)) {
            if (moved && moved->text != head->text) return std::nullopt;
            if (!moved) moved = head;
        } else if (!moved) {
            moved = movedBackToFront(diff);
            toEnd = false;
            if (!moved) return std::nullopt;
        }
    }
    if (!moved) return std::nullopt;
    const QString joint = moved->joinedByBlank ? QStringLiteral(" ") : QString();
    const QString escaped = escapeRegexText(moved->text);
    if (toEnd)
        return detected(
            examples, u"Move " + quoted(moved->text) + u" from beginning to end",
            makeRule(RenameRuleType::RegexReplace, u'^' + escaped + u"\\s*(.*)", u"{$1}" + joint + moved->text));
    // The leading group is lazy so that the blanks before the moved text go
    // with it rather than staying at the end of the new name.
    return detected(
        examples, u"Move " + quoted(moved->text) + u" from end to beginning",
        makeRule(RenameRuleType::RegexReplace, u"(.*?)\\s*" + escaped + u'$', moved->text + joint + u"{$1}"));
}

std::optional<RuleSuggestion> detectInsert(const QList<RenameExample>& examples) {
    const QList<StemDiff> diffs = diffsOf(examples);
    if (diffs.isEmpty()) return std::nullopt;
    for (const StemDiff& diff : diffs) {
        if (diff.before.size() >= diff.after.size() || !diff.oldMiddle.isEmpty()) return std::nullopt;
        if (diff.newMiddle != diffs.first().newMiddle) return std::nullopt;
    }
    // Insert positions count characters, as the rule engine does.
    const qsizetype position = codePointCount(QStringView(diffs.first().before).left(diffs.first().commonPrefix));
    RenameRule rule = makeRule(RenameRuleType::Insert, {}, diffs.first().newMiddle);
    rule.position = position;
    return detected(examples, u"Insert " + quoted(rule.replacement) + u" at position " + QString::number(position),
                    rule);
}

std::optional<RuleSuggestion> detectRemove(const QList<RenameExample>& examples) {
    const QList<StemDiff> diffs = diffsOf(examples);
    if (diffs.isEmpty()) return std::nullopt;
    for (const StemDiff& diff : diffs) {
        if (diff.after.size() >= diff.before.size() || !diff.newMiddle.isEmpty()) return std::nullopt;
        if (diff.oldMiddle != diffs.first().oldMiddle) return std::nullopt;
    }
    const QString& removed = diffs.first().oldMiddle;
    return detected(examples, u"Remove " + quoted(removed),
                    makeRule(RenameRuleType::RegexReplace, escapeRegexText(removed), {}));
}

QList<RuleSuggestion> structuralDiffSuggestions(const QList<RenameExample>& examples) {
    QList<RuleSuggestion> suggestions;
    if (auto swap = detectSwap(examples)) suggestions.append(*swap);
    if (auto replace = detectReplace(examples); replace && !hasLabel(suggestions, replace->label))
        suggestions.append(*replace);
    for (auto detect : {detectMove, detectInsert, detectRemove})
        if (auto suggestion = detect(examples)) suggestions.append(*suggestion);
    return suggestions;
}

QList<RuleSuggestion> suggestFromExamples(const QList<RenameExample>& examples) {
    if (examples.isEmpty()) return {};
    QList<RuleSuggestion> suggestions = structuralDiffSuggestions(examples);

    bool allLower = true, allUpper = true, title = true;
    bool spacesToUnderscores = true, underscoresToSpaces = true, dotsToSpaces = true;
    AgreedText prefix, suffix;
    for (const StemDiff& diff : diffsOf(examples)) {
        const QString& b = diff.before;
        const QString& a = diff.after;
        allLower = allLower && a == a.toLower();
        allUpper = allUpper && a == a.toUpper();
        // Judged by the title case the offered rule applies, so the rule
        // gives exactly the names typed ("Lord of the Rings", small words
        // kept small).
        title = title && a == toTitleCase(b);
        spacesToUnderscores = spacesToUnderscores && b.contains(u' ') && a.contains(u'_');
        underscoresToSpaces = underscoresToSpaces && b.contains(u'_') && a.contains(u' ');
        dotsToSpaces = dotsToSpaces && b.contains(u'.') && a.contains(u' ');
        if (a.size() <= b.size()) continue;
        const qsizetype added = a.size() - b.size();
        if (a.endsWith(b) || a.toLower().endsWith(b.toLower())) prefix.offer(a.left(added).trimmed());
        if (a.startsWith(b) || a.toLower().startsWith(b.toLower())) suffix.offer(a.mid(b.size()).trimmed());
    }

    const auto replacing = [](const QString& pattern, const QString& replacement) {
        return makeRule(RenameRuleType::RegexReplace, pattern, replacement);
    };
    const auto caseRule = [](const QString& mode) { return makeRule(RenameRuleType::CaseTransform, {}, mode); };
    const auto templateRule = [](const QString& text) {
        return makeRule(RenameRuleType::Template, {}, text, RenameRuleScope::FullName);
    };
    if (allLower && !hasLabelContaining(suggestions, u"owercase"))
        appendHint(suggestions, QStringLiteral("Convert to lowercase"), caseRule(QStringLiteral("lower")), 0.9);
    if (allUpper && !hasLabelContaining(suggestions, u"PPER"))
        appendHint(suggestions, QStringLiteral("Convert to UPPERCASE"), caseRule(QStringLiteral("upper")), 0.9);
    if (title && !allLower && !allUpper)
        appendHint(suggestions, QStringLiteral("Convert to Title Case"), caseRule(QStringLiteral("title")), 0.85);
    if (spacesToUnderscores)
        appendHint(suggestions, QStringLiteral("Replace spaces with underscores"),
                   replacing(QStringLiteral(" "), QStringLiteral("_")), 0.9);
    if (underscoresToSpaces)
        appendHint(suggestions, QStringLiteral("Replace underscores with spaces"),
                   replacing(QStringLiteral("_"), QStringLiteral(" ")), 0.9);
    if (dotsToSpaces)
        appendHint(suggestions, QStringLiteral("Replace dots with spaces"),
                   replacing(QStringLiteral("\\."), QStringLiteral(" ")), 0.85);
    if (const QString p = prefix.text(); !p.isEmpty() && expandsToItself(p))
        appendHint(suggestions, u"Add prefix " + quoted(p), templateRule(p + u" {name}{ext}"), 0.8);
    if (const QString s = suffix.text(); !s.isEmpty() && expandsToItself(s))
        appendHint(suggestions, u"Add suffix " + quoted(s), templateRule(u"{name} " + s + u"{ext}"), 0.8);

    if (suggestions.isEmpty()) {
        RuleSuggestion none;
        none.label = QString::fromUtf8(kNoPatternLabel);
        none.rule = makeRule(RenameRuleType::RegexReplace, {}, {});
        none.confidence = 0.0;
        none.source = QString::fromLatin1(kSuggestionSourceLocal);
        suggestions.append(none);
    }
    return suggestions;
}

}  // namespace vlx
