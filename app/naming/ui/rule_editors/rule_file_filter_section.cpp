/*
 * Edits the rule's file name regex in a collapsible section and judges it as it changes. Typing
 * goes out through the edit callback as a change to `fileFilter`; the title, box and check line
 * are brought up to date by showRule.
 */
#include "app/naming/ui/rule_editors/rule_file_filter_section.h"

#include "app/naming/rules/rule_condition_text.h"
#include "app/ui_kit/basic_controls.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace vlx {

RuleFileFilterSection::RuleFileFilterSection(const RenameRule& rule, RuleEdit edit, QWidget* parent)
    : RuleSection(QStringLiteral("rule-filter"), appIcon(QStringLiteral("filter")), false, parent) {
    auto* column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(6);
    filter_ =
        monospaceBox(QStringLiteral("rule-filter-pattern"),
                     QStringLiteral("Regex to match filenames this rule applies to (empty = all)"), rule.fileFilter);
    column->addWidget(filter_);
    column->addWidget(toneLabel(QStringLiteral("Only files whose name matches this regex will be affected by this "
                                               "rule."),
                                11, TextTone::Muted));
    check_ = new RuleCheckLine(QStringLiteral("rule-filter-check"), CheckMode::Regex, content());
    column->addWidget(check_);
    // The box already holds the filter, so this first call is there for the title and the verdict.
    showRule(rule);
    // textEdited fires for typing but not for setText, so showRule cannot set off another edit.
    // The change refers to `text` by reference and must run before `edit` returns.
    connect(filter_, &QLineEdit::textEdited, this,
            [edit](const QString& text) { edit([&](RenameRule& r) { r.fileFilter = text; }); });
}

void RuleFileFilterSection::showRule(const RenameRule& rule) {
    setTitle(fileFilterSectionTitle(rule), false);
    showBoxText(filter_, rule.fileFilter);
    check_->showCheckOf(rule.fileFilter);
}

}  // namespace vlx
