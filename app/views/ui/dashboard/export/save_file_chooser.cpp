/*
 * Wraps Qt's file dialog so that the answer comes through a callback while the caller carries on.
 */
#include "app/views/ui/dashboard/export/save_file_chooser.h"

#include <QFileDialog>

namespace vlx {

SaveFileChooser platformSaveFileChooser() {
    return [](QWidget* parent, const QString& title, const QString& suggestedPath,
              std::function<void(const QString&)> chosen) {
        auto* dialog = new QFileDialog(parent, title, suggestedPath);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // Answered once: a chosen file, else (rejected) nothing.
        auto answered = std::make_shared<bool>(false);
        // The dialog is the context of both connections, so they end with it when its parent is
        // destroyed. They share the flag through a shared pointer because they run after this
        // function has returned.
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen, answered](const QString& path) {
            *answered = true;
            chosen(path);
        });
        QObject::connect(dialog, &QDialog::rejected, dialog, [chosen, answered] {
            if (!*answered) chosen(QString());
        });
        dialog->open();
    };
}

}  // namespace vlx
