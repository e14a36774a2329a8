/*
 * Draws one duplicate group as a collapsible card and passes the user's actions to the page. The
 * constructor builds the header at once, while the body with its panels and copy rows is built the
 * first time the card is expanded. Both read the row, the busy text and the selection as they are
 * at that moment. Actions leave through the functions in DuplicateCardCalls, each of which may be
 * unset and is checked before use, so the card itself deletes and marks nothing. Replies that come
 * later are shown only while the card is still visible.
 */
#include "app/trash/ui/duplicates/duplicate_group_card.h"

#include "app/core/formatters.h"
#include "app/trash/duplicates/duplicate_card_texts.h"
#include "app/trash/duplicates/duplicate_cleanup_plan.h"
#include "app/trash/ui/duplicates/duplicate_pick_two_dialog.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

using namespace Qt::StringLiterals;

// Two kinds take their colour from the palette; the other two have a fixed pair, the lighter one
// for dark mode. sameMatch leaves the switch and uses the final return, which also gives the
// function a result for a value outside the enumerators.
QColor duplicateKindColour(DuplicateGroupType type, const AppPalette& palette) {
    const bool dark = palette.isDark();
    switch (type) {
        case DuplicateGroupType::contentDuplicate:
            return palette.cautionTintColor();
        case DuplicateGroupType::namingDuplicate:
            return palette.infoStatColor();
        case DuplicateGroupType::both:
            return QColor(dark ? 0xEF9A9A : 0xC62828);
        case DuplicateGroupType::sameMatch:
            break;
    }
    return QColor(dark ? 0xCE93D8 : 0x7B1FA2);
}

namespace {

// `share` is the opacity from 0 to 1 and replaces any alpha the colour had; 0.12 gives a faint
// wash of the same hue.
QColor tintOf(const QColor& colour, double share) {
    QColor tint = colour;
    tint.setAlphaF(share);
    return tint;
}

// Writes the alpha as a fraction beside channels that run from 0 to 255, so a tint keeps its
// transparency in a style sheet. An opacity of 0.15 comes out as about 0.15, not as 38.
QString rgba(const QColor& colour) {
    return u"rgba(%1,%2,%3,%4)"_s.arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alphaF());
}

// Small rounded text in `colour` on a tint of it.
QLabel* chip(const QString& text, const QColor& colour, double tint, int weight = 500) {
    // Created without a parent, like the other small widgets here; the layout it is added to gives
    // it one.
    auto* label = new QLabel(text);
    label->setFont(fontOfSize(11, weight));
    label->setStyleSheet(u"QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 6px; }"_s.arg(
        cssColor(colour), rgba(tintOf(colour, tint))));
    return label;
}

// The unknown-name tone shares the muted colour with any value the switch does not list.
QColor verdictColour(VerdictChipTone tone, const AppPalette& palette) {
    switch (tone) {
        case VerdictChipTone::good:
            return palette.positiveTintColor();
        case VerdictChipTone::low:
            return palette.amberAccentColor();
        case VerdictChipTone::oversized:
            return palette.accentColor();
        case VerdictChipTone::unknownName:
            break;
    }
    return palette.textMutedColor();
}

// An empty `key` leaves the object name unset, as for the copy-path and open-folder buttons.
QToolButton* iconButton(const QIcon& icon, const QString& tooltip, const QString& key) {
    auto* button = new QToolButton;
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    if (!key.isEmpty()) button->setObjectName(key);
    return button;
}

QLabel* glyphLabel(Glyph glyph, const QColor& colour, int size, const QString& tooltip = {}) {
    auto* label = new QLabel;
    label->setPixmap(glyphPixmap(glyph, colour, size));
    label->setToolTip(tooltip);
    return label;
}

// A panel tinted with `colour`, holding an icon beside its lines.
QFrame* tintedPanel(const QColor& colour, Glyph glyph, QWidget* lines) {
    auto* panel = new QFrame;
    panel->setObjectName(u"dup-panel"_s);
    // The selector names the panel because QLabel derives from QFrame: a bare QFrame rule would
    // also give the labels inside the background and rounded corners.
    panel->setStyleSheet(u"QFrame#dup-panel { background: %1; border-radius: 6px; }"_s.arg(rgba(tintOf(colour, 0.12))));
    auto* row = new QHBoxLayout(panel);
    // Aligned to the top so that the icon stays beside the first line when the text wraps.
    row->addWidget(glyphLabel(glyph, colour, 18), 0, Qt::AlignTop);
    row->addWidget(lines, 1);
    return panel;
}

