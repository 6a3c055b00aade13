/*
 * Creates, loads, binds and frees view handles, gives the other modules their handle checks, and
 * holds the setters and geometry getters of the C interface. A load sets the numeric locale, makes
 * a handle with its variable hash and fonts, and runs the file reader. finishLoad then either
 * destroys the handle or binds its data sources to the drivers found. Every public function checks
 * the handle's magic number, which destroy clears just before deleting it. PxViewLock takes the
 * view's mutex only while the data thread runs.
 */
#include "view/pxView.h"

#include "Lettrix.h"
#include "files/viewFile.h"
#include "sources/assignVar.h"
#include "sources/dataType.h"
#include "sources/loadDataSources.h"
#include "sources/valueConvert.h"
#include "util/apiLinux.h"
#include "util/log.h"
#include "view/renderTexture.h"

#include <GL/gl.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// The size passed to mpiHashCreate for the variable table.
constexpr uint32_t kHashEntries = 50;
constexpr size_t kFontPathCapacity = 1024;

// Frees in this order: elements, data sources, leftover drivers, the hash, render textures. It
// clears magic so a later check of the stale handle is not meant to pass. It does not stop a run;
// pxViewFree stops first, and finishLoad only reaches it with a never-started view.
void destroy(VIEW_STRUCT* view)
{
    elementDeleteAll(&view->elements);
    delDataTypeAll(&view->dataSources, 0);
    delDataTypeAll(&view->drivers, 1);
    mpiHashRemove(view->varHash);
    pxiDeleteRenderTexture(view);
    view->magic = 0;
    delete view;
}

// A load that the reader refused: the handle goes with everything the
// reader may have appended.
VIEW_STRUCT* finishLoad(VIEW_STRUCT* view, int readResult)
{
    // Any nonzero reader result counts as failure, and the half-filled handle is destroyed rather
    // than returned.
    if (readResult != 0) {
        destroy(view);
        return nullptr;
    }
    // Bind's result is ignored because the handle was just created and its magic is set.
    pxiViewBind(view);
    return view;
}

} // namespace

PxViewLock::PxViewLock(VIEW_STRUCT* view)
{
    // The lock decision is made once at construction; m_locked remembers it, so the destructor
    // unlocks exactly what was locked even if the state changes meanwhile.
    if (view && view->state.load() == PX_THREAD) {
        view->mutex.lock();
        m_locked = &view->mutex;
    }
}

PxViewLock::~PxViewLock()
{
    if (m_locked)
        m_locked->unlock();
}

