#pragma once

#include "app/media/photos/photo_convert_form.h"

#include <QDialog>
#include <QPointer>

#include <map>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QVBoxLayout;

namespace vlx {

class PhotoConvertJob;

// "Convert photos": a card per built-in recipe, the custom form, where the
// results go, the summary of the recipe the choices make, the notes and the
// first problem. "Convert" hands the pictures and the recipe to the
// application's one conversion without waiting and closes the dialog with
// true. The choices live only while it is open (`PhotoConvertForm`).
class PhotoConvertDialog : public QDialog {
    Q_OBJECT
public:
    PhotoConvertDialog(PhotoConvertRequest request, PhotoConvertJob& job, QWidget* parent = nullptr);

    const PhotoConvertForm& form() const { return form_; }

private:
    QWidget* buildCards();
    QWidget* buildCustomForm();
    QWidget* buildDestinations();
    void refresh();
    void chooseFolder();
    void start();

    PhotoConvertRequest request_;
    PhotoConvertJob& job_;
    PhotoConvertForm form_;
    bool refreshing_ = false;

    std::map<QString, QPushButton*> cards_;
    QWidget* custom_ = nullptr;
    QComboBox* format_ = nullptr;
    QWidget* sizeRow_ = nullptr;
    QRadioButton* keepSize_ = nullptr;
    QRadioButton* longEdgeSize_ = nullptr;
    QRadioButton* exactSize_ = nullptr;
    QLineEdit* longEdge_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QCheckBox* crop_ = nullptr;
    QWidget* qualityRow_ = nullptr;
    QSlider* quality_ = nullptr;
    QLabel* qualityValue_ = nullptr;
    QWidget* fileSizeRow_ = nullptr;
    QCheckBox* limit_ = nullptr;
    QLineEdit* sizeText_ = nullptr;
    QComboBox* unit_ = nullptr;
    QLabel* sizeHint_ = nullptr;
    QWidget* detailsRow_ = nullptr;
    QComboBox* details_ = nullptr;
    QLabel* avifNote_ = nullptr;
    QRadioButton* beside_ = nullptr;
    QRadioButton* folder_ = nullptr;
    QRadioButton* inPlace_ = nullptr;
    QLabel* summary_ = nullptr;
    std::vector<std::pair<PhotoConvertNote, QLabel*>> notes_;
    QLabel* message_ = nullptr;
    QPushButton* convert_ = nullptr;
};

// Opens the dialog over `over` for the convertible picture rows (nothing
// opens when none is), and when it starts a run while `over` is still shown,
// the information bar that says where to follow it.
void openPhotoConversion(QWidget* over, const std::vector<PhotoRow>& rows, PhotoConvertJob& job);

}  // namespace vlx
