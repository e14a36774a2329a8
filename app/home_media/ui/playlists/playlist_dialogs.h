#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace vlx {

// "New playlist": a name and a media type ("Mixed" at first). "Create" with a
// name of only spaces does nothing and the dialog stays open.
class NewPlaylistDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewPlaylistDialog(QWidget* parent = nullptr);

    QString name() const;
    QString mediaType() const;
    QLineEdit* nameBox() const { return name_; }
    QComboBox* typeBox() const { return type_; }

private:
    QLineEdit* name_;
    QComboBox* type_;
};

// "Delete playlist": true only for "Delete".
bool confirmPlaylistDelete(QWidget* parent, const QString& name);

}  // namespace vlx
