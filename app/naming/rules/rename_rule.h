#pragma once

#include <QString>

namespace vlx {

// One transformation of a file name. Persisted by value name; the order of
// the values is the order pickers and lists show.
enum class RenameRuleType {
    RegexReplace,
    Counter,
    CaseTransform,
    DateInsert,
    MetadataInsert,
    Conditional,
    Template,
    Insert,
    Remove,
    Rearrange,
};

// The part of the file name a rule sees.
enum class RenameRuleScope { FullName, FilenameOnly, ExtensionOnly };

// A rename rule is an immutable value: editors make changed copies.
struct RenameRule {
    RenameRuleType type = RenameRuleType::RegexReplace;
    QString pattern;
    QString replacement;
    RenameRuleScope scope = RenameRuleScope::FilenameOnly;
    bool enabled = true;
    bool caseSensitive = true;
    bool firstMatchOnly = false;
    QString fileFilter;
    qint64 position = 0;
    qint64 count = 0;
    // Stored, exchanged and checked; no rule operation moves files by it.
    QString destinationTemplate;
    QString condition;
    QString conditionOperator = QStringLiteral("truthy");
    QString conditionValue;
    bool conditionNegate = false;

    bool operator==(const RenameRule&) const = default;
};

}  // namespace vlx
