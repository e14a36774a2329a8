#include "app/media/ui/player/mpv_video_output.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <mpv/render_gl.h>

namespace vlx {
namespace {

void* procAddress(void*, const char* name) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

}  // namespace

bool MpvVideoOutput::canDraw() {
    static const bool available = [] {
        QOpenGLContext probe;
        return probe.create();
    }();
    return available;
}

MpvVideoOutput::MpvVideoOutput(MpvPlayer& player, QWidget* parent) : QOpenGLWidget(parent), player_(&player) {
    // The library's core must outlive its renderer: let go when the player goes.
    connect(&player, &MpvPlayer::closing, this, [this] {
        makeCurrent();
        releaseRenderContext();
        doneCurrent();
    });
}

MpvVideoOutput::~MpvVideoOutput() {
    makeCurrent();
    releaseRenderContext();
    doneCurrent();
}

void MpvVideoOutput::releaseRenderContext() {
    if (!renderContext_) return;
    mpv_render_context_free(renderContext_);
    renderContext_ = nullptr;
}

void MpvVideoOutput::initializeGL() {
    // A widget moved to another window gets a new OpenGL context (and this
    // call again); the renderer of the old one goes with it.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        releaseRenderContext();
        doneCurrent();
    });
    if (!player_ || renderContext_) return;
    mpv_opengl_init_params glInit{&procAddress, nullptr};
    int advancedControl = 0;
    mpv_render_param parameters[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advancedControl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const int status = mpv_render_context_create(&renderContext_, player_->handle(), parameters);
    if (status < 0) {
        renderContext_ = nullptr;
        Q_EMIT failed(QStringLiteral("The video picture cannot be drawn here: %1")
                          .arg(QString::fromUtf8(mpv_error_string(status))));
        return;
    }
    mpv_render_context_set_update_callback(renderContext_, &MpvVideoOutput::frameWaiting, this);
    Q_EMIT ready();
}

void MpvVideoOutput::frameWaiting(void* output) {
    // Called on one of the library's threads; drawing happens on ours. The
    // renderer is freed before this widget goes, and freeing waits for a
    // callback that is under way.
    QMetaObject::invokeMethod(static_cast<MpvVideoOutput*>(output), qOverload<>(&QWidget::update),
                              Qt::QueuedConnection);
}

void MpvVideoOutput::paintGL() {
    if (!renderContext_) {
        context()->functions()->glClearColor(0, 0, 0, 1);
        context()->functions()->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    const uint64_t waiting = mpv_render_context_update(renderContext_);
    const qreal ratio = devicePixelRatioF();
    mpv_opengl_fbo frameBuffer{static_cast<int>(defaultFramebufferObject()), static_cast<int>(width() * ratio),
                               static_cast<int>(height() * ratio), 0};
    int flipY = 1;
    mpv_render_param parameters[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &frameBuffer},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(renderContext_, parameters);
    if (frameShown_ || !player_ || !player_->pictureConfigured()) return;
    // A frame not drawn within 200 ms is kept as the one to redraw and counted
    // as dropped, and no new frame is announced: when this thread was busy,
    // the draw above showed that kept frame.
    if ((waiting & MPV_RENDER_UPDATE_FRAME) || player_->framesDroppedByOutput() > 0) {
        frameShown_ = true;
        Q_EMIT firstFrame();
    }
}

void MpvVideoOutput::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT clicked();
    QOpenGLWidget::mouseReleaseEvent(event);
}

}  // namespace vlx
