#pragma once

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QWidget>

namespace vlx {

class ElidedLabel;
class VlxPlayerSurface;

// Lays the surface's parts out: one picture with its transport and volume
// rows, or two columns side by side for a comparison.
void buildPlayerSurfaceLayout(VlxPlayerSurface& surface);

// Play/Pause, the frame steps, the position and the position slider of a
// one-source surface.
class PlayerTransportRow : public QWidget {
public:
    explicit PlayerTransportRow(VlxPlayerSurface& surface, QWidget* parent = nullptr);

private:
    void refresh();
    void showPosition(qint64 positionMs);

    VlxPlayerSurface& surface_;
    QToolButton* playPause_;
    QLabel* position_;
    QSlider* slider_;
    QLabel* length_;
};

// The mute button and volume slider of one source.
class SourceVolumeRow : public QWidget {
public:
    SourceVolumeRow(VlxPlayerSurface& surface, int sourceIndex, QWidget* parent = nullptr);

private:
    void refresh();

    VlxPlayerSurface& surface_;
    int sourceIndex_;
    QToolButton* mute_;
    QSlider* slider_;
    QLabel* value_;
};

// The choice of subtitle over the first source's picture, shown when there
// is more than one file to choose from.
class SubtitleTrackMenu : public QComboBox {
public:
    explicit SubtitleTrackMenu(VlxPlayerSurface& surface, QWidget* parent = nullptr);

private:
    void refresh();

    VlxPlayerSurface& surface_;
};

// One side of a comparison: its header, position line, picture and volume.
class CompareSourceColumn : public QWidget {
public:
    CompareSourceColumn(VlxPlayerSurface& surface, int sourceIndex, QWidget* parent = nullptr);

private:
    void refresh();

    VlxPlayerSurface& surface_;
    int sourceIndex_;
    QLabel* position_;
};

}  // namespace vlx
