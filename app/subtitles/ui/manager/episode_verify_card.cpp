/*
 * Builds one episode's card from the verify state, and the modal details dialog that the card
 * opens. The constructor reads the stored result once and goes as far as that result allows: no
 * result gives only the top row, a result without data adds its reason, and any other adds the
 * comparison and the actions. Clicks go back to the state as verify, decide or undo calls, and no
 * handler repaints the card. Whoever owns the card has to replace it after a change, because
 * labels, colours and enabled flags are fixed when it is built.
 */
#include "app/subtitles/ui/manager/episode_verify_card.h"

#include "app/subtitles/manager/episode_verify_state.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vlx {
namespace {

QLabel* verifyBadge(const QString& text, const QColor& colour, QWidget* parent) {
    QLabel* badge = toneLabel(text, 11, TextTone::Primary, 600, parent, false);
    badge->setContentsMargins(8, 2, 8, 2);
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // QString::arg fills every %1 at once, so the single colour name sets both the text and the
    // border.
    badge->setStyleSheet(
        QStringLiteral("color: %1; border: 1px solid %1; border-radius: 9px;").arg(colour.name()));
    return badge;
}

// An ignored decision leaves the switch and shares the muted colour of the final return. With no
// default label, a compiler can warn when a new enumerator is not handled here.
QColor decisionColour(EpisodeVerifyDecision decision, const AppPalette& palette) {
    switch (decision) {
        case EpisodeVerifyDecision::confirmed:
            return palette.successColor();
        case EpisodeVerifyDecision::accepted:
            return palette.amberAccentColor();
        case EpisodeVerifyDecision::ignored:
            break;
    }
    return palette.textMutedColor();
}

// A "Claimed" or "Detected" box in its colour: the label, the code, the title.
QFrame* identityBox(const QString& label, const QString& code, const std::optional<QString>& title,
                    const QColor& colour, QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("episode-verify-identity"));
    // The id selector confines the border to this frame. QLabel derives from QFrame, so an
    // unscoped rule would also draw a border around the labels inside. The object name set above
    // has to match the selector.
    box->setStyleSheet(QStringLiteral("#episode-verify-identity { border: 1px solid %1; border-radius: 6px; }")
                           .arg(colour.name()));
    auto* column = new QVBoxLayout(box);
    QLabel* heading = toneLabel(label, 11, TextTone::Primary, 600, box);
    setTextColour(heading, colour);
    column->addWidget(heading);
    // An empty code or title adds no line, which lets the "Identity confirmed" box consist of its
    // heading and one sentence.
    if (!code.isEmpty()) column->addWidget(toneLabel(code, 15, TextTone::Primary, 700, box));
    if (title && !title->isEmpty()) {
        QLabel* line = plainLabel(*title, box);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    return box;
}

}  // namespace

