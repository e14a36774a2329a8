/*
 * Lays out the rules page and keeps its two changing parts current: the pipeline count and the
 * rule cards. The count is read in the background and read again when the database reports a
 * change to the tables it follows. The cards are rebuilt as a whole by showRules() whenever the
 * rule list signals a change. A rule's switch writes to the database in the background, and only a
 * failed write makes the page read the rules again.
 */
#include "app/automation/ui/pipelines/automation_rules_page.h"

#include "app/automation/pipeline_screens/template_list_rules.h"
#include "app/automation/pipelines/pipeline_template_store.h"
#include "app/automation/pipelines/workflow_rule_list.h"
#include "app/automation/ui/pipelines/run_limits_card.h"
#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/db/tables/workflow_rules.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/scroll_pane.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// Builds the card of one rule and hands each toggle of its switch to the callback. The card keeps
// no link to the rule passed in, so it shows the values of the moment it was built until it is
// replaced.
QWidget* ruleCard(const WorkflowRule& rule, std::function<void(bool)> switched) {
    auto* card = new QFrame;
    // The id makes the name unique on the page: rule 7 gives "workflow-rule-7".
    card->setObjectName(QStringLiteral("workflow-rule-") + QString::number(rule.id));
    card->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(card);
    auto* top = new QHBoxLayout;
    QLabel* name = toneLabel(rule.name, 13, TextTone::Primary, 700, card);
    // A rule's name is shown as it is stored, even if it contains something that looks like
    // markup.
    name->setTextFormat(Qt::PlainText);
    top->addWidget(name);
    if (rule.isBuiltIn) top->addWidget(toneLabel(QStringLiteral("Built-in"), 10, TextTone::Accent, 600, card));
    top->addStretch(1);
    auto* enabled = new QCheckBox(card);
    enabled->setObjectName(QStringLiteral("workflow-rule-switch-") + QString::number(rule.id));
    enabled->setAccessibleName(rule.name);
    // Set before the connection, so building a card for an enabled rule doesn't save that rule
    // again.
    enabled->setChecked(rule.enabled);
    // The card is the context object, so the connection ends with it.
    QObject::connect(enabled, &QCheckBox::toggled, card, std::move(switched));
    top->addWidget(enabled);
    column->addLayout(top);
    column->addWidget(toneLabel(QStringLiteral("Trigger: ") + rule.trigger, 11, TextTone::Secondary, 400, card));
    // Both are shown as the stored JSON text, cut after four lines.
    for (const QString& text : QStringList{QStringLiteral("Conditions: ") + rule.conditionsJson,
                                           QStringLiteral("Actions: ") + rule.actionsJson}) {
        auto* line = new ElidedLabel(text, 4, card);
        line->setTextFormat(Qt::PlainText);
        column->addWidget(line);
    }
    return card;
}

}  // namespace

