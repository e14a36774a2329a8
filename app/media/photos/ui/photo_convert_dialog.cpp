/*
 * Lets the user choose how photos are converted and hands the result to the shared conversion job.
 * The choices are kept in form_: a control's handler writes its change there and calls refresh(),
 * which writes the form back into the widgets, rebuilds the summary and decides whether Convert is
 * enabled. The job's changed signal leads to refresh() too, so the button also follows a run that
 * starts or ends while the dialog is open. start() checks the form once more, starts the job and
 * accepts the dialog, and openPhotoConversion answers that with a notice on the page below.
 */
#include "app/media/photos/ui/photo_convert_dialog.h"

#include "app/media/photos/photo_convert_job.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace vlx {
namespace {

// The order matters. The combo box handler looks a format up by its row, while refresh() selects
// the row by the integer value of the enum, so the entries must stand in the order of PhotoFormat,
// counted from 0. A new format needs its entry at the matching place. The list is static, which is
// why a reference to it can be returned.
const std::vector<std::pair<PhotoFormat, QString>>& formatChoices() {
    static const std::vector<std::pair<PhotoFormat, QString>> choices{
        {PhotoFormat::jpeg, QStringLiteral("JPEG (opens everywhere)")},
        {PhotoFormat::png, QStringLiteral("PNG (lossless, keeps transparency)")},
        {PhotoFormat::webp, QStringLiteral("WebP (smaller, for the web)")},
        {PhotoFormat::avif, QStringLiteral("AVIF (smallest, newest viewers only)")},
        {PhotoFormat::ico, QStringLiteral("Icon (.ico, 16 to 256 px)")},
        {PhotoFormat::pngIconSet, QStringLiteral("Icon set (PNGs, 16 to 512 px)")},
    };
    return choices;
}

// The same rule as for the formats: the row is used as an index here and as the integer value of
// PhotoMetadata in refresh(), so both orders must agree.
const std::vector<std::pair<PhotoMetadata, QString>>& detailChoices() {
    static const std::vector<std::pair<PhotoMetadata, QString>> choices{
        {PhotoMetadata::keepAll, QStringLiteral("Keep everything, including location")},
        {PhotoMetadata::dateAndCamera, QStringLiteral("Keep date and camera, remove location")},
        {PhotoMetadata::none, QStringLiteral("Remove all details")},
    };
    return choices;
}

// The content layout must not belong to a widget yet, because the row takes it over together with
// the controls in it. That is what lets refresh() hide a caption and all its controls by hiding
// the one returned widget. The fixed caption width lines the rows up with each other.
QWidget* labelledRow(const QString& caption, QLayout* content, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    QLabel* label = toneLabel(caption, 12, TextTone::Secondary, 600, row);
    label->setFixedWidth(90);
    line->addWidget(label);
    line->addLayout(content, 1);
    return row;
}

// Decides whether the quality slider is shown and which hint stands beside the file size. PNG is
// lossless and the icon outputs offer no quality choice, so those get neither the slider nor the
// hint about lowering the quality first.
bool hasQuality(PhotoFormat format) {
    return format == PhotoFormat::jpeg || format == PhotoFormat::webp || format == PhotoFormat::avif;
}

}  // namespace

