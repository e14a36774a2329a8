#pragma once

#include "app/rename/rules/rename_rule.h"

#include <QDateTime>
#include <QRegularExpressionMatch>
#include <QString>

#include <optional>

namespace vlx {

// What one expansion of a rename template works on.
struct TemplateInputs {
    QString subject;    // what {name} gives: the part of the name the rule's scope selects
    qint64 counter = 1;
    QString extension;  // with its leading dot; empty when the name has none
    std::optional<QDateTime> fileDate;
    std::optional<QString> filePath;
    // Present only while the replacement of a regex-replace rule is expanded.
    std::optional<QRegularExpressionMatch> match;
};

// The template with every placeholder replaced by its value. The template is
// parsed once and values are inserted literally, so a name that itself holds
// braces can never be read as more placeholders.
QString expandTemplate(const QString& templateText, const TemplateInputs& inputs);

// The value of one placeholder (the text between its braces, arguments
// already expanded); an unknown placeholder gives itself back in braces.
QString evaluateTemplateToken(const QString& token, const TemplateInputs& inputs);

// The rearrange rule: the first match of the rule's pattern rebuilt from its
// replacement, where {n} and {$n} stand for group n.
QString applyRearrangeRule(const RenameRule& rule, const QString& subject);

}  // namespace vlx
