// A library for the runtime's loader tests.
extern "C" __attribute__((visibility("default"))) int panoraProbeAnswer()
{
    return 42;
}
