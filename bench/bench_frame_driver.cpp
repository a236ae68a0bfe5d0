// Cost of one frame-driver tick with many listeners and pending timers.
#include "FrameDriver.h"

#include <benchmark/benchmark.h>

static void BM_TickWithListeners(benchmark::State& state)
{
    FrameDriver driver;
    driver.set_manual(true);
    double sink = 0.0;
    for (int i = 0; i < state.range(0); ++i)
        driver.add_listener(FrameDriver::Phase::Layers, nullptr, [&sink](double dt) { sink += dt; });
    for (auto _ : state)
        driver.step(1.0 / 60.0);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_TickWithListeners)->Arg(16)->Arg(256);

BENCHMARK_MAIN();