// File names go into these lines, and a name may hold markup: shown as written.
QLabel* wrappedLabel(const QString& text, int size, int weight = 400) {
    QLabel* label = plainLabel(text);
    label->setWordWrap(true);
    label->setFont(fontOfSize(size, weight));
    return label;
}

}  // namespace

// The order of the steps matters: column_ must exist before the header is added to it, and
// header() creates the expander that setExpanded() then updates. A card that starts expanded also
// builds its body here, so row_, busyText_ and calls_ have to be set by then.
DuplicateGroupCard::DuplicateGroupCard(DuplicateGroupRow row, std::optional<QString> busyText, bool selected,
                                       bool expanded, DuplicateCardCalls calls, QWidget* parent)
    : QWidget(parent),
      row_(std::move(row)),
      busyText_(std::move(busyText)),
      selected_(selected),
      calls_(std::move(calls)) {
    setObjectName(u"dup-card-"_s + row_.group.key);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(px(12), px(8), px(12), px(8));
    column_->addWidget(header());
    setExpanded(expanded);
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the fill and border from restyle() would not appear.
    setAttribute(Qt::WA_StyledBackground);
    new RestyleHook(this, [this] { restyle(); });
}

void DuplicateGroupCard::restyle() {
    const AppPalette palette = paletteOf(this);
    // Qt style sheets write the `::` of a namespace as `--`. Naming the class keeps the border and
    // background on the card instead of on every child widget.
    setStyleSheet(u"vlx--DuplicateGroupCard { background: %1; border: 1px solid %2; border-radius: 8px; }"_s.arg(
        cssColor(palette.surfaceColor()), cssColor(palette.borderColor())));
}

QWidget* DuplicateGroupCard::header() {
    const AppPalette palette = paletteOf(this);
    const QString& key = row_.group.key;
    auto* bar = new QWidget;
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(0, 0, 0, 0);

    auto* box = new QCheckBox;
    box->setObjectName(u"dup-select-"_s + key);
    // A busy group shows as unticked and cannot be ticked, even if the page still counts it as
    // selected.
    box->setChecked(selected_ && !busy());
    box->setEnabled(!busy());
    box->setToolTip(busy()      ? u"A copy in this group is being deleted"_s
                    : selected_ ? u"Remove group from bulk selection"_s
                                : u"Include group in bulk selection"_s);
    // clicked, unlike toggled, is not emitted by setChecked(), so the page hears of the user's
    // clicks and not of the state set above.
    connect(box, &QCheckBox::clicked, this, [this](bool ticked) {
        if (calls_.setSelected) calls_.setSelected(row_.group.key, ticked);
    });
    line->addWidget(box);

    auto* texts = new QVBoxLayout;
    auto* title = new ElidedLabel(row_.title, 1);
    title->setFont(fontOfSize(14, 700));
    texts->addWidget(title);
    auto* subtitle = new ElidedLabel(row_.subtitle, 1);
    subtitle->setFont(fontOfSize(12));
    setTextColour(subtitle, palette.textSecondaryColor());
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);

    // busyText_ is dereferenced only under busy(), which must therefore be true only when there is
    // a text.
    if (busy()) {
        line->addWidget(new ProgressRing(14, 2));
        QLabel* busyLabel = plainLabel(*busyText_);
        busyLabel->setObjectName(u"dup-busy-"_s + key);
        setTextColour(busyLabel, palette.accentColor());
        line->addWidget(busyLabel);
    }

    const QColor kindColour = duplicateKindColour(row_.group.type, palette);
    QLabel* badge = chip(duplicateKindLabel(row_.group), kindColour, 0.20, 700);
    badge->setObjectName(u"dup-kind-"_s + key);
    badge->setToolTip(duplicateKindDescription(row_.group.type));
    line->addWidget(badge);

    // Zero or a negative amount shows no label at all.
    if (row_.wastedBytes > 0) {
        auto* wasted = new QLabel(u"%1 wasted"_s.arg(formatByteSize(row_.wastedBytes)));
        wasted->setFont(fontOfSize(12, 700));
        setTextColour(wasted, palette.cautionTintColor());
        wasted->setToolTip(u"Space reclaimed by keeping only one copy"_s);
        line->addWidget(wasted);
    }
    if (row_.recommendation) {
        line->addWidget(glyphLabel(Glyph::Check, palette.positiveTintColor(), 16,
                                   u"Recommendation available: keep %1"_s.arg(row_.recommendation->keep.fileName)));
    }

    // Icon and tooltip stay empty here because setExpanded() supplies the arrow and the text for
    // the current state.
    expander_ = iconButton(QIcon(), QString(), u"dup-expand"_s);
    expander_->setCheckable(true);
    // The page is told only about clicks. The setChecked() inside setExpanded() emits no clicked
    // signal, so this does not call itself again, and the constructor's first setExpanded() goes
    // unreported.
    connect(expander_, &QToolButton::clicked, this, [this](bool open) {
        setExpanded(open);
        if (calls_.expandedChanged) calls_.expandedChanged(open);
    });
    line->addWidget(expander_);
    return bar;
}

