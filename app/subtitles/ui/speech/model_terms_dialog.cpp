/*
 * Gates a model behind the acceptance of its terms. passTermsStep is the entry that decides
 * whether to ask and records a yes; askTermsAcceptance just runs the modal dialog and returns the
 * answer without storing anything. A caller should go on with the model only when passTermsStep
 * returns true.
 */
#include "app/subtitles/ui/speech/model_terms_dialog.h"

#include "app/subtitles/speech/model_terms.h"
#include "app/ui_kit/basic_controls.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vlx {

// The dialog lives on the stack and the call blocks in exec until the user answers. The controls
// become its children through the layout and are destroyed with it on return.
bool askTermsAcceptance(QWidget* parent, const ModelProfile& profile) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("model-terms-dialog"));
    dialog.setWindowTitle(termsName(profile));
    dialog.setMaximumWidth(520);
    auto* column = new QVBoxLayout(&dialog);
    const QString terms = termsName(profile);
    QLabel* statement = toneLabel(QStringLiteral("%1 is provided by its author under the %2, not under an open-source "
                                                 "licence. Downloading and using it means you agree to those terms, "
                                                 "including the Prohibited Use Policy they reference. VLX runs the "
                                                 "model entirely on this computer and sends nothing back to its "
                                                 "author.")
                                      .arg(profile.displayName, terms),
                                  13, TextTone::Secondary);
    statement->setObjectName(QStringLiteral("model-terms-statement"));
    column->addWidget(statement);
    if (!profile.attributionText.trimmed().isEmpty())
        column->addWidget(toneLabel(profile.attributionText, 11, TextTone::Secondary));
    // A profile with a blank licence address gets no button, as it would have nothing to open. The
    // address is trimmed and copied into the handler.
    if (!profile.licenseUrl.trimmed().isEmpty()) {
        QPushButton* read = secondaryButton(QStringLiteral("Read the %1").arg(terms));
        read->setObjectName(QStringLiteral("model-terms-read"));
        QObject::connect(read, &QPushButton::clicked, &dialog,
                         [url = profile.licenseUrl.trimmed()] { QDesktopServices::openUrl(QUrl(url)); });
        column->addWidget(read, 0, Qt::AlignLeft);
    }
    auto* agree = new QCheckBox(QStringLiteral("I have read the terms and agree to them"));
    agree->setObjectName(QStringLiteral("model-terms-agree"));
    column->addWidget(agree);
    column->addWidget(toneLabel(QStringLiteral("You will not be asked again for other models under the same terms."),
                                11, TextTone::Muted));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"));
    auto* accept = new PrimaryButton(QStringLiteral("Agree and download"));
    accept->setObjectName(QStringLiteral("model-terms-accept"));
    // The accept button starts disabled and follows the tick box in both directions, so unticking
    // disables it again.
    accept->setEnabled(false);
    QObject::connect(agree, &QCheckBox::toggled, accept, &QPushButton::setEnabled);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(accept, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    column->addLayout(buttons);
    // Cancel, Escape and closing the window all end in rejection and so return false. The tick is
    // tested as well, so the answer does not rest on the button's state alone.
    return dialog.exec() == QDialog::Accepted && agree->isChecked();
}

// Returns true at once, without a dialog, when the profile needs no acceptance or it is already on
// record. Acceptance is stored after the user agrees; a refusal stores nothing, so the next
// attempt asks again.
bool passTermsStep(QWidget* parent, SettingsStore& settings, const ModelProfile& profile) {
    if (!requiresTermsAcceptance(profile) || termsAccepted(settings, profile)) return true;
    if (!askTermsAcceptance(parent, profile)) return false;
    acceptTerms(settings, profile);
    return true;
}

}  // namespace vlx
