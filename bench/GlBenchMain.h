#pragma once
// The main of the GL benchmarks: the application (a QGuiApplication unless
// the benchmarks need widgets) when there is a display (without one each GL
// benchmark skips itself), the benchmarks, then `release`, which drops the
// GL objects and their context before the application goes. With
// `waylandToo`, a Wayland session counts as a display: for benchmarks whose
// GL is all Qt's.
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace benchsupport {

template <class Application = QGuiApplication>
int glBenchMain(int argc, char** argv, const std::function<void()>& release, bool waylandToo = false)
{
    std::unique_ptr<Application> app;
    if (std::getenv("DISPLAY") || (waylandToo && std::getenv("WAYLAND_DISPLAY")))
        app = std::make_unique<Application>(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    release();
    return 0;
}

} // namespace benchsupport
