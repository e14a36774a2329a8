/*
 * Lays out a sample input, a button and an output box that starts hidden, and runs no test itself.
 * Typed text leaves through `inputChanged` and a press through `run`; the owner does the work and
 * hands the result back through showOutput().
 */
#include "app/naming/ui/profile_editor/profile_test_panel.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace vlx {
namespace {

constexpr int kInputLines = 3;
constexpr int kOutputPointSize = 12;

}  // namespace

ProfileTestPanel::ProfileTestPanel(std::function<void(const QString&)> inputChanged, std::function<void()> run,
                                   QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(
        toneLabel(QStringLiteral("Test (paste sample filenames, one per line)"), 12, TextTone::Secondary, 500));

    input_ = new QPlainTextEdit;
    input_->setObjectName(QStringLiteral("profile-test-input"));
    input_->setPlaceholderText(QStringLiteral("example_file.txt\nanother (copy).doc"));
    // Tab moves on to the next control instead of typing a tab into the samples.
    input_->setTabChangesFocus(true);
    const QFontMetrics metrics(input_->font());
    // Fits three lines of text plus, above and below, the frame and 4 pixels. With a line spacing
    // of 16 and a frame of 1 that is 48 + 10 = 58.
    input_->setFixedHeight(metrics.lineSpacing() * kInputLines + 2 * (input_->frameWidth() + 4));
    connect(input_, &QPlainTextEdit::textChanged, this,
            [this, inputChanged = std::move(inputChanged)] { inputChanged(input_->toPlainText()); });
    column->addWidget(input_);

    auto* row = new QHBoxLayout;
    auto* test = secondaryButton(QStringLiteral("Test"));
    test->setObjectName(QStringLiteral("profile-test-run"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return in a line edit
    // could then press this one.
    test->setAutoDefault(false);
    connect(test, &QPushButton::clicked, this, [run = std::move(run)] { run(); });
    row->addWidget(test);
    row->addStretch(1);
    column->addLayout(row);

    outputBox_ = new PaintedPanel;
    outputBox_->setRadius(6);
    auto* inside = new QVBoxLayout(outputBox_);
    inside->setContentsMargins(10, 8, 10, 8);
    output_ = plainLabel(QString());
    output_->setObjectName(QStringLiteral("profile-test-output"));
    output_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inside->addWidget(output_);
    outputBox_->hide();
    column->addWidget(outputBox_);
    // Comes after outputBox_ and output_ are created, because restyle() dereferences both.
    new RestyleHook(this, [this] { restyle(); });
}

void ProfileTestPanel::showOutput(const std::optional<QString>& output) {
    // Logs only a result that differs from the one on display, so repeating a test with the same
    // outcome adds no line. The comparison has to come before setText() replaces the old text.
    if (output && *output != output_->text())
        qInfo().noquote() << QStringLiteral("RenameProfileEditor: the test gives \"%1\"").arg(*output);
    output_->setText(output.value_or(QString()));
    // Visibility follows whether there is a value, not whether it has text: an empty string still
    // shows the box, while no value clears and hides it.
    outputBox_->setVisible(output.has_value());
}

void ProfileTestPanel::restyle() {
    const AppPalette palette = paletteOf(this);
    outputBox_->setFill(palette.surfaceColor());
    outputBox_->setBorder(palette.borderColor(), 1);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(kOutputPointSize);
    output_->setFont(mono);
    setTextColour(output_, palette.textPrimaryColor());
}

}  // namespace vlx
