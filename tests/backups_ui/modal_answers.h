#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace vlx::test {

// Answers the next modal dialog named `objectName` once it is shown, from the
// event loop its exec() runs. When none shows within `limit` the test fails
// and whatever modal dialog is open is closed, so no exec() waits forever.
inline void answerNextModal(const QString& objectName, std::function<void(QWidget* modal)> answer,
                            std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto* poll = new QTimer(qApp);
    auto left = std::make_shared<int>(static_cast<int>(limit.count() / 20));
    QObject::connect(poll, &QTimer::timeout, poll, [poll, left, objectName, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == objectName && modal->isVisible()) {
            poll->deleteLater();
            poll->stop();
            answer(modal);
            return;
        }
        if (--*left <= 0) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no dialog " << objectName.toStdString() << " was shown";
            if (modal) modal->close();
        }
    });
    poll->start(20);
}

}  // namespace vlx::test
