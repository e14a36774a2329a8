#pragma once

#include "app/naming/rules/rename_rule.h"
#include "app/naming/templates/item_facts.h"

#include <QDateTime>
#include <QRegularExpressionMatch>
#include <QString>

#include <optional>

namespace vlx {

// What one expansion of a rename template works on.
struct TemplateInputs {
    QString subject;  // what {name} gives: the part of the name the rule's scope selects
    qint64 counter = 1;
    QString extension;  // with its leading dot; empty when the name has none
    std::optional<QDateTime> fileDate;
    std::optional<QString> filePath;
    // Present only while the replacement of a regex-replace rule is expanded.
    std::optional<QRegularExpressionMatch> match;
    // The time {date:P} writes; the current local time when absent.
    std::optional<QDateTime> now;
    // What {meta:K} and {tag:K} read, owned by the caller for the length of
    // the expansion; without it both give the empty text.
    const ItemFacts* facts = nullptr;
};

// The longest text an expansion may build, in code points. Names come from
// outside (file and folder names, regex groups, imported templates), so every
// text built on the way is held to this as well.
inline constexpr qsizetype kMaxTemplateCodePoints = 4096;
// The widest {pad:N} and {counter:W}; a wider one stays as written.
inline constexpr qint64 kMaxTemplatePadWidth = 255;
// Placeholders nested deeper than this stay as written.
inline constexpr int kMaxTemplateNesting = 20;

struct TemplateExpansion {
    QString text;
    // The expansion would have passed kMaxTemplateCodePoints; text is then the
    // subject unchanged.
    bool overCap = false;
};

// The template with every placeholder replaced by its value. The template is
// parsed once and values are inserted literally, so a name that itself holds
// braces can never be read as more placeholders.
// Placeholders are evaluated innermost first, so the arguments of a
// placeholder are expanded before it is ({upper:{name}}); a placeholder with
// an inner one that stays as written stays as written too. Over the cap the
// subject comes back unchanged.
QString expandTemplate(const QString& templateText, const TemplateInputs& inputs);
TemplateExpansion expandTemplateWithinCap(const QString& templateText, const TemplateInputs& inputs);

// The rearrange rule: the first match of the rule's pattern rebuilt from its
// replacement, where {n} and {$n} stand for group n.
QString applyRearrangeRule(const RenameRule& rule, const QString& subject);

}  // namespace vlx
