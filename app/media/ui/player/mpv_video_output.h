#pragma once

#include <QOpenGLWidget>
#include <QPointer>

#include "app/media/player/mpv_player.h"

struct mpv_render_context;

namespace vlx {

// The picture of one player, drawn by the playback library into this widget's
// OpenGL frame buffer, letterboxed on black. The library can only draw once
// the widget has its OpenGL context, which it gets when first shown: ready()
// says so, and a file opened before then would play without picture.
class MpvVideoOutput : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit MpvVideoOutput(MpvPlayer& player, QWidget* parent = nullptr);
    ~MpvVideoOutput() override;

    // Whether this display can give OpenGL contexts at all (asked once). Where
    // it cannot, an OpenGL widget cannot even be placed in a window.
    static bool canDraw();

    bool isReady() const { return renderContext_ != nullptr; }
    bool hasShownFrame() const { return frameShown_; }

Q_SIGNALS:
    void ready();
    void firstFrame();
    // The library cannot draw here (no OpenGL, or its renderer refused).
    void failed(const QString& text);
    void clicked();

protected:
    void initializeGL() override;
    void paintGL() override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static void frameWaiting(void* output);
    void releaseRenderContext();

    QPointer<MpvPlayer> player_;
    mpv_render_context* renderContext_ = nullptr;
    bool frameShown_ = false;
};

}  // namespace vlx
