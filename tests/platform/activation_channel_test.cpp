// The channel through which a second launch asks the running copy for its window.
#include "app/platform/activation_channel.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <future>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using vlx::platform::ActivationListener;
using vlx::platform::requestActivation;

TEST(ActivationChannel, TheListenerOfTheFolderAnswersAndAnnouncesTheRequest) {
    QTemporaryDir dir;
    auto listener = ActivationListener::listen(dir.filePath(QStringLiteral("data/Velmora")));
    ASSERT_TRUE(listener.has_value()) << listener.error().toStdString();
    QSignalSpy requested(listener->get(), &ActivationListener::activationRequested);

    // The request waits for an answer, which the listener gives on this thread's event loop.
    auto answered = std::async(std::launch::async,
                               [&] { return requestActivation(dir.filePath(QStringLiteral("data/Velmora/")), 10s); });
    ASSERT_TRUE(requested.wait(10000));
    EXPECT_TRUE(answered.get());
}

TEST(ActivationChannel, OneFolderHasOneListenerAndOtherFoldersAreNotAsked) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data/Velmora"));
    auto first = ActivationListener::listen(folder);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(ActivationListener::listen(folder).has_value());

    EXPECT_FALSE(requestActivation(dir.filePath(QStringLiteral("other/Velmora")), 200ms));
    first->reset();
    EXPECT_FALSE(requestActivation(folder, 200ms));
    EXPECT_TRUE(ActivationListener::listen(folder).has_value());
}

}  // namespace