PhotoConvertDialog::PhotoConvertDialog(PhotoConvertRequest request, PhotoConvertJob& job, QWidget* parent)
    : QDialog(parent), request_(std::move(request)), job_(job) {
    setObjectName(QStringLiteral("photo-convert-dialog"));
    setWindowTitle(convertDialogTitle(request_.paths));
    // Its width follows the window and the UI scale.
    new RestyleHook(this, [this] {
        const ResponsiveScale scale = responsiveScaleOf(this);
        setMinimumWidth(px(scale.scaleByWidth(720)));
        setMaximumWidth(px(scale.scaleByWidth(760)));
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toneLabel(convertDialogTitle(request_.paths), 16, TextTone::Primary, 700, this));
    layout->addWidget(buildCards());
    custom_ = buildCustomForm();
    layout->addWidget(custom_);
    layout->addWidget(buildDestinations());
    // Left empty here, like the message label further down; refresh() fills both in from the form.
    summary_ = toneLabel(QString(), 12, TextTone::Accent, 600, this);
    summary_->setObjectName(QStringLiteral("photo-convert-summary"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    // The labels are made once and kept with their notes, so that refresh() can show or hide each
    // one when the format changes without building it again.
    for (const PhotoConvertNote& note : request_.notes) {
        QLabel* label = toneLabel(QStringLiteral("ⓘ ") + note.text, 11, TextTone::Secondary, 400, this);
        label->setWordWrap(true);
        notes_.emplace_back(note, label);
        layout->addWidget(label);
    }
    message_ = toneLabel(QString(), 12, TextTone::Warning, 600, this);
    message_->setObjectName(QStringLiteral("photo-convert-message"));
    message_->setWordWrap(true);
    layout->addWidget(message_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("photo-convert-cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    convert_ = new PrimaryButton(convertButtonLabel(request_.paths), this);
    convert_->setObjectName(QStringLiteral("photo-convert-start"));
    connect(convert_, &QPushButton::clicked, this, &PhotoConvertDialog::start);
    buttons->addWidget(cancel);
    buttons->addWidget(convert_);
    layout->addLayout(buttons);
    // The job belongs to the application and not to this dialog, so its state can change at any
    // time while the dialog is open. refresh() passes the running flag to the form check, which
    // updates the message and the button.
    connect(&job_, &PhotoConvertJob::changed, this, &PhotoConvertDialog::refresh);
    // Has to come last: refresh() uses the controls from all three build functions as well as the
    // summary, the message and the Convert button, and would meet null pointers if it ran earlier.
    refresh();
}

QWidget* PhotoConvertDialog::buildCards() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    const QColor accent = paletteOf(this).accentColor();
    int index = 0;
    for (const PhotoConvertSpec& recipe : builtInPhotoSpecs()) {
        auto* card = new QPushButton(box);
        card->setObjectName(QStringLiteral("photo-recipe-") + recipe.id);
        card->setAccessibleName(recipe.label);
        card->setCheckable(true);
        card->setMinimumHeight(64);
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Both colours come from the accent. The fill of the checked card has an alpha of 40 out
        // of 255, about 16 percent, and is written with HexArgb because the plain colour name
        // would drop the alpha and give a solid fill.
        card->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: 1px solid palette(mid); "
                                           "border-radius: 6px; padding: 6px; }"
                                           "QPushButton:hover { border: 1px solid %1; }"
                                           "QPushButton:checked { border: 2px solid %1; background: %2; }")
                                .arg(accent.name(), QColor(accent.red(), accent.green(), accent.blue(), 40).name(QColor::HexArgb)));
        auto* text = new QVBoxLayout(card);
        text->setContentsMargins(8, 6, 8, 6);
        QLabel* title = toneLabel(recipe.label, 12, TextTone::Primary, 700, card);
        QLabel* description = toneLabel(recipe.description, 10, TextTone::Secondary, 400, card);
        description->setWordWrap(true);
        // The labels lie on top of the button and would otherwise take the clicks meant for it.
        for (QLabel* label : {title, description}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->addWidget(title);
        text->addWidget(description);
        // Connected to clicked and not to toggled, because refresh() sets the check marks itself
        // and would call back into this handler. A click on the card that is already chosen
        // unchecks it for a moment, and refresh() then sets the mark again from form_.chosen. The
        // lambda holds its own copy of the recipe.
        connect(card, &QPushButton::clicked, this, [this, recipe] {
            chooseRecipe(form_, recipe);
            refresh();
        });
        cards_[recipe.id] = card;
        // Fills two columns row by row: index 3 goes to row 1, column 1.
        grid->addWidget(card, index / 2, index % 2);
        ++index;
    }
    return box;
}

QWidget* PhotoConvertDialog::buildCustomForm() {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("photo-custom-form"));
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);

    auto* formatLine = new QHBoxLayout;
    format_ = new QComboBox(box);
    format_->setObjectName(QStringLiteral("photo-custom-format"));
    for (const auto& [format, label] : formatChoices()) format_->addItem(label, int(format));
    // activated comes only from the user, not from setCurrentIndex() in refresh(), so this handler
    // needs no guard against being called back.
    connect(format_, &QComboBox::activated, this, [this](int index) {
        chooseCustomFormat(form_, formatChoices()[std::size_t(index)].first);
        refresh();
    });
    formatLine->addWidget(format_);
    formatLine->addStretch();
    rows->addWidget(labelledRow(QStringLiteral("Format"), formatLine, box));

    auto* sizeLines = new QVBoxLayout;
    // The group makes the three buttons exclusive and gives each the integer value of its
    // PhotoSizeMode as id, so the handler can cast the id straight back. idClicked is not sent for
    // setChecked(), which keeps refresh() from triggering it.
    auto* sizes = new QButtonGroup(box);
    keepSize_ = new QRadioButton(QStringLiteral("Keep the size"), box);
    longEdgeSize_ = new QRadioButton(QStringLiteral("Longest side at most"), box);
    exactSize_ = new QRadioButton(QStringLiteral("Exactly"), box);
    sizes->addButton(keepSize_, int(PhotoSizeMode::keep));
    sizes->addButton(longEdgeSize_, int(PhotoSizeMode::longEdge));
    sizes->addButton(exactSize_, int(PhotoSizeMode::exact));
    connect(sizes, &QButtonGroup::idClicked, this, [this](int id) {
        form_.sizeMode = PhotoSizeMode(id);
        refresh();
    });
    // Makes an edit that writes into one text of form_. The pointer stays valid because form_ is a
    // member of the dialog that owns the edit. The text is stored just as typed, so half-finished
    // input survives until the form is checked. textEdited reports typing only, not the setText()
    // in refresh().
    const auto numberBox = [&](QString* text, const char* name) {
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setFixedWidth(70);
        connect(edit, &QLineEdit::textEdited, this, [this, text](const QString& typed) {
            *text = typed;
            refresh();
        });
        return edit;
    };
    sizeLines->addWidget(keepSize_);
    auto* longLine = new QHBoxLayout;
    longEdge_ = numberBox(&form_.longEdgeText, "photo-custom-long-edge");
    longLine->addWidget(longEdgeSize_);
    longLine->addWidget(longEdge_);
    longLine->addWidget(toneLabel(QStringLiteral("px  never made bigger"), 11, TextTone::Muted, 400, box));
    longLine->addStretch();
    sizeLines->addLayout(longLine);
    auto* exactLine = new QHBoxLayout;
    width_ = numberBox(&form_.widthText, "photo-custom-width");
    height_ = numberBox(&form_.heightText, "photo-custom-height");
    crop_ = new QCheckBox(QStringLiteral("Crop to fill (otherwise fit inside)"), box);
    // Unlike clicked, toggled is also sent when refresh() changes the box. It then writes back the
    // value that form_ already holds, and the nested refresh() finds the box set, so the chain
    // ends there. The file size limit below works the same way.
    connect(crop_, &QCheckBox::toggled, this, [this](bool on) {
        form_.cropToFill = on;
        refresh();
    });
    exactLine->addWidget(exactSize_);
    exactLine->addWidget(width_);
    exactLine->addWidget(toneLabel(QStringLiteral("×"), 12, TextTone::Secondary, 400, box));
    exactLine->addWidget(height_);
    exactLine->addWidget(toneLabel(QStringLiteral("px"), 11, TextTone::Muted, 400, box));
    exactLine->addWidget(crop_);
    exactLine->addStretch();
    sizeLines->addLayout(exactLine);
    sizeRow_ = labelledRow(QStringLiteral("Size"), sizeLines, box);
    rows->addWidget(sizeRow_);

    auto* qualityLine = new QHBoxLayout;
    quality_ = new QSlider(Qt::Horizontal, box);
    quality_->setObjectName(QStringLiteral("photo-custom-quality"));
    // The range must be set before the handler is connected. It lifts the slider from its initial
    // 0 to 40, and a connected handler would store that 40 in the form and call refresh() while
    // later controls are still null.
    quality_->setRange(40, 100);
    connect(quality_, &QSlider::valueChanged, this, [this](int value) {
        // setValue() in refresh() also sends valueChanged, with a value held to the slider's
        // range. Without this guard a form quality of 30 would move the slider to 40 and come back
        // as 40, changing a choice the user never touched.
        if (refreshing_) return;
        form_.quality = value;
        refresh();
    });
    qualityValue_ = toneLabel(QString(), 11, TextTone::Secondary, 400, box);
    qualityLine->addWidget(quality_, 1);
    qualityLine->addWidget(qualityValue_);
    qualityRow_ = labelledRow(QStringLiteral("Quality"), qualityLine, box);
    rows->addWidget(qualityRow_);

    auto* fileSizeLine = new QHBoxLayout;
    limit_ = new QCheckBox(QStringLiteral("At most"), box);
    connect(limit_, &QCheckBox::toggled, this, [this](bool on) {
        form_.limitSize = on;
        refresh();
    });
    sizeText_ = numberBox(&form_.sizeText, "photo-custom-file-size");
    unit_ = new QComboBox(box);
    // KB must stay in row 0 and MB in row 1: the handler below and refresh() both translate by the
    // row number and not by the stored item data.
    unit_->addItem(QStringLiteral("KB"), int(SizeUnit::kb));
    unit_->addItem(QStringLiteral("MB"), int(SizeUnit::mb));
    connect(unit_, &QComboBox::activated, this, [this](int index) {
        form_.sizeUnit = index == 0 ? SizeUnit::kb : SizeUnit::mb;
        refresh();
    });
    sizeHint_ = toneLabel(QString(), 11, TextTone::Muted, 400, box);
    fileSizeLine->addWidget(limit_);
    fileSizeLine->addWidget(sizeText_);
    fileSizeLine->addWidget(unit_);
    fileSizeLine->addWidget(sizeHint_, 1);
    fileSizeRow_ = labelledRow(QStringLiteral("File size"), fileSizeLine, box);
    rows->addWidget(fileSizeRow_);

    auto* detailLines = new QVBoxLayout;
    details_ = new QComboBox(box);
    for (const auto& [rule, label] : detailChoices()) details_->addItem(label, int(rule));
    connect(details_, &QComboBox::activated, this, [this](int index) {
        form_.details = detailChoices()[std::size_t(index)].first;
        refresh();
    });
    // refresh() shows this line only while the format is AVIF.
    avifNote_ = toneLabel(QStringLiteral("AVIF copies do not carry the date or camera yet."), 11, TextTone::Muted, 400, box);
    detailLines->addWidget(details_);
    detailLines->addWidget(avifNote_);
    detailsRow_ = labelledRow(QStringLiteral("Details"), detailLines, box);
    rows->addWidget(detailsRow_);
    return box;
}

QWidget* PhotoConvertDialog::buildDestinations() {
    auto* box = new QWidget(this);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(toneLabel(QStringLiteral("Where the results go"), 13, TextTone::Primary, 600, box));
    // As with the sizes, the ids are the enum values, and the group keeps the three choices
    // exclusive although one of them sits in a line of its own.
    auto* group = new QButtonGroup(box);
    beside_ = new QRadioButton(QStringLiteral("A \"Converted\" folder beside each photo"), box);
    beside_->setObjectName(QStringLiteral("photo-destination-beside"));
    // This button and the in-place one get no text here, because theirs depends on the chosen
    // folder and the format; refresh() writes it.
    folder_ = new QRadioButton(box);
    folder_->setObjectName(QStringLiteral("photo-destination-folder"));
    inPlace_ = new QRadioButton(box);
    inPlace_->setObjectName(QStringLiteral("photo-destination-in-place"));
    group->addButton(beside_, int(PhotoDestination::beside));
    group->addButton(folder_, int(PhotoDestination::folder));
    group->addButton(inPlace_, int(PhotoDestination::inPlace));
    // Picking the folder option does not open the folder chooser, so form_.folder may still be
    // unset afterwards; the button then keeps its general wording.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        form_.destination = PhotoDestination(id);
        refresh();
    });
    rows->addWidget(beside_);
    auto* folderLine = new QHBoxLayout;
    folderLine->addWidget(folder_);
    QPushButton* choose = secondaryButton(QStringLiteral("Choose…"), box);
    connect(choose, &QPushButton::clicked, this, &PhotoConvertDialog::chooseFolder);
    folderLine->addWidget(choose);
    folderLine->addStretch();
    rows->addLayout(folderLine);
    rows->addWidget(inPlace_);
    return box;
}

