// A whole view on arbitrary bytes, without GL: loaded from memory, started,
// driven through a few data passes, clock steps and pointer events (presses,
// moves and releases over the view rectangle), stopped and freed. Whatever
// the definition holds, nothing may crash, hang or leak.
#include "sources/valueConvert.h"
#include "util/log.h"
#include "view/pxObj.h"
#include "view/pxView.h"
#include "view/pxWindow.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kMaxInput = 1 << 20;

void drive(VIEW_STRUCT* view)
{
    if (pxViewStart(view) != 0)
        return;
    const float x0 = view->header.x, y0 = view->header.y;
    const float w = view->header.width, h = view->header.height;
    const int events[] = {0, 7, 7, 1, 7, 0, 1};
    for (int i = 0; i < 7; ++i) {
        pxViewPutData(view, 0.05);
        const float t = float(i) / 6.0f;
        pxiViewPickElementRun(view, events[i], i % 3, x0 + w * t, y0 + h * (1.0f - t), 1.0f);
    }
    int count = 0;
    // The header's floats are anything: held to int as the runtime does.
    pxObjPickView(view, pxiDoubleToInt32(double(x0) + double(w) / 2), pxiDoubleToInt32(double(y0) + double(h) / 2),
                  &count);
    pxViewSetTime(view, 1.0f);
    pxViewStop(view);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    setLogLevel(0);
    VIEW_STRUCT* view = pxViewLoadData(data, static_cast<int>(size));
    if (!view)
        return 0;
    drive(view);
    pxViewFree(view);
    return 0;
}
