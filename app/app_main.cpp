#include "app/app_main.h"

#include "app/core/log.h"

#include <QLabel>
#include <QMainWindow>

namespace vlx {

std::optional<int> appMain(QMainWindow& window, const QStringList& arguments) {
    Q_UNUSED(arguments);
    log::installSink();
    // Until the shell exists the window shows a plain title page.
    auto* title = new QLabel(QStringLiteral("Velmora"), &window);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(font.pointSize() * 3);
    title->setFont(font);
    window.setCentralWidget(title);
    return std::nullopt;
}

}  // namespace vlx
