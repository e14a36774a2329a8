/*
 * Tests a regex against sample lines while the user types, with the evaluation on a worker thread.
 * An edit restarts a short timer; when it runs out, runLatest() takes a snapshot of the boxes,
 * evaluates it in the pool and brings the result back to the dialog's thread for display(). One
 * run is under way at a time, and running_ and rerunWanted_ keep track of it without a lock,
 * because they are touched on the dialog's thread alone. display() also draws the empty state and
 * redraws the last result after a change of colours or fonts.
 */
#include "app/naming/ui/regex_tester/regex_tester_dialog.h"

#include "app/core/guarded_continuation.h"
#include "app/naming/routines/screen_lengths.h"
#include "app/naming/ui/regex_tester/regex_results_document.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QDebug>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

namespace {

// Design sizes; restyle() scales them to the host window before they limit the dialog.
constexpr double kMaxDesignWidth = 600;
constexpr double kMaxDesignHeight = 520;
constexpr int kSampleBoxLines = 4;
constexpr QSizeF kDesignWindow(1280, 720);

QLineEdit* monospaceLine(const QString& objectName, const QString& placeholder) {
    auto* box = new QLineEdit;
    box->setObjectName(objectName);
    box->setPlaceholderText(placeholder);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return box;
}

// A coloured bar with a bold title over its text.
QFrame* messageBar(const QString& objectName, const QString& title, QLabel** text) {
    // The caller gets the bar and, through `text`, the label whose words change later. The bar's
    // object name matters beyond lookup: colourBar() builds its style selector from it.
    auto* bar = new QFrame;
    bar->setObjectName(objectName);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(2);
    auto* heading = plainLabel(title, bar);
    heading->setObjectName(objectName + QStringLiteral("-title"));
    QFont bold = heading->font();
    bold.setWeight(QFont::DemiBold);
    heading->setFont(bold);
    *text = plainLabel(QString(), bar);
    (*text)->setObjectName(objectName + QStringLiteral("-text"));
    (*text)->setWordWrap(true);
    column->addWidget(heading);
    column->addWidget(*text);
    // Stays hidden until display() has an error or a warning to show.
    bar->hide();
    return bar;
}

void colourBar(QFrame* bar, const QColor& background, const QColor& text) {
    // The background is tied to the bar's object name because QLabel is a QFrame too: a plain
    // QFrame rule would also paint a rounded box behind each label.
    bar->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 6px; } QLabel { color: %3; }")
                           .arg(bar->objectName(), cssColor(background), cssColor(text)));
}

}  // namespace

RegexTesterDialog::RegexTesterDialog(QStringList sampleFileNames, QWidget* parent, RegexTesterEvaluation evaluation)
    : QDialog(parent), sampleFileNames_(std::move(sampleFileNames)), evaluation_(std::move(evaluation)) {
    // Without an evaluation of the caller's own, evaluateRegexTester() is used. Either one runs on
    // the pool's thread, so it must not touch widgets.
    if (!evaluation_) {
        evaluation_ = [](const RegexTesterInput& input) {
            return evaluateRegexTester(input.pattern, input.sample, input.replacement, input.caseSensitive);
        };
    }
    pool_.setMaxThreadCount(1);
    // Each start() begins the wait anew, so a burst of typing leads to one timeout after the last
    // key.
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleDelay);
    connect(&settle_, &QTimer::timeout, this, &RegexTesterDialog::runLatest);
    setWindowTitle(QStringLiteral("Regex tester"));
    // Has to come before restyle(), which colours the bars and may call display(), and both use
    // the widgets made here.
    buildContent();
    new RestyleHook(this, [this] { restyle(); });
    restyle();
    // Opens at the largest size allowed. restyle() must have set that limit first; until then
    // maximumSize() is Qt's huge default.
    resize(maximumSize());
}