// The initialisers read services_, not the parameter, which has been moved from by then. This
// relies on services_ being declared before calls_ and rules_ in the class.
AutomationRulesPage::AutomationRulesPage(AutomationRulesServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      calls_(this, services_.runInBackground),
      rules_(std::make_unique<WorkflowRuleList>(services_.database)),
      count_(toneLabel(QStringLiteral("Counting your pipelines…"), 12, TextTone::Secondary)),
      ruleCards_(new QVBoxLayout) {
    setObjectName(QStringLiteral("automation-rules-page"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* templates = new QFrame(content);
    templates->setFrameShape(QFrame::StyledPanel);
    auto* templatesRow = new QHBoxLayout(templates);
    templatesRow->addWidget(toneIconLabel(appIcon(QStringLiteral("sync")), 20, TextTone::Secondary, templates));
    auto* texts = new QVBoxLayout;
    texts->addWidget(toneLabel(QStringLiteral("Pipeline templates"), 14, TextTone::Primary, 600, templates));
    count_->setObjectName(QStringLiteral("pipeline-count"));
    texts->addWidget(count_);
    templatesRow->addLayout(texts, 1);
    QPushButton* manage = secondaryButton(QStringLiteral("Manage in Pipelines"), templates);
    manage->setObjectName(QStringLiteral("manage-in-pipelines"));
    connect(manage, &QPushButton::clicked, this, [this] {
        if (services_.openPipelines) services_.openPipelines();
    });
    OfferedAction::backedBy(services_.openPipelines)
        .applyTo(*manage, QStringLiteral("Open the Switching Yard on its Pipelines side"));
    templatesRow->addWidget(manage);
    column->addWidget(templates);
    column->addWidget(new RunLimitsCard(services_.lanes, services_.settings, content));
    column->addWidget(toneLabel(QStringLiteral("Automation Rules"), 15, TextTone::Primary, 700, content));
    column->addWidget(toneLabel(
        QStringLiteral("Triggered actions that fire on events — not the same as Pipelines (Pipelines run a chain of steps "
                       "against the files you queue up; rules react to things that happen, like auto-approving a "
                       "subtitle that scored above a threshold). Built-in rules cover subtitle auto-approve; custom "
                       "rules and the visual builder land in a follow-up."),
        12, TextTone::Secondary, 400, content));
    column->addLayout(ruleCards_);
    column->addStretch(1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new ScrollPane(content));
    // Connected before the first reload, so its result can't be missed. The showRules() call in
    // between fills the space while the rules are still to come.
    connect(rules_.get(), &WorkflowRuleList::changed, this, &AutomationRulesPage::showRules);
    showRules();
    rules_->reload();
    // Without a database there is no change feed, and the count is taken only once, below.
    if (services_.database) {
        connect(services_.database->changes(), &DatabaseChangeFeed::tablesChanged, this,
                [this](const QStringList& tables) {
                    if (templateListFollows(tables)) countTemplates();
                });
    }
    countTemplates();
}

// Defined here because the header only forward-declares WorkflowRuleList, and the unique_ptr needs
// the complete type to delete it.
AutomationRulesPage::~AutomationRulesPage() = default;

// Starts a new count and makes any count still running out of date. Without a listTemplates
// callback the label keeps its first text.
void AutomationRulesPage::countTemplates() {
    if (!services_.listTemplates) return;
    const int generation = ++countGeneration_;
    calls_.run<DbResult<std::vector<PipelineTemplate>>>(
        [list = services_.listTemplates](std::stop_token) { return list(); },
        [this, generation](const DbResult<std::vector<PipelineTemplate>>& templates) {
            // If counts 1 and 2 are both running and 1 comes back last, 1 no longer equals the
            // current generation 2 and its result is dropped.
            if (generation != countGeneration_) return;
            count_->setText(templates ? pipelineCountSummary(*templates)
                                      : QStringLiteral("Pipeline count unavailable."));
        });
}

// Empties the card area and fills it with exactly one of four states: the error, the loading ring,
// the hint for an empty list, or a card for each rule.
void AutomationRulesPage::showRules() {
    while (QLayoutItem* item = ruleCards_->takeAt(0)) {
        // Deleting a layout item doesn't delete its widget, so both are released. The widget goes
        // later, because this can run while one of its signals is still being handled.
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    // Tested first, so a failed load shows its message rather than a ring that never ends.
    if (const auto& error = rules_->loadError()) {
        auto* line = toneLabel(QStringLiteral("Could not load your rules: ") + *error, 12, TextTone::Error, 400, this);
        line->setObjectName(QStringLiteral("workflow-rules-error"));
        ruleCards_->addWidget(line);
        return;
    }
    if (!rules_->loaded()) {
        auto* loading = new ProgressRing(20, 2.5, this);
        loading->setObjectName(QStringLiteral("workflow-rules-loading"));
        ruleCards_->addWidget(loading, 0, Qt::AlignLeft);
        return;
    }
    if (rules_->rules().empty()) {
        ruleCards_->addWidget(helpCard(
            QStringLiteral("No workflow rules yet."),
            QStringLiteral("The built-in rules ship with first launch — if you see this message, the database may not "
                           "have been seeded yet. Restart the app to re-seed. Custom rule editing is on the roadmap.")));
        return;
    }
    for (const WorkflowRule& rule : rules_->rules()) {
        // The id is copied, since the toggle comes long after this loop and the list may have been
        // reloaded by then.
        const qint64 id = rule.id;
        ruleCards_->addWidget(ruleCard(rule, [this, id](bool on) {
            calls_.run<DbResult<SaveOutcome>>(
                [database = services_.database, id, on, now = services_.clock.now()](std::stop_token) {
                    return database->run([&](DbSession& session) { return setWorkflowRuleEnabled(session, id, on, now); });
                },
                [this](const DbResult<SaveOutcome>& saved) {
                    // After a successful write the switch already shows the stored state. After a
                    // failed one it doesn't, so the rules are read again.
                    if (!saved) rules_->reload();
                });
        }));
    }
}

}  // namespace vlx