void DuplicateGroupCard::setExpanded(bool expanded) {
    expanded_ = expanded;
    expander_->setChecked(expanded);
    expander_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    expander_->setToolTip(expanded ? u"Collapse"_s : u"Expand"_s);
    // The body is built once, on the first expansion, and afterwards only hidden or shown. A list
    // of many collapsed cards thus does not pay for rows nobody opened.
    if (expanded && !body_) {
        body_ = body();
        column_->addWidget(body_);
    }
    // body_ is still null on a card that has never been opened.
    if (body_) body_->setVisible(expanded);
}

// Stacks the parts from top to bottom: the warning, the compare button, the intentional panel, the
// recommendation and then a row for every copy. The first four appear only when they apply to the
// group.
QWidget* DuplicateGroupCard::body() {
    const AppPalette palette = paletteOf(this);
    const DuplicateGroup& group = row_.group;
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, px(6), 0, 0);

    if (group.type == DuplicateGroupType::sameMatch) {
        auto* warning = new QHBoxLayout;
        warning->addWidget(glyphLabel(Glyph::Warning, palette.cautionTintColor(), 16));
        warning->addWidget(
            wrappedLabel(u"%1 — check they are the same before removing"_s.arg(duplicateKindLabel(group)), 13, 700), 1);
        column->addLayout(warning);
    }
    // A comparison needs two copies; compareCopies() tests this again on its sorted list.
    if (group.members.size() > 1) {
        auto* compare = secondaryButton(u"Compare side by side"_s);
        compare->setObjectName(u"dup-compare-"_s + group.key);
        OfferedAction::backedBy(calls_.compare)
            .applyTo(*compare,
                     u"Open the two largest files side by side to see which copy to keep (video, audio and "
                     u"pixel analysis)."_s);
        connect(compare, &QPushButton::clicked, this, &DuplicateGroupCard::compareCopies);
        column->addWidget(compare, 0, Qt::AlignLeft);
    }
    // An empty list means the group does not count as the same content in several resolutions, and
    // then the panel and its button are left out. For 1080p and 4K the heading ends in "(1080p /
    // 4K)".
    const QStringList resolutions = variantResolutions(group);
    if (!resolutions.isEmpty()) {
        auto* lines = new QWidget;
        auto* text = new QVBoxLayout(lines);
        text->setContentsMargins(0, 0, 0, 0);
        text->addWidget(
            wrappedLabel(u"Same content at different resolutions (%1)"_s.arg(resolutions.join(u" / "_s)), 13, 700));
        text->addWidget(wrappedLabel(
            u"If you're keeping both on purpose (a 1080p and a 4K version of the same movie, say), mark this group as intentional. It leaves this list, nothing here will delete a copy of it, and future scans leave it out."_s,
            12));
        auto* mark = secondaryButton(u"Mark as intentional"_s);
        mark->setObjectName(u"dup-intentional-"_s + group.key);
        // Besides needing a callback, the action depends on the group not being busy, so a group
        // is not marked while one of its copies is being deleted.
        OfferedAction::backedBy(calls_.markIntentional)
            .applyTo(*mark, u"Take this group off the list and out of Apply recommendations"_s, !busy());
        connect(mark, &QPushButton::clicked, this, [this] {
            if (calls_.markIntentional) calls_.markIntentional(row_.group);
        });
        text->addWidget(mark, 0, Qt::AlignLeft);
        column->addWidget(tintedPanel(palette.accentColor(), Glyph::Info, lines));
    }
    if (row_.recommendation) {
        auto* lines = new QWidget;
        auto* text = new QVBoxLayout(lines);
        text->setContentsMargins(0, 0, 0, 0);
        text->addWidget(wrappedLabel(u"Recommended: %1"_s.arg(row_.recommendation->keep.fileName), 13, 700));
        text->addWidget(wrappedLabel(row_.recommendation->reason, 12));
        column->addWidget(tintedPanel(palette.positiveTintColor(), Glyph::Success, lines));
    }
    // The recommended copy gets a row like the others; copyRow() sets it apart with an icon and
    // bold text.
    for (const auto& copy : group.members) column->addWidget(copyRow(copy));
    return panel;
}

