/*
 * Builds the dialogs around HDR video: the analysis result, the notice that an SDR preview is
 * ready, the warning before a conversion drops HDR, and a waiting notice. The two dialog classes
 * store the pressed action in choice_ and then close, leaving the work to whoever opened them.
 * confirmHdrLoss instead runs its dialog to the end and returns the answer, while
 * analysingHdrDialog hands back a dialog that the caller has to show.
 */
#include "app/media/ui/transcode/hdr_dialogs.h"

#include "app/media/transcode/hdr/hdr_info_texts.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

QWidget* explanationBox(const QString& text, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("hdr-analysis-explanation"));
    QColor tint = paletteOf(parent).accentColor();
    tint.setAlphaF(0.08);
    // Makes the plain widget paint the background from its style sheet. The object name in the
    // selector keeps that background off the label inside.
    box->setAttribute(Qt::WA_StyledBackground, true);
    // HexArgb keeps the transparency in the colour text: an alpha of 0.08 becomes 14 in hex at the
    // front. The default name format drops it and would give a solid accent box.
    box->setStyleSheet(QStringLiteral("#hdr-analysis-explanation { background: %1; border-radius: 6px; }")
                           .arg(tint.name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(box);
    column->addWidget(toneLabel(text, 12, TextTone::Primary, 400, box));
    return box;
}

QWidget* factLine(const QString& label, const QString& value, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(toneLabel(label + QStringLiteral(":"), 11, TextTone::Muted, 400, line, false));
    // The stretch gives the value all the width left over, so the label keeps its own width and
    // the value starts right after it.
    row->addWidget(toneLabel(value, 11, TextTone::Primary, 400, line), 1);
    return line;
}

QWidget* deviceLine(const DeviceCompatibilityRow& device, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel* mark = toneLabel(device.supported ? QStringLiteral("✓") : QStringLiteral("⚠"), 12, TextTone::Primary, 700,
                             line, false);
    // Passes the palette's member function instead of a finished colour, so the colour can be
    // looked up in whichever palette applies. It replaces the primary tone given to the label
    // above.
    setTextTone(mark, device.supported ? &AppPalette::positiveTintColor : &AppPalette::cautionIconColor);
    row->addWidget(mark);
    row->addWidget(toneLabel(device.device, 11, TextTone::Primary, 600, line, false));
    row->addWidget(toneLabel(device.note, 11, TextTone::Secondary, 400, line), 1);
    return line;
}

}  // namespace

HdrAnalysisDialog::HdrAnalysisDialog(const HdrAnalysis& analysis, bool copyOffered, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("hdr-analysis-dialog"));
    setWindowTitle(QStringLiteral("HDR analysis — ") + analysis.kindName());
    setMinimumWidth(520);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toneLabel(QStringLiteral("HDR analysis — ") + analysis.kindName(), 15, TextTone::Primary, 700,
                                this));
    layout->addWidget(explanationBox(analysis.explanation, this));
    // Decides both the advice line and the two action buttons, so it is worked out once.
    const bool offers = offersSdrActions(analysis);
    // HLG gets the advice even when no SDR action is offered, so text can appear here without the
    // preview and copy buttons.
    if (offers || analysis.kind == HdrFormat::hlg) {
        layout->addWidget(toneLabel(hdrAnalysisAdvice(analysis), 11, TextTone::Secondary, 400, this));
    }
    for (const auto& [label, value] : hdrAnalysisFacts(analysis)) layout->addWidget(factLine(label, value, this));
    // Without device rows the heading is left out too.
    if (!analysis.compatibility.empty()) {
        layout->addWidget(toneLabel(QStringLiteral("Device compatibility:"), 12, TextTone::Primary, 700, this));
        for (const DeviceCompatibilityRow& device : analysis.compatibility) layout->addWidget(deviceLine(device, this));
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = secondaryButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("hdr-analysis-close"));
    connect(close, &QPushButton::clicked, this, [this] { choose(HdrAnalysisChoice::close); });
    buttons->addWidget(close);
    if (offers) {
        auto* preview = secondaryButton(QStringLiteral("Generate SDR preview"), this);
        preview->setObjectName(QStringLiteral("hdr-analysis-preview"));
        connect(preview, &QPushButton::clicked, this, [this] { choose(HdrAnalysisChoice::preview); });
        buttons->addWidget(preview);
        auto* copy = new PrimaryButton(QStringLiteral("Make an SDR copy"), this);
        copy->setObjectName(QStringLiteral("hdr-analysis-copy"));
        // The copy button is added whenever the SDR actions are offered; copyOffered only changes
        // the state it is given here.
        OfferedAction::backedBy(copyOffered).applyTo(*copy, QString());
        connect(copy, &QPushButton::clicked, this, [this] { choose(HdrAnalysisChoice::copy); });
        buttons->addWidget(copy);
    }
    layout->addLayout(buttons);
}

