#include "app/track_record/ui/track_record_dialogs.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

QPushButton* namedButton(QPushButton* button, const QString& objectName) {
    button->setObjectName(objectName);
    return button;
}

QLabel* wrappedText(const QString& text, QWidget* parent) {
    QLabel* label = toneLabel(text, 12, TextTone::Secondary, 400, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

QString chooseTrackRecordExportPath(QWidget* parent, const QString& defaultName) {
    return QFileDialog::getSaveFileName(parent, u"Save the Track Record"_s, defaultName);
}

bool askTrackRecordQuestion(QWidget* parent, const QString& objectName, const QString& title, const QString& body,
                            const QString& confirm, bool danger) {
    ConfirmQuestion question;
    question.title = title;
    question.text = body;
    question.accept = confirm;
    question.destructive = danger;
    question.boxName = objectName;
    question.cancelName = u"track-record-question-cancel"_s;
    question.acceptName = u"track-record-question-confirm"_s;
    return askToConfirm(parent, question);
}

std::optional<TrackRecordExportFormat> askTrackRecordExportFormat(QWidget* parent, qsizetype count) {
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(u"track-record-export-dialog"_s);
    dialog->setWindowTitle(u"Export Track Record"_s);
    auto* column = new QVBoxLayout(dialog);
    QLabel* counted = wrappedText(
        u"%1 %2 will be exported (current filter applied)."_s.arg(count).arg(count == 1 ? u"entry"_s : u"entries"_s),
        dialog);
    counted->setObjectName(u"track-record-export-count"_s);
    column->addWidget(counted);

    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(toneLabel(u"Format: "_s, 12, TextTone::Primary, 400, dialog));
    auto* csv = new QRadioButton(u"CSV"_s, dialog);
    csv->setObjectName(u"track-record-export-csv"_s);
    csv->setChecked(true);
    auto* json = new QRadioButton(u"JSON"_s, dialog);
    json->setObjectName(u"track-record-export-json"_s);
    auto* formats = new QButtonGroup(dialog);
    formats->addButton(csv);
    formats->addButton(json);
    formatRow->addWidget(csv);
    formatRow->addWidget(json);
    formatRow->addStretch();
    column->addLayout(formatRow);
    column->addWidget(wrappedText(u"You choose where to save it next."_s, dialog));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel = namedButton(secondaryButton(u"Cancel"_s, dialog), u"track-record-export-cancel"_s);
    QPushButton* exportButton = namedButton(new QPushButton(u"Export"_s, dialog), u"track-record-export-confirm"_s);
    exportButton->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog.data(), &QDialog::reject);
    QObject::connect(exportButton, &QPushButton::clicked, dialog.data(), &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(exportButton);
    column->addLayout(buttons);

    const int answer = dialog->exec();
    if (!dialog) return std::nullopt;
    const auto format = json->isChecked() ? TrackRecordExportFormat::Json : TrackRecordExportFormat::Csv;
    delete dialog;
    if (answer != QDialog::Accepted) return std::nullopt;
    return format;
}

TrackRecordAutoClearDialog::TrackRecordAutoClearDialog(bool enabled, int days, QWidget* parent) : QDialog(parent) {
    setObjectName(u"track-record-auto-clear-dialog"_s);
    setWindowTitle(u"Auto-clear track record"_s);
    auto* column = new QVBoxLayout(this);
    column->addWidget(
        wrappedText(u"Automatically remove rename history entries older than a set number of days (e.g. "
                    "to keep the list manageable)."_s,
                    this));

    enabled_ = new QCheckBox(u"Clear entries older than N days"_s, this);
    enabled_->setObjectName(u"track-record-auto-clear-enabled"_s);
    enabled_->setChecked(enabled);
    column->addWidget(enabled_);

    auto* daysRow = new QHBoxLayout;
    days_ = new QLineEdit(QString::number(days), this);
    days_->setObjectName(u"track-record-auto-clear-days"_s);
    days_->setPlaceholderText(u"90"_s);
    days_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), days_));
    days_->setMaximumWidth(90);
    daysRow->addWidget(days_);
    daysRow->addWidget(toneLabel(u"days"_s, 12, TextTone::Primary, 400, this));
    daysRow->addStretch();
    column->addLayout(daysRow);

    clearNow_ =
        namedButton(secondaryButton(u"Clear now with current settings"_s, this), u"track-record-auto-clear-now"_s);
    column->addWidget(clearNow_, 0, Qt::AlignLeft);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = namedButton(secondaryButton(u"Cancel"_s, this), u"track-record-auto-clear-cancel"_s);
    save_ = namedButton(new QPushButton(u"Save"_s, this), u"track-record-auto-clear-save"_s);
    save_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, [this] { done(Cancelled); });
    connect(save_, &QPushButton::clicked, this, &TrackRecordAutoClearDialog::saveRequested);
    connect(clearNow_, &QPushButton::clicked, this, &TrackRecordAutoClearDialog::clearNowRequested);
}

bool TrackRecordAutoClearDialog::enabledChoice() const {
    return enabled_->checkState() == Qt::Checked;
}

QString TrackRecordAutoClearDialog::daysText() const {
    return days_->text();
}

void TrackRecordAutoClearDialog::setWorking(bool working) {
    for (QWidget* control : std::initializer_list<QWidget*>{enabled_, days_, clearNow_, save_})
        control->setEnabled(!working);
}

}  // namespace vlx