QWidget* DuplicateGroupCard::copyRow(const DuplicateGroupMember& copy) {
    const AppPalette palette = paletteOf(this);
    // Compared by path, since copies in different folders can have the same file name. Without a
    // recommendation no row is marked as kept.
    const bool kept = row_.recommendation && row_.recommendation->keep.path == copy.path;
    auto* rowWidget = new QWidget;
    auto* line = new QHBoxLayout(rowWidget);
    line->setContentsMargins(0, 0, 0, 0);
    if (kept) line->addWidget(glyphLabel(Glyph::Success, palette.positiveTintColor(), 16));
    const QColor muted = palette.textSecondaryColor();
    // A missing or empty resolution still gets a chip, reading "?", whereas an unknown codec or
    // verdict simply has none.
    line->addWidget(chip(copy.resolution && !copy.resolution->isEmpty() ? *copy.resolution : u"?"_s, muted, 0.15));
    if (copy.videoCodec && !copy.videoCodec->isEmpty()) line->addWidget(chip(copy.videoCodec->toUpper(), muted, 0.15));
    if (const auto verdict = verdictChip(copy.qualityVerdict)) {
        line->addWidget(chip(verdict->text, verdictColour(verdict->tone, palette), 0.15));
    }
    auto* name = new ElidedLabel(copy.fileName, 1);
    name->setFont(fontOfSize(13, kept ? 700 : 400));
    name->setToolTip(copy.path);
    line->addWidget(name, 1);
    // Tests whether there is a score, not its value, so a score of 0 is shown. One decimal is
    // kept: 7.86 reads 7.9.
    if (copy.qualityScore) {
        auto* score = new QLabel(QString::number(*copy.qualityScore, 'f', 1));
        QFont mono(u"Consolas"_s);
        mono.setStyleHint(QFont::Monospace);
        score->setFont(mono);
        score->setToolTip(u"Quality score"_s);
        line->addWidget(score);
    }
    // An unknown size is shown as zero bytes.
    auto* size = new QLabel(formatByteSize(copy.size.value_or(0)));
    setTextColour(size, palette.textMutedColor());
    line->addWidget(size);

    const qreal ratio = devicePixelRatioF();
    auto* copyPath = iconButton(glyphIcon(Glyph::Copy, muted, 16), u"Copy file path"_s, QString());
    // The slots below hold their own copy of the path or of the member, so they do not depend on
    // the `copy` reference after this method returns.
    connect(copyPath, &QToolButton::clicked, this,
            [this, path = copy.path] { copyToClipboardWithNotice(this, path, u"file path"_s); });
    line->addWidget(copyPath);
    auto* open =
        iconButton(QIcon(tintedPixmap(appIcon(u"folder"_s), muted, 16, ratio)), u"Open containing folder"_s, QString());
    connect(open, &QToolButton::clicked, this, [this, path = copy.path] { revealInFolder(path); });
    line->addWidget(open);
    auto* send =
        iconButton(glyphIcon(Glyph::ArrowRight, muted, 16), u"Send to Switching Yard"_s, u"dup-send-"_s + copy.path);
    OfferedAction::backedBy(calls_.sendToYard).applyTo(*send, u"Send to Switching Yard"_s);
    connect(send, &QToolButton::clicked, this, [this, copy] { sendToYard(copy); });
    line->addWidget(send);
    auto* remove = iconButton(QIcon(tintedPixmap(appIcon(u"trash"_s), palette.dangerTextColor(), 16, ratio)),
                              busy() ? u"A copy in this group is being deleted; this is available when it finishes"_s
                                     : u"Delete file (PIN-gated)"_s,
                              u"dup-delete-"_s + copy.path);
    // Passes the button's own tooltip back in, so the text chosen above for the busy or idle state
    // is the one OfferedAction works with.
    OfferedAction::backedBy(calls_.deleteCopy).applyTo(*remove, remove->toolTip(), !busy());
    // Only reports the wish to delete. The page gets the copy together with the whole row, which
    // it needs to find the copy that stays.
    connect(remove, &QToolButton::clicked, this, [this, copy] {
        if (calls_.deleteCopy) calls_.deleteCopy(copy, row_);
    });
    line->addWidget(remove);
    return rowWidget;
}

