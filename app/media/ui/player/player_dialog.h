#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class QLabel;

namespace vlx {

class LibraryDatabase;
class VlxPlayerController;
class VlxPlayerSurface;

// What the single-file player plays.
struct PlayerDialogRequest {
    QString path;
    std::optional<QString> label;
    // A size the caller knows; none: read from the file in the background
    // (a stream address has none and shows "—").
    std::optional<qint64> knownSizeBytes;
    bool readSizeFromFile = true;
    // The library whose stored segments the timeline shows.
    std::shared_ptr<LibraryDatabase> database;
};

// Plays one file with the transport, subtitles found beside it and its skip
// segments, under a header with its name, its size and "Close". Closing it in
// any way pauses the sound at once; the player goes with the dialog.
class PlayerDialog : public QDialog {
    Q_OBJECT

public:
    explicit PlayerDialog(PlayerDialogRequest request, QWidget* parent = nullptr);
    ~PlayerDialog() override;

    VlxPlayerSurface* surface() const { return surface_; }
    VlxPlayerController* controller() const { return controller_; }

    void done(int result) override;

private:
    void showSize(std::optional<qint64> bytes);

    PlayerDialogRequest request_;
    VlxPlayerController* controller_;
    VlxPlayerSurface* surface_;
    QLabel* size_;
    bool firstFrameLogged_ = false;
};

// Opens the player over `parent` without waiting; it deletes itself when closed.
PlayerDialog* openPlayerDialog(QWidget* parent, PlayerDialogRequest request);

}  // namespace vlx