void PhotoConvertDialog::chooseFolder() {
    // The folder chooser runs its own event loop, and this dialog can be destroyed before it
    // returns. The guarded pointer has to be tested before any member is touched.
    const QPointer<PhotoConvertDialog> alive(this);
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Where should the copies go?"));
    // Cancelling the chooser gives an empty string and leaves both the earlier folder and the
    // chosen destination as they were.
    if (!alive || chosen.isEmpty()) return;
    form_.folder = chosen;
    // Choosing a folder also selects the folder option, so the user need not click the radio
    // button as well.
    form_.destination = PhotoDestination::folder;
    refresh();
}

// Brings every widget in line with form_. It can run at any time after construction and as often
// as needed, since it derives everything from the form, the request and the state of the job and
// keeps nothing from the call before. A new control that shows a choice needs its line here.
void PhotoConvertDialog::refresh() {
    refreshing_ = true;
    for (const auto& [id, card] : cards_) card->setChecked(id == form_.chosen.id);
    const bool custom = form_.chosen.id == QStringLiteral("custom");
    // The format that is in effect decides which rows, notes and destinations apply below. The
    // format box itself shows form_.customFormat, so the two need not be the same.
    const PhotoFormat format = effectiveFormat(form_);
    const bool icon = isIconFormat(format);
    custom_->setVisible(custom);
    format_->setCurrentIndex(int(form_.customFormat));
    sizeRow_->setVisible(!icon);
    // In an exclusive group, unchecking the checked button has no effect. Of these three calls it
    // is the one with true that moves the mark and clears the other two; the same holds for the
    // destinations further down.
    keepSize_->setChecked(form_.sizeMode == PhotoSizeMode::keep);
    longEdgeSize_->setChecked(form_.sizeMode == PhotoSizeMode::longEdge);
    exactSize_->setChecked(form_.sizeMode == PhotoSizeMode::exact);
    for (const auto& [edit, text] : {std::pair{longEdge_, &form_.longEdgeText}, std::pair{width_, &form_.widthText},
                                     std::pair{height_, &form_.heightText}, std::pair{sizeText_, &form_.sizeText}}) {
        // setText() moves the cursor to the end, so it is called only when the text differs.
        // Someone typing in the middle of a number keeps their place.
        if (edit->text() != *text) edit->setText(*text);
    }
    crop_->setChecked(form_.cropToFill);
    qualityRow_->setVisible(hasQuality(format));
    quality_->setValue(int(std::lround(form_.quality)));
    qualityValue_->setText(QStringLiteral("%1  (85 looks the same as the original to most eyes)").arg(std::lround(form_.quality)));
    fileSizeRow_->setVisible(!icon);
    limit_->setChecked(form_.limitSize);
    // The number and its unit stay visible but locked while there is no limit, and the typed text
    // remains in the form for when the limit is switched on again.
    sizeText_->setEnabled(form_.limitSize);
    unit_->setEnabled(form_.limitSize);
    unit_->setCurrentIndex(form_.sizeUnit == SizeUnit::kb ? 0 : 1);
    sizeHint_->setText(hasQuality(format) ? QStringLiteral("Lowers the quality first, then the size, only as far as it takes")
                                          : QStringLiteral("Makes the picture smaller until it fits"));
    detailsRow_->setVisible(!icon);
    details_->setCurrentIndex(int(form_.details));
    avifNote_->setVisible(format == PhotoFormat::avif);

    beside_->setChecked(form_.destination == PhotoDestination::beside);
    folder_->setChecked(form_.destination == PhotoDestination::folder);
    folder_->setText(form_.folder ? QStringLiteral("Into ") + *form_.folder : QStringLiteral("A folder I choose"));
    inPlace_->setChecked(form_.destination == PhotoDestination::inPlace);
    inPlace_->setEnabled(canReplaceOriginal(format));
    inPlace_->setText(canReplaceOriginal(format)
                          ? QStringLiteral("Replace the originals (they go to VLX trash, and Undo in Track Record puts "
                                           "them back)")
                          : QStringLiteral("Replace the originals: not for icons, which are always new files"));

    // Without a recipe from the form there is nothing to sum up, so the line is hidden and Convert
    // stays disabled.
    const std::optional<PhotoConvertSpec> spec = buildSpecFromForm(form_);
    const qsizetype count = request_.paths.size();
    summary_->setVisible(spec.has_value());
    if (spec) {
        // One photo gives "1 photo →", three give "3 photos →". The recipe text goes in last, so a
        // percent sign in it cannot be taken for a placeholder by a later arg().
        summary_->setText(QStringLiteral("%1 photo%2 → %3")
                              .arg(count)
                              .arg(count == 1 ? QString() : QStringLiteral("s"))
                              .arg(photoSpecSummary(*spec)));
    }
    for (const auto& [note, label] : notes_) label->setVisible(!note.jpegOnly || format == PhotoFormat::jpeg);
    // Yields at most one problem to show, and takes the running flag because the application has a
    // single conversion job.
    const Result<void> checked = checkConvertForm(form_, job_.state().running);
    message_->setVisible(!checked);
    message_->setText(checked ? QString() : checked.error());
    // Needs both a form that passes the check and a recipe to hand over, the same two conditions
    // that start() tests.
    convert_->setEnabled(checked && spec);
    refreshing_ = false;
}