// Destroying pool_ waits for its thread, so closing during a run takes until that evaluation
// returns.
RegexTesterDialog::~RegexTesterDialog() = default;

void RegexTesterDialog::buildContent() {
    auto* column = new QVBoxLayout(this);

    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(glyphPixmap(Glyph::Info, palette().color(QPalette::WindowText), 18));
    titleRow->addWidget(icon);
    titleRow->addWidget(toneLabel(QStringLiteral("Regex tester"), 16, TextTone::Primary, 600, this, false));
    titleRow->addStretch();
    column->addLayout(titleRow);

    auto* patternRow = new QHBoxLayout;
    auto* patternColumn = new QVBoxLayout;
    patternColumn->addWidget(toneLabel(QStringLiteral("Pattern"), 12, TextTone::Secondary, 500, this, false));
    pattern_ = monospaceLine(QStringLiteral("regex-pattern"), QStringLiteral("Enter regex pattern…"));
    patternColumn->addWidget(pattern_);
    patternRow->addLayout(patternColumn, 1);
    auto* caseColumn = new QVBoxLayout;
    caseColumn->addWidget(toneLabel(QStringLiteral("Case"), 11, TextTone::Muted, 400, this, false));
    caseSensitive_ = new QCheckBox(this);
    caseSensitive_->setObjectName(QStringLiteral("regex-case"));
    caseSensitive_->setToolTip(QStringLiteral("Match letter case exactly"));
    caseSensitive_->setChecked(true);
    caseColumn->addWidget(caseSensitive_);
    patternRow->addLayout(caseColumn);
    column->addLayout(patternRow);

    column->addWidget(
        toneLabel(QStringLiteral("Test strings (one per line)"), 12, TextTone::Secondary, 500, this, false));
    sample_ = new QPlainTextEdit(this);
    sample_->setObjectName(QStringLiteral("regex-samples"));
    // Tab moves on to the next field instead of typing a tab into the sample.
    sample_->setTabChangesFocus(true);
    sample_->setPlaceholderText(QStringLiteral("Enter test strings…"));
    sample_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    sample_->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFontMetrics metrics(sample_->font());
    // Room for four lines plus frame and padding: with a line spacing of 15 and a frame of 1 that
    // is 60 + 2 + 8 = 70 pixels.
    sample_->setMaximumHeight(metrics.lineSpacing() * kSampleBoxLines + 2 * sample_->frameWidth() + 8);
    column->addWidget(sample_);

    // The row exists only when there are names to load.
    if (!sampleFileNames_.isEmpty()) {
        auto* loadRow = new QHBoxLayout;
        auto* load = secondaryButton(QStringLiteral("Load Track Record (%1)").arg(sampleFileNames_.size()), this);
        load->setObjectName(QStringLiteral("regex-load-track-record"));
        connect(load, &QPushButton::clicked, this, &RegexTesterDialog::loadSampleNames);
        loadRow->addWidget(load);
        loadRow->addWidget(
            toneLabel(QStringLiteral("Test pattern against actual files"), 11, TextTone::Muted, 400, this, false));
        loadRow->addStretch();
        column->addLayout(loadRow);
    }

    column->addWidget(toneLabel(QStringLiteral("Replacement (optional)"), 12, TextTone::Secondary, 500, this, false));
    replacement_ = monospaceLine(QStringLiteral("regex-replacement"), QStringLiteral("Replacement pattern…"));
    column->addWidget(replacement_);

    errorBar_ = messageBar(QStringLiteral("regex-error"), QStringLiteral("Invalid regex"), &errorText_);
    warningBar_ = messageBar(QStringLiteral("regex-warning"), QStringLiteral("Risky pattern"), &warningText_);
    column->addWidget(errorBar_);
    column->addWidget(warningBar_);

    summary_ = plainLabel(QString(), this);
    summary_->setObjectName(QStringLiteral("regex-summary"));
    QFont semiBold = summary_->font();
    semiBold.setWeight(QFont::DemiBold);
    summary_->setFont(semiBold);
    column->addWidget(summary_);

    resultsArea_ = new QStackedWidget(this);
    resultsArea_->setObjectName(QStringLiteral("regex-results-area"));
    results_ = new QTextBrowser(resultsArea_);
    results_->setObjectName(QStringLiteral("regex-results"));
    results_->setOpenLinks(false);
    // The cards are rewritten for each result, and an undo history of that would only take up
    // memory.
    results_->setUndoRedoEnabled(false);
    noResults_ = toneLabel(QString(), 13, TextTone::Muted, 400, resultsArea_);
    noResults_->setObjectName(QStringLiteral("regex-no-results"));
    noResults_->setAlignment(Qt::AlignCenter);
    auto* noResultsFrame = new QFrame(resultsArea_);
    noResultsFrame->setFrameShape(QFrame::StyledPanel);
    auto* centred = new QVBoxLayout(noResultsFrame);
    centred->addWidget(noResults_);
    // The order sets the page numbers display() switches by: 0 for the cards, 1 for the message.
    resultsArea_->addWidget(results_);
    resultsArea_->addWidget(noResultsFrame);
    column->addWidget(resultsArea_, 1);

    auto* foot = new QHBoxLayout;
    foot->addStretch();
    auto* close = secondaryButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("regex-close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    foot->addWidget(close);
    column->addLayout(foot);

    // Connected last, so setting up the controls above doesn't start a test.
    connect(pattern_, &QLineEdit::textChanged, this, &RegexTesterDialog::inputChanged);
    connect(sample_, &QPlainTextEdit::textChanged, this, &RegexTesterDialog::inputChanged);
    connect(replacement_, &QLineEdit::textChanged, this, &RegexTesterDialog::inputChanged);
    connect(caseSensitive_, &QCheckBox::toggled, this, &RegexTesterDialog::inputChanged);
}

void RegexTesterDialog::restyle() {
    // The dialog is sized by the window it opens over, not by itself.
    const QWidget* host = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const ResponsiveScale scale =
        host != nullptr ? responsiveScaleOf(host) : ResponsiveScale{kDesignWindow, scaleFactorOf(this)};
    setMaximumWidth(px(scale.scaleByWidth(kMaxDesignWidth)));
    setMaximumHeight(px(scaleByHeight(kMaxDesignHeight, scale.heightScale())));
    const AppPalette colours = paletteOf(this);
    colourBar(errorBar_, colours.errorBackgroundColor(), colours.errorTextColor());
    colourBar(warningBar_, colours.warningBackgroundColor(), colours.warningTextColor());
    QColor accentBackground = colours.accentColor();
    // The accent at 18 % opacity, so highlighted text stays readable on it.
    accentBackground.setAlphaF(0.18f);
    RegexResultsLook look{colours.textPrimaryColor(),
                          colours.textMutedColor(),
                          colours.accentColor(),
                          accentBackground,
                          colours.successColor(),
                          font(),
                          QFontDatabase::systemFont(QFontDatabase::FixedFont)};
    // Restyling follows every resize too; the cards are written again only
    // when their colours or faces changed.
    if (look == look_) return;
    // Stored before display(), which writes the cards with look_.
    look_ = std::move(look);
    display(shown_);
}

// Copies all the boxes at once. The worker gets this copy and never reads a widget, and
// runLatest() later compares it with the boxes as they are then.
RegexTesterInput RegexTesterDialog::currentInput() const {
    return {pattern_->text(), sample_->toPlainText(), replacement_->text(), caseSensitive_->isChecked()};
}

void RegexTesterDialog::inputChanged() {
    const RegexTesterInput input = currentInput();
    // The replacement may be empty; the test needs just a pattern and a sample.
    if (input.pattern.isEmpty() || input.sample.isEmpty()) {
        // Nothing to test: show the empty state now rather than after a pause.
        settle_.stop();
        display(RegexTesterResult{});
        return;
    }
    settle_.start();
}

void RegexTesterDialog::runLatest() {
    if (running_) {
        // The run under way finishes first; its result is stale by now, and
        // the boxes are tested again as they stand then.
        rerunWanted_ = true;
        return;
    }
    running_ = true;
    const RegexTesterInput input = currentInput();
    // The evaluation and the input are copied into the task, so it uses no member of the dialog
    // while the user goes on typing.
    auto future = QtConcurrent::run(&pool_, [evaluation = evaluation_, input] { return evaluation(input); });
    continueOnThreadOf(this, future, [this, input](const RegexTesterResult& result) {
        // Cleared before runLatest() is called below, which would otherwise just ask for another
        // run and return.
        running_ = false;
        // Several timeouts during one run lead to a single new one. If "a" is being tested while
        // "ab" and then "abc" settle, the next run reads "abc", and "ab" is never tested.
        if (rerunWanted_) {
            rerunWanted_ = false;
            runLatest();
            return;
        }
        // Catches edits whose timer hasn't run out yet, and boxes emptied in the meantime: a
        // result for other input is dropped.
        if (input == currentInput()) display(result);
    });
}

void RegexTesterDialog::display(const RegexTesterResult& result) {
    // Kept so that restyle() can draw it again. restyle() passes shown_ itself, in which case this
    // assigns it to itself and changes nothing.
    shown_ = result;
    // Read from the box, since an empty result doesn't tell whether the pattern or the sample was
    // missing; the two cases get different messages below.
    const bool patternGiven = !pattern_->text().isEmpty();
    errorBar_->setVisible(result.error.has_value());
    errorText_->setText(result.error.value_or(QString()));
    // An error outranks a note, so at most one of the two bars is visible.
    const bool warn = result.note.has_value() && !result.error.has_value();
    warningBar_->setVisible(warn);
    warningText_->setText(warn ? *result.note : QString());

    const AppPalette colours = paletteOf(this);
    summary_->setVisible(patternGiven && !result.error.has_value());
    summary_->setText(regexSummaryText(result.totalMatches, result.matchingLines));
    // isVisibleTo() asks whether the summary would show along with the dialog, so it can be true
    // before the dialog is on screen, where isVisible() would be false.
    if (summary_->isVisibleTo(this)) qInfo().noquote() << QStringLiteral("RegexTester: ") + summary_->text();
    setTextColour(summary_, result.totalMatches > 0 ? colours.successColor() : colours.textMutedColor());

    if (result.rows.isEmpty()) {
        noResults_->setText(patternGiven ? QStringLiteral("No results")
                                         : QStringLiteral("Enter a pattern and test strings to see results"));
        resultsArea_->setCurrentIndex(1);
        // Empties the hidden page, so the old cards don't linger in its document.
        results_->clear();
        return;
    }
    writeRegexResultCards(results_->document(), result, look_);
    // Brings the view back to the first card after the text was replaced.
    results_->moveCursor(QTextCursor::Start);
    resultsArea_->setCurrentIndex(0);
}

void RegexTesterDialog::loadSampleNames() {
    // Replaces whatever the sample held, with at most kMaxLoadedSampleNames names, one per line.
    // The change of text sets off inputChanged(), so the names are tested without a further call.
    sample_->setPlainText(sampleFileNames_.mid(0, kMaxLoadedSampleNames).join(u'\n'));
}

void openRegexTester(QWidget* parent) {
    openRegexTesterWithSamples(parent, {});
}

void openRegexTesterWithSamples(QWidget* parent, const QStringList& sampleFileNames) {
    RegexTesterDialog dialog(sampleFileNames, parent);
    // exec() returns once the dialog is closed, so the dialog can live on the stack and the caller
    // waits here.
    dialog.exec();
}

}  // namespace vlx
