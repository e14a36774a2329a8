/*
 * Fills a card with the difference between two library snapshots, computed through the database
 * and drawn on the card's own thread. A show event starts a reload, which puts up a loading row,
 * submits the computation and later swaps that row for an error line, a plain message, or the
 * chips and sections. All these views share one column, which is emptied before the next view is
 * built. A counter raised by each reload makes a late answer to an earlier one fall away.
 */
#include "app/yard/ui/library_diff/library_diff_card.h"

#include "app/core/clock.h"
#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"
#include "app/yard/ui/library_diff/library_diff_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Writes a colour as a style-sheet rgba() value whose alpha is a fraction with two decimals. Red
// 220, green 40, blue 40 at 0.12 gives "rgba(220, 40, 40, 0.12)".
QString withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(alpha);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 2);
}

// One count chip: the colour at 12 % as its fill and 35 % as its border.
QLabel* countChip(const QString& key, const QString& text, const QColor& colour) {
    auto* chip = new QLabel(text);
    chip->setObjectName(key);
    chip->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 10px; "
                                       "padding: 2px 8px; color: %3; font-size: 11px; font-weight: bold; }")
                            .arg(withAlpha(colour, 0.12), withAlpha(colour, 0.35), cssColor(colour)));
    return chip;
}

}  // namespace

// Builds only the frame and an empty column; the content comes with the first show event. The
// clock is kept as a reference, so it must outlive the card.
LibraryDiffCard::LibraryDiffCard(std::shared_ptr<LibraryDatabase> database, const Clock& clock, QWidget* parent)
    : QWidget(parent), database_(std::move(database)), clock_(clock) {
    setObjectName(QStringLiteral("libraryDiffCard"));
    // A QWidget subclass needs this attribute to paint the background and border its style sheet
    // gives it.
    setAttribute(Qt::WA_StyledBackground);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(12, 12, 12, 12);
    new RestyleHook(this, [this] {
        const AppPalette palette = paletteOf(this);
        // The rule selects by object name, so the rows and labels inside the card do not get a box
        // and border of their own.
        setStyleSheet(QStringLiteral("#libraryDiffCard { background: %1; border: 1px solid %2; border-radius: 6px; }")
                          .arg(cssColor(palette.surfaceColor()), cssColor(palette.borderColor())));
    });
}

void LibraryDiffCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reload();
}

void LibraryDiffCard::reload() {
    // Reloads may overlap. If the first holds 1 and a second raises generation_ to 2, the first
    // answer finds 1 != 2 and is dropped, so an older diff cannot replace a newer one.
    const int generation = ++generation_;
    showLoading();
    // The submitted lambda captures nothing of the card and works on the session alone. The
    // continuation touches widgets, so it has to run on the card's thread.
    continueOnThreadOf(this, database_->submit([](DbSession& session) { return computeLibraryDiff(session); }),
                       [this, generation](const DbResult<LibraryDiff>& diff) {
                           if (generation != generation_) return;
                           // A failed result holds an error in place of a diff, so this test must
                           // come before *diff is read.
                           if (!diff) {
                               showError(diff.error().message);
                               return;
                           }
                           showDiff(*diff);
                       });
}

void LibraryDiffCard::clear() {
    // takeAt() hands over the layout item, while its widget stays a child of the card. Both are
    // deleted here; without the first delete, old rows would stay on screen under the new ones.
    while (QLayoutItem* item = column_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// Returns a row that has no parent yet. The caller must add it to the column, which makes it a
// child of the card and so gives it an owner.
QWidget* LibraryDiffCard::messageRow(const QString& icon, const QColor& iconColour, const QString& text,
                                     const QColor& textColour) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* glyph = new QLabel;
    glyph->setPixmap(tintedPixmap(appIcon(icon), iconColour, 18, devicePixelRatioF()));
    // Keeps the icon beside the first line when a long text wraps onto several.
    line->addWidget(glyph, 0, Qt::AlignTop);
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("libraryDiffMessage"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(textColour)));
    line->addWidget(label, 1);
    return row;
}

void LibraryDiffCard::showLoading() {
    clear();
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new ProgressRing(16, 2));
    auto* label = toneLabel(QStringLiteral("Loading library diff\u2026"), 12, TextTone::Secondary);
    label->setObjectName(QStringLiteral("libraryDiffMessage"));
    line->addWidget(label, 1);
    column_->addWidget(row);
}

