// Termination signals reach the event loop instead of ending the process.
#include "app/platform/termination_signals.h"

#include <QSignalSpy>

#include <csignal>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using vlx::platform::TerminationSignals;

TEST(TerminationSignals, EachSignalArrivesOnTheEventLoopInTheOrderSent) {
    auto handlers = TerminationSignals::install();
    ASSERT_TRUE(handlers.has_value()) << handlers.error().toStdString();
    // The first handlers are still held here, and a second set beside them must be refused.
    EXPECT_FALSE(TerminationSignals::install().has_value());
    // The spy has to listen before the signals are sent, or an early arrival would go uncounted.
    QSignalSpy requested(handlers->get(), &TerminationSignals::terminationRequested);

    // Unhandled, each of these signals would end the test process.
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) ASSERT_EQ(::kill(::getpid(), signalNumber), 0);
    while (requested.count() < 3) ASSERT_TRUE(requested.wait(10000));
    EXPECT_EQ(requested.at(0).at(0).toInt(), SIGTERM);
    EXPECT_EQ(requested.at(1).at(0).toInt(), SIGINT);
    EXPECT_EQ(requested.at(2).at(0).toInt(), SIGHUP);

    // Destroys the object inside the result; afterwards the default action must be back. The null
    // new action makes sigaction just read the current one.
    handlers->reset();
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