void HdrAnalysisDialog::choose(HdrAnalysisChoice choice) {
    // Stored before the dialog ends, so code that runs on accept or reject already finds the new
    // value. Preview and copy both accept, so the dialog result alone cannot tell them apart.
    // Escape rejects the dialog without coming through here.
    choice_ = choice;
    if (choice == HdrAnalysisChoice::close) {
        reject();
    } else {
        accept();
    }
}

// Of the four buttons, compare and copy accept the dialog through choose, Close rejects it without
// storing a choice, and Show file leaves it open.
SdrPreviewReadyDialog::SdrPreviewReadyDialog(const SdrPreviewClip& clip, std::function<void()> showFile,
                                             bool copyOffered, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("sdr-preview-ready-dialog"));
    setWindowTitle(QStringLiteral("SDR preview ready"));
    setMinimumWidth(480);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toneLabel(QStringLiteral("SDR preview ready"), 15, TextTone::Primary, 700, this));
    layout->addWidget(toneLabel(sdrPreviewReadyText(clip.lengthSeconds), 12, TextTone::Primary, 400, this));
    layout->addWidget(toneLabel(
        QStringLiteral("If it looks right, \"Make an SDR copy\" runs the SDR Tone-map profile on the whole file and "
                       "writes a new [SDR] version beside the original; the original is not touched. If your player "
                       "or media server tone-maps on its own, you do not need a copy at all."),
        11, TextTone::Secondary, 400, this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = secondaryButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    auto* show = secondaryButton(QStringLiteral("Show file"), this);
    show->setObjectName(QStringLiteral("sdr-preview-ready-show"));
    // The function is moved into the handler, which keeps it for as long as the connection lasts,
    // so the button works any number of times. It must not be empty, as calling an empty
    // std::function throws.
    connect(show, &QPushButton::clicked, this, [showFile = std::move(showFile)] { showFile(); });
    buttons->addWidget(show);
    auto* compare = secondaryButton(QStringLiteral("Compare with original"), this);
    compare->setObjectName(QStringLiteral("sdr-preview-ready-compare"));
    connect(compare, &QPushButton::clicked, this, [this] { choose(Choice::compare); });
    buttons->addWidget(compare);
    auto* copy = new PrimaryButton(QStringLiteral("Make an SDR copy"), this);
    copy->setObjectName(QStringLiteral("sdr-preview-ready-copy"));
    OfferedAction::backedBy(copyOffered).applyTo(*copy, QString());
    connect(copy, &QPushButton::clicked, this, [this] { choose(Choice::copy); });
    buttons->addWidget(copy);
    layout->addLayout(buttons);
}

void SdrPreviewReadyDialog::choose(Choice choice) {
    // Only compare and copy come through here, so an accepted dialog has one of these two stored.
    choice_ = choice;
    accept();
}

// Blocks until the user answers. Only "Convert anyway" gives true; Cancel, Escape and closing the
// window all reject the dialog and give false, so the default outcome is not to convert.
bool confirmHdrLoss(QWidget* parent, const QString& warning) {
    // Lives on the stack, so it and the widgets parented to it are gone on return. The handlers
    // below use only the dialog's own slots and leave nothing behind.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("hdr-loss-dialog"));
    dialog.setWindowTitle(QStringLiteral("HDR cannot be kept on this computer"));
    dialog.setMinimumWidth(460);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(toneLabel(QStringLiteral("HDR cannot be kept on this computer"), 15, TextTone::Primary, 700, &dialog));
    layout->addWidget(toneLabel(warning, 12, TextTone::Primary, 400, &dialog));
    layout->addWidget(toneLabel(
        QStringLiteral("Convert anyway makes a standard-range copy that every screen can show, and the queue row and "
                       "Track Record say the HDR was not kept. Cancel queues nothing, so you can pick a tone-mapped "
                       "profile or run this on a computer with a graphics card instead."),
        11, TextTone::Secondary, 400, &dialog));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = secondaryButton(QStringLiteral("Cancel"), &dialog);
    cancel->setObjectName(QStringLiteral("hdr-loss-cancel"));
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* convert = new PrimaryButton(QStringLiteral("Convert anyway"), &dialog);
    convert->setObjectName(QStringLiteral("hdr-loss-continue"));
    QObject::connect(convert, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(convert);
    layout->addLayout(buttons);
    // exec runs its own event loop, so other events of the program are handled while this call
    // waits.
    return dialog.exec() == QDialog::Accepted;
}

// Returns the dialog neither shown nor run, so the caller can start the reading and close the
// dialog when it is done. It has no button of its own.
QDialog* analysingHdrDialog(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("hdr-analysing-dialog"));
    dialog->setWindowTitle(QStringLiteral("Analyzing HDR…"));
    // The dialog deletes itself once closed, so it has to be on the heap and the caller must not
    // use its pointer afterwards. The user can close it at any time, which makes a QPointer the
    // fitting way to hold it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* row = new QHBoxLayout(dialog);
    row->addWidget(new ProgressRing(20, 2, dialog));
    row->addWidget(toneLabel(QStringLiteral("Reading HDR metadata…"), 12, TextTone::Primary, 400, dialog, false));
    return dialog;
}

}  // namespace vlx
