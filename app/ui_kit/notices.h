#pragma once

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/glyphs.h"

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace vlx {

class ElidedLabel;

enum class NoticeSeverity { Info, Warning, Error, Success };

// The fill, text colour and icon of a severity, for a notice bar and for a
// framed message on a page alike: the text reads on the fill in every palette.
struct NoticeLook {
    QColor fill;
    QColor text;
    Glyph glyph;
};
NoticeLook noticeLook(NoticeSeverity severity, const AppPalette& palette);

// What a notice bar shows. Titles are shown as plain text.
struct NoticeSpec {
    QString title;
    QWidget* content = nullptr;  // optional; the bar takes ownership
    NoticeSeverity severity = NoticeSeverity::Info;
    bool longContent = false;  // content below the title rather than beside it
    bool closable = false;     // shows a close button
    // A row of the content that takes the close button after what it holds;
    // without one the button stands at the bar's top right.
    QBoxLayout* closeRow = nullptr;
};

// One short-lived notice over the window: severity colour and icon, title,
// optional content and close button.
class NoticeBar : public QFrame {
    Q_OBJECT
public:
    NoticeBar(const NoticeSpec& spec, std::function<void()> close, QWidget* parent = nullptr);

    QString title() const;
    NoticeSeverity severity() const { return severity_; }
    bool isLongContent() const { return longContent_; }
    QWidget* content() const { return content_; }
    QAbstractButton* closeButton() const;

Q_SIGNALS:
    // The bar left the host (its time ran out or it was closed).
    void closed();

private:
    void restyle();
    void colourContentText(const QColor& colour);

    NoticeSeverity severity_;
    bool longContent_;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* content_ = nullptr;
    QToolButton* close_ = nullptr;
};

// Shows notice bars stacked at the bottom of one window, lifted above any
// primary button they would cover there, and removes each when
// its time has passed or it is closed. While the pointer rests on a bar its
// time stands still; when the pointer leaves, the bar gets its full time
// again. One host per window, made on first use.
class NoticeHost : public QWidget {
    Q_OBJECT
public:
    // Runs `fire` after `delay` unless `context` is gone first. Tests install
    // one that fires by hand.
    using Scheduler =
        std::function<void(std::chrono::milliseconds delay, QObject* context, std::function<void()> fire)>;
    static constexpr std::chrono::milliseconds kDefaultDuration{5000};

    static NoticeHost* of(QWidget* context);

    NoticeBar* show(const NoticeSpec& spec, std::chrono::milliseconds duration = kDefaultDuration);
    QList<NoticeBar*> bars() const;
    void setScheduler(Scheduler scheduler);
    // While held (the app lock covers the window) no bar shows and no bar's
    // time runs, new ones included; on release the bars come back, each with
    // its full time.
    void setHeld(bool held);
    bool held() const { return held_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A bar asks for more room once styled; the host grows with it.
    bool event(QEvent* event) override;

private:
    // A bar's time; a close scheduled under an older generation is void.
    struct CloseTime {
        std::chrono::milliseconds duration;
        int generation = 0;
    };

    explicit NoticeHost(QWidget* window);
    void scheduleClose(NoticeBar* bar);
    void remove(NoticeBar* bar);
    // "NoticeHost: <n> shown over "<window title>"", after each change.
    void logShownCount() const;
    void place();

    QVBoxLayout* column_;
    Scheduler scheduler_;
    QHash<const NoticeBar*, CloseTime> closeTimes_;  // the bars shown now
    QObject* buttonWatch_ = nullptr;                 // on the application while bars are shown
    bool held_ = false;
};

struct TextNoticeOptions {
    std::optional<QString> error;  // the error's text form
    std::chrono::milliseconds duration{8000};
    std::optional<QString> next;  // what the user can do next
};

// A button under a notice's text: pressing it runs `run` and closes the notice.
struct NoticeAction {
    QString label;
    std::function<void()> run;
};

// The standard error notice: the title, then the hint and the error details
// when given. Yields the bar; it emits `closed` when it is gone.
QPointer<NoticeBar> showTextNotice(QWidget* context, const QString& title, const TextNoticeOptions& options = {},
                                   const std::optional<NoticeAction>& action = std::nullopt);

// A notice with a close button: the title and, when given, a text shown as
// plain text (it may hold names from the disk). Like every notice it goes
// after the host's display time unless it is closed first.
void showClosableNotice(QWidget* context, const QString& title, const std::optional<QString>& text,
                        NoticeSeverity severity);

// The notice after a file was saved: a success notice for the host's display
// time with `title` as its heading, the saved file's path under it and an
// action row of an "Open folder" button, which shows the file in the file
// manager, and, 8 points after it, the close button. Returns at once.
QPointer<NoticeBar> showInfoNotice(QWidget* context, const QString& path, const QString& title);

// Closes a shown notice as its close button does, so the host lets it go the
// same way; a bar already gone or one without a close button is left alone.
void closeNoticeBar(const QPointer<NoticeBar>& bar);

// An icon button with the close glyph and the tooltip "Dismiss".
QToolButton* dismissButton(std::function<void()> onPressed, QWidget* parent = nullptr);
// The same button as the small "Close" of a side panel; pressing it runs `close`.
QToolButton* panelCloseButton(std::function<void()> close, QWidget* parent = nullptr);

// An error text in the danger colour that can be copied for a support request:
// the text (optionally cut after `maxLines` lines) and a "Copy error" button.
class ErrorDetailsRow : public QWidget {
    Q_OBJECT
public:
    ErrorDetailsRow(const QString& errorText, double fontSize, std::optional<int> maxLines = std::nullopt,
                    QWidget* parent = nullptr);

    QString errorText() const { return errorText_; }
    ElidedLabel* textLabel() const { return label_; }
    QToolButton* copyButton() const { return copy_; }

private:
    void restyle();

    QString errorText_;
    double fontSize_;
    ElidedLabel* label_;
    QToolButton* copy_;
};

}  // namespace vlx
