/*
 * Asks the user for the two decisions that need a dialog here: what a new playlist is called and
 * holds, and whether an existing one may be deleted. Neither part touches the database. The caller
 * runs the dialog, checks that it was accepted and then reads name() and mediaType(), or acts on
 * the returned bool.
 */
#include "app/home_media/ui/playlists/playlist_dialogs.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

NewPlaylistDialog::NewPlaylistDialog(QWidget* parent)
    : QDialog(parent), name_(new QLineEdit(this)), type_(new QComboBox(this)) {
    setObjectName(QStringLiteral("newPlaylistDialog"));
    setWindowTitle(QStringLiteral("New playlist"));
    setMaximumWidth(368);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toneLabel(QStringLiteral("New playlist"), 15, TextTone::Primary, 600, this));
    name_->setPlaceholderText(QStringLiteral("Playlist name"));
    layout->addWidget(name_);
    // Each pair is the value handed out by mediaType(), then the text shown. They differ for "TV"
    // and "Movie", so callers must compare with the first and not with the label. The first pair
    // added becomes the current entry.
    for (const auto& [value, label] : {std::pair{"Mixed", "Mixed"}, std::pair{"TV", "TV Shows"},
                                       std::pair{"Movie", "Movies"}, std::pair{"Music", "Music"}})
        type_->addItem(QString::fromUtf8(label), QString::fromUtf8(value));
    layout->addWidget(type_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* create = buttons->addButton(QStringLiteral("Create"), QDialogButtonBox::AcceptRole);
    create->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The button box does not close the dialog by itself; accept() is reached through this check,
    // so an accepted dialog has a name with at least one visible character.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!name().isEmpty()) accept();
    });
    layout->addWidget(buttons);
    name_->setFocus();
}

// Trimmed here so that the check on "Create" and the caller see the same text: "  Road trip " is
// returned as "Road trip".
QString NewPlaylistDialog::name() const {
    return name_->text().trimmed();
}

QString NewPlaylistDialog::mediaType() const {
    return type_->currentData().toString();
}

bool confirmPlaylistDelete(QWidget* parent, const QString& name) {
    ConfirmQuestion question;
    question.title = QStringLiteral("Delete playlist");
    question.text = u"Delete \"" + name + u"\"? This cannot be undone.";
    question.accept = QStringLiteral("Delete");
    question.tone = QuestionTone::warning;
    question.destructive = true;
    question.boxName = QStringLiteral("deletePlaylistDialog");
    // Limits the width alone; QWIDGETSIZE_MAX is Qt's value for no limit, so a long name can wrap
    // and make the box taller.
    question.maximumSize = QSize(368, QWIDGETSIZE_MAX);
    return askToConfirm(parent, question);
}

}  // namespace vlx