extern "C" {

int pxiCheckView(const VIEW_STRUCT* view)
{
    if (!view)
        return PX_ERR_NULL;
    if (view->magic != PX_MAGIC_VIEW)
        return PX_ERR_MAGIC;
    return PX_OK;
}

int pxiCheckRunningView(const VIEW_STRUCT* view)
{
    const int result = pxiCheckView(view);
    if (result != PX_OK)
        return result;
    // PX_SYNC and PX_THREAD both count as running.
    return view->state.load() == PX_STOPPED ? PX_ERR_STATE : PX_OK;
}

// The font catalogue is built once per process, by the first load.
void pxiSetUpFonts(void)
{
    ftSetDebugLevel(1);
    // Any result other than 1 skips the directories and the parse.
    if (ftLibraryInit() != 1)
        return;
    // Relative directories resolve against the process's working directory.
    ftLibraryAddPath(".");
    ftLibraryAddPath("../fonts");
    ftLibraryAddPath("../../fonts");
    if (const char* home = std::getenv("PLEXA_HOME")) {
        char path[kFontPathCapacity];
        // A home too long for the buffer names no directory at all, rather
        // than a cut one.
        const int length = std::snprintf(path, sizeof path, "%s/fonts", home);
        // snprintf returns the length it would have written, so a 1020-character home gives 1026,
        // which is not below 1024, and the path is skipped.
        if (length > 0 && static_cast<size_t>(length) < sizeof path)
            ftLibraryAddPath(path);
    }
    ftLibraryParseFonts();
}

void pxiUseCNumericLocale(void)
{
    std::setlocale(LC_NUMERIC, "C");
}

VIEW_STRUCT* pxiViewCreate(void)
{
    // nothrow makes an allocation failure return NULL instead of throwing across the C interface.
    auto* view = new (std::nothrow) VIEW_STRUCT;
    if (!view)
        return nullptr;
    view->varHash = mpiHashCreate(kHashEntries);
    // Only the bare handle exists yet, so delete is enough here; destroy is not needed.
    if (!view->varHash) {
        delete view;
        return nullptr;
    }
    pxiSetUpFonts();
    // This GL state is set only when getGlContext reports a context.
    if (getGlContext())
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return view;
}

int pxiViewBind(VIEW_STRUCT* view)
{
    if (pxiCheckView(view) != PX_OK)
        return pxiCheckView(view);
    view->state = PX_STOPPED;
    // Static drivers are listed first, then the loaded ones. updateDataTypes binds the sources to
    // them, and the list is then emptied, leaving drivers empty after a bind as its field says.
    pxiLoadStaticDataSources(&view->drivers);
    pxiLoadDataSources(&view->drivers);
    updateDataTypes(view->drivers, &view->dataSources);
    delDataTypeAll(&view->drivers, 1);
    assignVariablesReadWrite(view->elements, view->dataSources);
    return PX_OK;
}

VIEW_STRUCT* pxViewLoad(const char* path)
{
    if (!path)
        return nullptr;
    // The locale is set before the reader runs; a NULL path returns before this and leaves the
    // locale alone.
    pxiUseCNumericLocale();
    VIEW_STRUCT* view = pxiViewCreate();
    if (!view)
        return nullptr;
    return finishLoad(view, loadFile(path, &view->elements, &view->dataSources, &view->header));
}

VIEW_STRUCT* pxViewLoadData(const unsigned char* buffer, int size)
{
    // A negative size is rejected before the cast, where -1 would become a huge size_t.
    if (!buffer || size < 0)
        return nullptr;
    pxiUseCNumericLocale();
    VIEW_STRUCT* view = pxiViewCreate();
    if (!view)
        return nullptr;
    return finishLoad(view, loadFileData(buffer, static_cast<size_t>(size), "memory", &view->elements,
                                         &view->dataSources, &view->header));
}

int pxViewFree(VIEW_STRUCT* view)
{
    const int result = pxiCheckView(view);
    if (result != PX_OK)
        return result;
    // Either kind of run is stopped first, so destroy never frees a view that its data thread
    // still uses.
    if (view->state.load() != PX_STOPPED)
        pxViewStop(view);
    destroy(view);
    return PX_OK;
}

int pxViewSetColorFactor(VIEW_STRUCT* view, float r, float g, float b, float a)
{
    const int result = pxiCheckView(view);
    if (result != PX_OK)
        return result;
    // The factors are stored as given, with no range check.
    view->colorFactor[0] = r;
    view->colorFactor[1] = g;
    view->colorFactor[2] = b;
    view->colorFactor[3] = a;
    return PX_OK;
}

int pxViewSetScissorType(VIEW_STRUCT* view, int type)
{
    const int result = pxiCheckView(view);
    if (result == PX_OK)
        view->scissorType = type;
    return result;
}

int pxViewSetUseDepthBuffer(VIEW_STRUCT* view, int flag)
{
    const int result = pxiCheckView(view);
    if (result == PX_OK)
        view->useDepthBuffer = flag;
    return result;
}

int pxViewSetUseLineScaling(VIEW_STRUCT* view, int flag)
{
    const int result = pxiCheckView(view);
    if (result == PX_OK)
        view->useLineScaling = flag;
    return result;
}

void pxSetBackgroundMode(VIEW_STRUCT* view, int mode)
{
    if (pxiCheckView(view) == PX_OK)
        view->backgroundMode = mode;
}

int pxViewWidth(VIEW_STRUCT* view)
{
    const int result = pxiCheckView(view);
    // Truncates toward zero: a width of 799.9 gives 799.
    return result != PX_OK ? result : pxiDoubleToInt32(view->header.width);
}

int pxViewHeight(VIEW_STRUCT* view)
{
    const int result = pxiCheckView(view);
    return result != PX_OK ? result : pxiDoubleToInt32(view->header.height);
}

int pxViewPosX(VIEW_STRUCT* view)
{
    const int result = pxiCheckView(view);
    // The centre is x plus half the width, e.g. x 10, width 101 gives 60.5, returned as 60.
    return result != PX_OK ? result
                           : pxiDoubleToInt32(double(view->header.x) + double(view->header.width) * 0.5);
}

int pxViewPosY(VIEW_STRUCT* view)
{
    const int result = pxiCheckView(view);
    return result != PX_OK ? result
                           : pxiDoubleToInt32(double(view->header.y) + double(view->header.height) * 0.5);
}

} // extern "C"