void LibraryDiffCard::showError(const QString& error) {
    clear();
    const QColor red = paletteOf(this).dangerTextColor();
    column_->addWidget(messageRow(QStringLiteral("info"), red, QStringLiteral("Diff unavailable: %1").arg(error), red));
}

void LibraryDiffCard::showDiff(const LibraryDiff& diff) {
    clear();
    const AppPalette palette = paletteOf(this);
    // Both times are dereferenced for the span below, so either one missing has to end the method
    // here.
    if (!diff.previousAt || !diff.latestAt) {
        column_->addWidget(messageRow(
            QStringLiteral("info"), palette.textSecondaryColor(),
            QStringLiteral("Library diff isn't available yet \u2014 needs at least two completed scans to compute. "
                           "Run another scan after making changes and this panel will show what's different."),
            palette.textPrimaryColor()));
        return;
    }
    // One reading of the clock serves both times, so the two texts are worded against the same
    // moment.
    const QDateTime now = clock_.now();
    const QString span = QStringLiteral("%1 \u2192 %2")
                             .arg(captureTimeText(*diff.previousAt, now), captureTimeText(*diff.latestAt, now));
    // Returns before the header is made, so an unchanged library gets a single line and not a
    // title over an empty row of chips.
    if (diff.hasNoChange()) {
        column_->addWidget(messageRow(QStringLiteral("shield"), palette.positiveTintColor(),
                                      QStringLiteral("No changes since the last scan (%1).").arg(span),
                                      palette.textPrimaryColor()));
        return;
    }
    auto* header = new QWidget;
    auto* headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(0, 0, 0, 0);
    auto* history = new QLabel;
    history->setPixmap(tintedPixmap(appIcon(QStringLiteral("sync")), palette.accentColor(), 18, devicePixelRatioF()));
    headerLine->addWidget(history);
    auto* title = toneLabel(QStringLiteral("Library changes since last scan"), 15, TextTone::Primary, 700);
    title->setObjectName(QStringLiteral("libraryDiffTitle"));
    headerLine->addWidget(title);
    auto* times = toneLabel(span, 11, TextTone::Muted);
    times->setObjectName(QStringLiteral("libraryDiffTimes"));
    headerLine->addWidget(times);
    headerLine->addStretch();
    column_->addWidget(header);

    auto* chips = new QWidget;
    auto* chipLine = new WrappingRowLayout(chips);
    chipLine->setContentsMargins(0, 0, 0, 0);
    struct Count {
        const char* key;
        std::size_t count;
        const char* word;
        QColor colour;
    };
    const Count counts[] = {
        {"libraryDiffChipAdded", diff.added.size(), "added", palette.positiveTintColor()},
        {"libraryDiffChipRemoved", diff.removed.size(), "removed", palette.dangerTextColor()},
        {"libraryDiffChipReclassified", diff.reclassified.size(), "reclassified", palette.cautionTintColor()},
        {"libraryDiffChipMetadata", diff.metadataChanged.size(), "metadata", palette.contrastWarningColor()},
    };
    for (const Count& count : counts) {
        // Zero counts get no chip: with 3 added, 0 removed, 1 reclassified and 0 metadata changes,
        // the row holds "3 added" and "1 reclassified".
        if (count.count == 0) continue;
        chipLine->addWidget(countChip(QString::fromLatin1(count.key),
                                      QStringLiteral("%1 %2").arg(count.count).arg(QString::fromLatin1(count.word)),
                                      count.colour));
    }
    column_->addWidget(chips);

    // The table holds pointers to avoid copying the four lists; diff stays alive for the whole
    // call, so they remain valid.
    const std::pair<const char*, const std::vector<LibraryDiffEntry>*> lists[] = {
        {"Added", &diff.added},
        {"Removed", &diff.removed},
        {"Reclassified", &diff.reclassified},
        {"Metadata changed", &diff.metadataChanged},
    };
    for (const auto& [name, changes] : lists) {
        if (changes->empty()) continue;
        // The section takes its list by value. It needs that copy because it may make its rows
        // long after diff is gone.
        column_->addWidget(new LibraryDiffSection(QString::fromLatin1(name), *changes));
    }
}

}  // namespace vlx