// The row is copied, but the state and the fix services are kept by reference, so both must
// outlive the card. The screen pointer is only handed on to acceptEpisodeFix.
EpisodeVerifyCard::EpisodeVerifyCard(EpisodeVerifyState& state, const LibraryEpisode& row,
                                     const EpisodeFixServices& fix, QWidget* screen, QWidget* parent)
    : QFrame(parent), state_(state), row_(row), fix_(fix), screen_(screen) {
    setObjectName(QStringLiteral("episode-verify-card"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    QLabel* file = plainLabel(row.fileName, this);
    file->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: 600;"));
    names->addWidget(file);
    if (row.showName && !row.showName->isEmpty()) {
        QLabel* show = plainLabel(*row.showName, this);
        setTextColour(show, paletteOf(this).textMutedColor());
        names->addWidget(show);
    }
    top->addLayout(names, 1);
    // Null means that nothing is stored for this episode. The pointer is used only while the
    // constructor runs; handlers that need the result later capture a copy, since the state may
    // have changed by then.
    const EpisodeVerificationResult* result = state.resultFor(row.id);
    const AppPalette palette = paletteOf(this);
    if (result) {
        const bool keywords = result->method == EpisodeVerificationMethod::phase1Keywords;
        top->addWidget(verifyBadge(methodBadgeText(result->method),
                                   keywords ? palette.accentColor() : palette.textMutedColor(), this));
    }
    auto* verify = new PrimaryButton(QStringLiteral("Verify"), this);
    // Evaluated once, so the button follows the start or end of a run only through a newly built
    // card.
    verify->setEnabled(!state.busy() && state.canVerify());
    connect(verify, &QPushButton::clicked, this, [this] { state_.verifyEpisode(row_.id); });
    top->addWidget(verify);
    column->addLayout(top);
    if (!result) return;
    // Without data there is nothing to compare or decide, so the card ends with the reason and
    // offers neither decision buttons nor "Details".
    if (result->method == EpisodeVerificationMethod::noData) {
        QLabel* reason = toneLabel(noDataText(*result), 11, TextTone::Muted, 400, this);
        // QLabel would otherwise guess the format, and text that resembles markup would be
        // rendered instead of shown literally.
        reason->setTextFormat(Qt::PlainText);
        reason->setWordWrap(true);
        column->addWidget(reason);
        return;
    }
    addComparison(*result, column);
    addActions(*result, column);
}

// On a mismatch the claimed box and the bar turn to the error colour and the detected box is amber
// with its own code and title. Otherwise both boxes and the bar share the success colour, and the
// second box carries a fixed sentence instead of a code.
void EpisodeVerifyCard::addComparison(const EpisodeVerificationResult& result, QVBoxLayout* column) {
    const AppPalette palette = paletteOf(this);
    const QColor good = palette.successColor();
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(identityBox(QStringLiteral("Claimed"), claimedCardCode(row_, result), row_.episodeTitle,
                                 result.mismatch ? palette.errorTextColor() : good, this),
                     1);
    if (result.mismatch) {
        boxes->addWidget(identityBox(QStringLiteral("Detected"), detectedCardCode(row_, result), result.detectedTitle,
                                     palette.amberAccentColor(), this),
                         1);
    } else {
        boxes->addWidget(identityBox(QStringLiteral("Detected"), QString(), QStringLiteral("Identity confirmed"), good,
                                     this),
                         1);
    }
    column->addLayout(boxes);

    auto* confidence = new QHBoxLayout;
    confidence->addWidget(toneLabel(QStringLiteral("Confidence"), 11, TextTone::Secondary, 500, this));
    confidence->addStretch();
    confidence->addWidget(toneLabel(confidencePercentText(result), 11, TextTone::Primary, 600, this));
    column->addLayout(confidence);
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("episode-verify-confidence"));
    bar->setRange(0, 1000);
    // The range of 1000 gives steps of a tenth of a percent: 0.8765 becomes 876.5 and is cut to
    // 876. The clamped value matters because QProgressBar ignores a value outside its range.
    bar->setValue(static_cast<int>(clampedConfidence(result) * 1000.0));
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; } QProgressBar::chunk { "
                                      "background: %2; }")
                           .arg(palette.borderColor().name(), (result.mismatch ? palette.errorTextColor() : good).name()));
    column->addWidget(bar);
}