void PhotoConvertDialog::start() {
    const std::optional<PhotoConvertSpec> spec = buildSpecFromForm(form_);
    // Tested again at the moment of the click, so that starting does not rely on the button state
    // left by the last refresh().
    if (!spec || !checkConvertForm(form_, job_.state().running)) return;
    qInfo().noquote() << QStringLiteral("PhotoConvertDialog: converting %1 with %2").arg(request_.paths.size()).arg(photoSpecText(*spec));
    // The job is started before accept(), so whoever listens for accepted can take it that the
    // conversion has been handed over.
    job_.startPhotoConversion(request_.paths, *spec);
    accept();
}

void openPhotoConversion(QWidget* over, const std::vector<PhotoRow>& rows, PhotoConvertJob& job) {
    std::optional<PhotoConvertRequest> request = photoConversionNotes(rows);
    if (!request) return;
    // Copied before the request is moved into the dialog, because the log line and the notice
    // still need the paths afterwards.
    const QStringList paths = request->paths;
    qInfo().noquote() << QStringLiteral("PhotoConvertDialog: %1").arg(convertDialogTitle(paths));
    auto* dialog = new PhotoConvertDialog(std::move(*request), job, over);
    // The dialog deletes itself when it closes, so the pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QWidget> screen(over);
    QObject::connect(dialog, &QDialog::accepted, over, [screen, paths] {
        // The page may have been left or closed while the dialog was open; the notice is then
        // dropped, which does not affect the conversion.
        if (!screen || !screen->isVisible()) return;
        showClosableNotice(screen, convertingTitle(paths),
                           QStringLiteral("Follow it under Processing at the top right. You can leave this page; it "
                                          "keeps going."),
                           NoticeSeverity::Info);
    });
    // Returns at once instead of waiting for an answer, which is why the notice hangs on the
    // accepted signal.
    dialog->open();
}

}  // namespace vlx