// Two copies go straight to the comparison, larger one first; with three or more the user picks
// two in a dialog. For sizes of 9, 5 and 2 GB the dialog opens, for 9 and 5 GB it does not.
void DuplicateGroupCard::compareCopies() {
    if (!calls_.compare) return;
    const std::vector<DuplicateGroupMember> bySize = copiesBySizeDescending(row_.group.members);
    if (bySize.size() < 2) return;
    if (bySize.size() == 2) {
        calls_.compare(bySize[0], bySize[1]);
        return;
    }
    auto* dialog = new DuplicatePickTwoDialog(bySize, this);
    // The dialog is on the heap and outlives this method; this attribute frees it when it closes
    // rather than leaving it until the card is destroyed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog can still be read here, because Qt defers the deletion on close to the event
    // loop. The callback was checked before the dialog opened, so only the number of picks and the
    // card's visibility are tested.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const std::vector<DuplicateGroupMember> picked = dialog->pickedCopies();
        if (picked.size() == 2 && isVisible()) calls_.compare(picked[0], picked[1]);
    });
    // open() returns at once, so the result arrives through the accepted signal above.
    dialog->open();
}

void DuplicateGroupCard::revealInFolder(const QString& path) {
    // The order of the tests does the work: no callback ends here, then the call is made and true
    // means the folder opened, and a failure on a card no longer visible stays silent.
    if (!calls_.revealInFolder || calls_.revealInFolder(path) || !isVisible()) return;
    NoticeHost::of(this)->show({u"Couldn't open folder"_s, nullptr, NoticeSeverity::Error, false, true});
}

void DuplicateGroupCard::sendToYard(const DuplicateGroupMember& copy) {
    if (!calls_.sendToYard) return;
    // The reply may come after the card has been destroyed, so the callback holds a guarded
    // pointer and its own copy of the name instead of `this`.
    QPointer<DuplicateGroupCard> self(this);
    const QString name = copyDisplayName(copy);
    calls_.sendToYard(copy.path, [self, name](std::optional<int> added, const QString& error) {
        if (!self || !self->isVisible()) return;
        // No count at all means the send failed, and `error` says why. A count of 0 is not a
        // failure.
        if (!added) {
            showTextNotice(self, u"Could not send this file to the Switching Yard"_s,
                           {error, std::chrono::milliseconds(8000),
                            u"Check the file is still where the row says it is, then try again."_s});
            return;
        }
        // A count of 1 or more means the file was added; 0 means it was there already, which is
        // reported as information rather than as success.
        const bool sent = *added >= 1;
        NoticeHost::of(self)->show({sent ? u"Sent to Switching Yard"_s : u"Already in the Switching Yard"_s,
                                    plainLabel(name), sent ? NoticeSeverity::Success : NoticeSeverity::Info, false,
                                    true});
    });
}

}  // namespace vlx
