#pragma once

#include "app/ui_kit/notices.h"

#include <QString>

#include <chrono>

class QWidget;

namespace vlx {

// A dismissible notice of the Match Checker page, its title logged as it is
// shown; `content` is its body, if any.
void showCheckerNotice(QWidget* page, const QString& title, NoticeSeverity severity, QWidget* content = nullptr,
                       std::chrono::milliseconds duration = NoticeHost::kDefaultDuration);
// The same with a body text in the secondary tone; an empty text, no body.
void showCheckerNotice(QWidget* page, const QString& title, NoticeSeverity severity, const QString& body,
                       std::chrono::milliseconds duration = NoticeHost::kDefaultDuration);

}  // namespace vlx
