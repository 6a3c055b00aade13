#pragma once
// The main of the GL benchmarks: a QGuiApplication when there is a display
// (without one each benchmark skips itself), the benchmarks, then `release`,
// which drops the GL objects and their context before the application goes.
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace benchsupport {

inline int glBenchMain(int argc, char** argv, const std::function<void()>& release)
{
    std::unique_ptr<QGuiApplication> app;
    if (std::getenv("DISPLAY"))
        app = std::make_unique<QGuiApplication>(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    release();
    return 0;
}

} // namespace benchsupport
