/*
 * Pins down the order and lifetime rules of FrameDriver: listeners run by phase and then by order
 * of adding, and timers fire on the tick that reaches their delay. Each test gets a fresh driver
 * in manual mode and moves time itself with step() or step_many(), so the results don't depend on
 * real time. Callbacks write into local variables that the test compares after the ticks.
 */
#include "FrameDriver.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct FrameDriverTest : ::testing::Test {
    FrameDriver driver;
    FrameDriverTest() { driver.set_manual(true); }
};

TEST_F(FrameDriverTest, CallsListenersByPhaseThenByOrderOfAdding)
{
    std::vector<std::string> calls;
    auto add = [&](FrameDriver::Phase phase, std::string name) {
        // The name is captured by copy because the parameter ends with this call, while the
        // listener runs later in step().
        driver.add_listener(phase, nullptr, [&calls, name](double) { calls.push_back(name); });
    };
    add(FrameDriver::Phase::Layers, "layer-a");
    add(FrameDriver::Phase::Controller, "controller");
    add(FrameDriver::Phase::Singletons, "net");
    add(FrameDriver::Phase::Layers, "layer-b");
    add(FrameDriver::Phase::Singletons, "state");
    driver.step(0.016);
    // Phases run as Singletons, Controller, Layers, whatever the order of adding; within a phase
    // the earlier listener goes first.
    EXPECT_EQ(calls, (std::vector<std::string>{"net", "state", "controller", "layer-a", "layer-b"}));
}

TEST_F(FrameDriverTest, ListenersAddedDuringATickStartWithTheNextTick)
{
    // A scene built inside a frame callback adds listeners of every phase
    // while the tick runs; none of the running ones may be skipped or repeated.
    using P = FrameDriver::Phase;
    std::vector<std::string> calls;
    auto log = [&calls](std::string name) { return [&calls, name](double) { calls.push_back(name); }; };
    driver.add_listener(P::Singletons, nullptr, log("net"));
    // The loader listener runs again in the second tick; without this flag it would add its
    // listeners twice.
    bool built = false;
    driver.add_listener(P::Controller, nullptr, [&](double) {
        calls.push_back("loader");
        if (built)
            return;
        built = true;
        driver.add_listener(P::Singletons, nullptr, log("new-singleton"));
        driver.add_listener(P::Controller, nullptr, log("new-controller"));
        driver.add_listener(P::Layers, nullptr, log("new-layer"));
        // Added and removed within one tick, so its name must appear in neither list.
        const int gone = driver.add_listener(P::Layers, nullptr, log("removed-at-once"));
        driver.remove_listener(gone);
    });
    driver.add_listener(P::Layers, nullptr, log("layer"));
    driver.step(0.016);
    EXPECT_EQ(calls, (std::vector<std::string>{"net", "loader", "layer"}));
    calls.clear();
    driver.step(0.016);
    // The new listeners now run, each at the end of its own phase and not at the end of the whole
    // list.
    EXPECT_EQ(calls, (std::vector<std::string>{"net", "new-singleton", "loader", "new-controller", "layer",
                                               "new-layer"}));
}

TEST_F(FrameDriverTest, PassesFrameTimeAndAdvancesMonotonicClock)
{
    double seen = -1.0;
    driver.add_listener(FrameDriver::Phase::Layers, nullptr, [&](double dt) { seen = dt; });
    // Later checks compare against this reading, so the clock needn't start at zero.
    const qint64 before = driver.monotonic_ms();
    driver.step(0.25);
    EXPECT_DOUBLE_EQ(seen, 0.25);
    EXPECT_EQ(driver.monotonic_ms() - before, 250);
    driver.step(-1.0); // a negative frame time never runs the clock backwards
    EXPECT_DOUBLE_EQ(seen, 0.0);
    EXPECT_EQ(driver.monotonic_ms() - before, 250);
    // Sub-millisecond steps add up instead of being lost.
    driver.step_many(1000, 0.0001);
    // 1000 steps of 0.1 ms make 100 ms on top of the 250. Cutting each step down to whole
    // milliseconds would leave the clock at 250.
    EXPECT_EQ(driver.monotonic_ms() - before, 350);
}

TEST_F(FrameDriverTest, ListenerGoesAwayWithItsOwnerAndMayRemoveItself)
{
    int owned = 0;
    int self_removing = 0;
    auto owner = std::make_unique<QObject>();
    driver.add_listener(FrameDriver::Phase::Layers, owner.get(), [&](double) { ++owned; });
    // Declared before the listener so that the lambda can refer to it; the real id is in place
    // before the first step runs.
    int id = 0;
    id = driver.add_listener(FrameDriver::Phase::Layers, nullptr, [&](double) {
        ++self_removing;
        driver.remove_listener(id);
    });
    driver.step(0.1);
    // The owner dies between two ticks, so its listener counts the first and misses the second.
    owner.reset();
    driver.step(0.1);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(self_removing, 1);
}

TEST_F(FrameDriverTest, TimersFireOnTheTickThatReachesTheirDelay)
{
    std::vector<int> fired;
    // Added with the longest delay first, to show that firing follows the delay and not the order
    // of adding.
    driver.call_after(0.3, nullptr, [&] { fired.push_back(3); });
    driver.call_after(0.1, nullptr, [&] { fired.push_back(1); });
    const int cancelled = driver.call_after(0.2, nullptr, [&] { fired.push_back(2); });
    driver.cancel_timer(cancelled);
    driver.step(0.05);
    EXPECT_TRUE(fired.empty());
    // The two steps add up to 0.1 s, and reaching the delay exactly is enough to fire.
    driver.step(0.05);
    EXPECT_EQ(fired, std::vector<int>{1});
    // The total is now 1.1 s, past both remaining delays, yet the cancelled timer at 0.2 s stays
    // out of the list.
    driver.step(1.0);
    EXPECT_EQ(fired, (std::vector<int>{1, 3}));
}

TEST_F(FrameDriverTest, TimerChainsContinueOnLaterTicksAndDieWithTheirContext)
{
    // "wait 0.1 s, then check again": each check re-arms for the next one.
    int checks = 0;
    // A named std::function, because the callback has to pass itself on to call_after().
    std::function<void()> check = [&] {
        ++checks;
        if (checks < 3)
            driver.call_after(0.1, nullptr, check);
    };
    driver.call_after(0.1, nullptr, check);
    driver.step(10.0); // one long frame fires only the first check
    EXPECT_EQ(checks, 1);
    // Two of these five ticks finish the chain; the third check doesn't re-arm, so the count stays
    // at 3.
    driver.step_many(5, 0.1);
    EXPECT_EQ(checks, 3);

    bool fired = false;
    auto context = std::make_unique<QObject>();
    driver.call_after(0.1, context.get(), [&] { fired = true; });
    context.reset();
    driver.step(1.0);
    EXPECT_FALSE(fired);
}

TEST_F(FrameDriverTest, TimerCancelledByAnotherDueTimerInTheSameTickStaysSilent)
{
    bool second = false;
    // Captured by reference, since the id exists only after the first timer has been set up.
    int second_id = 0;
    driver.call_after(0.1, nullptr, [&] { driver.cancel_timer(second_id); });
    second_id = driver.call_after(0.2, nullptr, [&] { second = true; });
    // Both timers are due in this one step; the earlier one runs first and cancels the later.
    driver.step(1.0);
    EXPECT_FALSE(second);
}

} // namespace
