// Running a view: start with or without the data thread, the thread
// itself, stop, and the calls that move a running view's clock.
#include "view/pxView.h"

#include "elements/graphCurve.h"
#include "elements/poly.h"
#include "sources/assignVar.h"
#include "sources/elementWalk.h"
#include "sources/loadDataSources.h"
#include "sources/runmode.h"
#include "util/apiLinux.h"
#include "util/log.h"

#include <pthread.h>

#include <chrono>
#include <exception>

namespace {

constexpr auto kPassPause = std::chrono::milliseconds(10);
// How long a stop waits for the thread's pass before it says so in the log.
constexpr auto kStopPatience = std::chrono::milliseconds(500);

void resetGraphs(VIEW_STRUCT* view, double time)
{
    resetAllGraphs(view->elements, time);
}

void dataThread(VIEW_STRUCT* view)
{
    do {
        {
            std::lock_guard<std::mutex> lock(view->mutex);
            view->elapsed = apiGetTime() - view->startTime;
            fillDP(view->dataSources);
            fillActions(view->elements, view->halt, view->elapsed);
        }
        std::this_thread::sleep_for(kPassPause);
    } while (view->state.load() != PX_STOPPED);
    view->exited = 1;
}

// What every stop does once nothing runs any more: the variables leave the
// table, every element's handles and attributes are rebuilt from its type
// record (undoing what the actions set), the drivers close.
void finishStop(VIEW_STRUCT* view)
{
    mpiHashClear(view->varHash);
    pxiForEachElement(view->elements, [](ELEMENT_STRUCT* element) {
        if (element->setPickSticky)
            element->setPickSticky(element);
    });
    closeDataSources(view->dataSources);
}

int start(VIEW_STRUCT* view, int state)
{
    const int result = pxiCheckView(view);
    if (result != PX_OK)
        return result;
    if (view->state.load() != PX_STOPPED)
        return PX_ERR_STATE;
    view->startTime = apiGetTime();
    resetGraphs(view, 0.0f);
    resetAllPoly(view->elements);
    openDataSources(view->dataSources);
    callStartView(view->dataSources);
    assignVariables(view->elements, view->dataSources);
    assignMovePoly(view->elements);
    for (DD_DATA_TYPE_STRUCT* source = view->dataSources; source; source = source->next)
        for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next)
            mpiHashInsertAscii(view->varHash, variable->name, variable);
    writeDefault(view->dataSources);
    view->halt = 0;
    view->dirty = 1;
    view->picked = nullptr;
    view->oldEvent = -1;
    view->exited = 0;
    view->state = state;
    if (state != PX_THREAD)
        return PX_OK;
    try {
        view->dataThread = std::thread(dataThread, view);
    } catch (const std::exception& error) {
        logMsg(PX_LOG_ERROR, "pxViewStartAnim: cannot start the data thread: %s\n", error.what());
        view->state = PX_STOPPED;
        finishStop(view);
        return PX_ERR_STATE;
    }
    pthread_setname_np(view->dataThread.native_handle(), "Plexa2D:Data");
    return PX_OK;
}

} // namespace

extern "C" {

int pxViewStart(VIEW_STRUCT* view)
{
    return start(view, PX_SYNC);
}

int pxViewStartAnim(VIEW_STRUCT* view)
{
    return start(view, PX_THREAD);
}

int pxViewStopAnim(VIEW_STRUCT* view)
{
    const int result = pxiCheckView(view);
    if (result != PX_OK)
        return result;
    if (view->state.load() != PX_THREAD)
        return PX_ERR_STATE;
    view->state = PX_STOPPED;
    // The thread is always joined, so no driver call of it can still be
    // under way when the drivers close; a slow pass is only reported.
    const auto deadline = std::chrono::steady_clock::now() + kStopPatience;
    while (!view->exited.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPassPause);
    if (!view->exited.load())
        logMsg(PX_LOG_WARNING, "pxViewStopAnim: data thread still busy after 0.5 s, waiting for it\n");
    if (view->dataThread.joinable())
        view->dataThread.join();
    finishStop(view);
    return PX_OK;
}

int pxViewStop(VIEW_STRUCT* view)
{
    const int result = pxiCheckRunningView(view);
    if (result != PX_OK)
        return result;
    if (view->state.load() == PX_THREAD)
        return pxViewStopAnim(view);
    view->state = PX_STOPPED;
    finishStop(view);
    return PX_OK;
}

int pxViewPutData(VIEW_STRUCT* view, double step)
{
    const int result = pxiCheckRunningView(view);
    if (result != PX_OK)
        return result;
    PxViewLock lock(view);
    view->elapsed += step;
    fillActions(view->elements, view->halt, view->elapsed);
    return PX_OK;
}

int pxViewSetTime(VIEW_STRUCT* view, float time)
{
    const int result = pxiCheckView(view);
    if (result != PX_OK)
        return result;
    PxViewLock lock(view);
    view->elapsed = time;
    resetGraphs(view, time);
    return PX_OK;
}

int pxViewResetGraph(VIEW_STRUCT* view, float time)
{
    const int result = pxiCheckView(view);
    if (result != PX_OK)
        return result;
    PxViewLock lock(view);
    resetGraphs(view, time);
    return PX_OK;
}

int pxViewSetHaltMode(VIEW_STRUCT* view, int halt)
{
    const int result = pxiCheckRunningView(view);
    if (result != PX_OK)
        return result;
    PxViewLock lock(view);
    view->halt = halt;
    return PX_OK;
}

} // extern "C"