// An undecided episode gets the decision buttons, with "Accept fix" only on a mismatch. A decided
// one gets its badge and "Undo", which leads back to the first form once the card is rebuilt.
// "Details" is added in both cases.
void EpisodeVerifyCard::addActions(const EpisodeVerificationResult& result, QVBoxLayout* column) {
    auto* actions = new QHBoxLayout;
    const std::optional<EpisodeVerifyDecision> decision = state_.decisionFor(row_.id);
    const qint64 id = row_.id;
    if (!decision) {
        if (result.mismatch) {
            auto* accept = new PrimaryButton(QStringLiteral("Accept fix"), this);
            accept->setEnabled(fix_.database != nullptr);
            connect(accept, &QPushButton::clicked, this, [this, result] {
                // The callback captures the state pointer and the id instead of the card, because
                // the card may have been replaced by the time it runs. The accepted decision is
                // recorded only when acceptEpisodeFix calls back, not on the click itself.
                EpisodeVerifyState* state = &state_;
                const qint64 episodeId = row_.id;
                acceptEpisodeFix(screen_, fix_, row_, result,
                                 [state, episodeId] { state->decide(episodeId, EpisodeVerifyDecision::accepted); });
            });
            actions->addWidget(accept);
        }
        QPushButton* confirm = secondaryButton(QStringLiteral("Confirmed correct"), this);
        connect(confirm, &QPushButton::clicked, this,
                [this, id] { state_.decide(id, EpisodeVerifyDecision::confirmed); });
        QPushButton* deep = secondaryButton(QStringLiteral("Run deep check"), this);
        deep->setEnabled(!state_.busy() && state_.canVerify());
        // Makes the same verifyEpisode call as the "Verify" button in the top row.
        connect(deep, &QPushButton::clicked, this, [this, id] { state_.verifyEpisode(id); });
        QPushButton* ignore = secondaryButton(QStringLiteral("Ignore"), this);
        connect(ignore, &QPushButton::clicked, this, [this, id] { state_.decide(id, EpisodeVerifyDecision::ignored); });
        for (QPushButton* button : {confirm, deep, ignore}) actions->addWidget(button);
    } else {
        actions->addWidget(verifyBadge(decisionBadgeText(*decision), decisionColour(*decision, paletteOf(this)), this));
        QPushButton* undo = secondaryButton(QStringLiteral("Undo"), this);
        connect(undo, &QPushButton::clicked, this, [this, id] { state_.undoDecision(id); });
        actions->addWidget(undo);
    }
    actions->addStretch();
    QPushButton* details = secondaryButton(QStringLiteral("Details"), this);
    // The window is the parent, not the card: a card replaced while the dialog is open would
    // delete its children, and this dialog lives on the stack.
    connect(details, &QPushButton::clicked, this,
            [this, result] { showEpisodeVerifyDetails(window(), row_, result); });
    actions->addWidget(details);
    column->addLayout(actions);
}

// Blocks in exec() until the dialog is closed. The row and the result are read completely before
// that, so neither reference is needed while the nested event loop runs.
void showEpisodeVerifyDetails(QWidget* parent, const LibraryEpisode& row, const EpisodeVerificationResult& result) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("episode-verify-details"));
    dialog.setWindowTitle(QStringLiteral("Episode verification details"));
    dialog.setMaximumWidth(600);
    auto* outer = new QVBoxLayout(&dialog);
    outer->addWidget(toneLabel(QStringLiteral("Episode verification details"), 16, TextTone::Primary, 600, &dialog));
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    for (const EpisodeVerifyDetailRow& line : episodeVerifyDetailRows(row, result)) {
        auto* pair = new QHBoxLayout;
        QLabel* label = toneLabel(line.label, 12, TextTone::Primary, 700, content);
        label->setFixedWidth(100);
        pair->addWidget(label);
        QLabel* value = plainLabel(line.value, content);
        value->setWordWrap(true);
        pair->addWidget(value, 1);
        column->addLayout(pair);
    }
    column->addWidget(toneLabel(QStringLiteral("Debug log"), 13, TextTone::Primary, 600, content));
    auto* log = new QPlainTextEdit(result.debugLog, content);
    log->setObjectName(QStringLiteral("episode-verify-log"));
    log->setReadOnly(true);
    QFont mono(QStringLiteral("Consolas"));
    // The hint makes Qt look for another fixed-width font where Consolas is not installed.
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(10);
    log->setFont(mono);
    column->addWidget(log, 1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* close = secondaryButton(QStringLiteral("Close"), &dialog);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(close);
    outer->addLayout(buttons);
    dialog.exec();
}

}  // namespace vlx
