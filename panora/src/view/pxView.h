#pragma once
// The view handle: one loaded display definition with its element tree, its
// data sources bound to their drivers, its variables by name and its run
// state, and the life of a view: load, start (with or without the data
// thread), draw, stop, free.
//
// Calling order: load, optionally the setters, start or start animated, any
// number of draws, events and variable calls, stop, free. A stopped view may
// be started again; free stops a running view first. Loading, drawing and
// freeing run on the thread whose GL context is current (fonts and textures
// are made in the context current at load).
//
// Field comments say who may touch a field:
//   public    a host may read it and set it through the setters;
//   read-only the runtime maintains it, a host may read it;
//   private   the runtime's own.
#include "elements/element.h"
#include "files/viewHeader.h"
#include "sources/pxdDriver.h"
#include "util/mpiHash.h"

#include <atomic>
#include <mutex>
#include <stdint.h>
#include <thread>
#include <vector>

// Result codes of the C interface, one table for every function: 0 success,
// negative failures. The variable functions add the last three.
enum {
    PX_OK = 0,
    PX_ERR_NULL = -1,    // a NULL handle (or element, action, source, variable)
    PX_ERR_MAGIC = -2,   // a handle whose magic number is wrong
    PX_ERR_STATE = -3,   // the wrong run state, or a draw without a current GL context
    PX_ERR_NAME = -4,    // a NULL variable name
    PX_ERR_VALUE = -5,   // a NULL value or buffer
    PX_ERR_UNKNOWN = -6  // no variable of that name
};

// Run states.
enum {
    PX_STOPPED = 0, // loaded or stopped: draws show the definition without running actions
    PX_SYNC = 1,    // running; each draw makes the data pass itself
    PX_THREAD = 2   // running with the data thread
};

#define PX_MAGIC_VIEW 0x10203040u

// A render texture and the GL context it was made in (its name means
// nothing in another context).
struct PX_RENDER_TEXTURE_STRUCT {
    void* context;
    uint32_t texture;
};

struct VIEW_STRUCT {
    uint32_t magic = PX_MAGIC_VIEW;     // private
    VIEW_HEADER_STRUCT header{};         // public: page data, filled by the file reader
    ELEMENT_STRUCT* elements = nullptr;  // read-only: top-level element list, owned
    DD_DATA_TYPE_STRUCT* dataSources = nullptr; // read-only: data sources, owned
    DD_DATA_TYPE_STRUCT* drivers = nullptr;     // private: drivers found while loading; empty after
    std::atomic<int32_t> state{PX_STOPPED};     // read-only: PX_STOPPED, PX_SYNC, PX_THREAD
    int32_t halt = 0;                    // read-only: halt flag for the actions; cleared by every start
    std::atomic<int32_t> exited{0};      // private: the data thread's last write
    int32_t posX = 0, posY = 0;          // public: position in window pixels
    float zoom = 1.0f;                   // public: drawing units to pixels
    int32_t lastPosX = 0, lastPosY = 0;  // private: position at the last clip-geometry update
    float lastZoom = 0.0f;               // private: zoom at the last clip-geometry update
    double startTime = 0.0;              // read-only: apiGetTime at the last start
    double elapsed = 0.0;                // read-only: seconds since the start as actions see them
    MPI_HASH_STRUCT* varHash = nullptr;  // private: variables by name while running, owned
    std::mutex mutex;                    // private: data thread against draws, variables and events
    float colorFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // public: multiplied into every colour
    int32_t scissorType = 0;             // public: 1 scissor rectangle, else stencil
    int32_t useDepthBuffer = 0;          // public: each element gets its own depth range
    int32_t useLineScaling = 0;          // public: line widths follow the projection
    int32_t backgroundMode = 1;          // public: the direct path fills the view rectangle
    int32_t dirty = 0;                   // private: the render texture must be rendered again
    uint32_t texture = 0;                // read-only: GL name of the render texture, owned
    uint32_t textureList = 0;            // read-only: display list of drawListTexture; never set
    ELEMENT_STRUCT* picked = nullptr;    // private: element that receives pointer events
    int64_t oldEvent = 0;                // private: event kind of the last pick, -1 none
    std::thread dataThread;              // private: the data thread of PX_THREAD
    void* textureContext = nullptr;      // private: the GL context the render texture lives in
    std::vector<PX_RENDER_TEXTURE_STRUCT> renderTextures; // private: one per GL context drawn in, owned
    int32_t onScreenLogged = 0;          // private: the texture path said it renders on screen
};

extern "C" {

// Loads a binary view file. NULL for a NULL path, an unreadable file or one
// that is not a view file (the reader logs why). Every call with a path
// sets the process's numeric locale (LC_NUMERIC) to "C", which hosts rely
// on; the runtime's own number texts are in C form whatever the locale.
VIEW_STRUCT* pxViewLoad(const char* path);
// The same from the bytes of a view file held in memory.
VIEW_STRUCT* pxViewLoadData(const unsigned char* buffer, int size);

// 0, or -1 / -2 for a bad handle, -3 when the view already runs.
int pxViewStart(VIEW_STRUCT* view);
int pxViewStartAnim(VIEW_STRUCT* view);
// 0, or -1 / -2, -3 when the view is stopped. Stops either kind of run.
int pxViewStop(VIEW_STRUCT* view);
// 0, or -1 / -2, -3 unless the view runs with its data thread. Returns once
// the thread has ended; only then are the drivers closed.
int pxViewStopAnim(VIEW_STRUCT* view);
// Stops a running view, then frees it with everything it owns. 0, -1, -2.
int pxViewFree(VIEW_STRUCT* view);

// Advances a running view's clock by `step` seconds and samples its graphs
// (no data exchange). 0, -1, -2, -3 when stopped.
int pxViewPutData(VIEW_STRUCT* view, double step);
// Sets the clock and resets the graphs to `time`. 0, -1, -2.
int pxViewSetTime(VIEW_STRUCT* view, float time);
// Resets the graphs to `time` only. 0, -1, -2.
int pxViewResetGraph(VIEW_STRUCT* view, float time);
// 0, -1, -2, -3 when stopped; the next start clears it.
int pxViewSetHaltMode(VIEW_STRUCT* view, int halt);

// Setters of the fields of the same name; any state, used by the next draw.
// 0, -1, -2.
int pxViewSetColorFactor(VIEW_STRUCT* view, float r, float g, float b, float a);
int pxViewSetScissorType(VIEW_STRUCT* view, int type);
int pxViewSetUseDepthBuffer(VIEW_STRUCT* view, int flag);
int pxViewSetUseLineScaling(VIEW_STRUCT* view, int flag);
// The same for backgroundMode; a bad handle is ignored.
void pxSetBackgroundMode(VIEW_STRUCT* view, int mode);

// The header's width or height truncated toward zero; -1, -2.
int pxViewWidth(VIEW_STRUCT* view);
int pxViewHeight(VIEW_STRUCT* view);
// The centre of the view rectangle truncated toward zero; -1, -2.
int pxViewPosX(VIEW_STRUCT* view);
int pxViewPosY(VIEW_STRUCT* view);

// Sets the process's numeric locale (LC_NUMERIC) to "C", as every load and
// every Plexa2D::PlexaView construction does.
void pxiUseCNumericLocale(void);
// Sets the font library up as a load does (message level 1; on the first
// call of the process the library started, the font directories added and
// catalogued): for programs that read view files with the file readers
// alone, which make the fonts of texts and graphs.
void pxiSetUpFonts(void);

// The runtime's own steps of a load, for the file readers and the tests that
// build a definition in memory:
// a new stopped handle (fonts set up on the first one of the process), NULL
// when memory runs out;
VIEW_STRUCT* pxiViewCreate(void);
// after the reader filled elements, dataSources and header: drivers found
// and bound, written variables marked. Returns 0.
int pxiViewBind(VIEW_STRUCT* view);

// Handle checks shared by every function: 0, -1 for NULL, -2 for a wrong
// magic number; the running form adds -3 for a stopped view.
int pxiCheckView(const VIEW_STRUCT* view);
int pxiCheckRunningView(const VIEW_STRUCT* view);

} // extern "C"

// Holds the view's lock while the view runs with its data thread, so what a
// draw, a variable call or an event does never interleaves with a data pass.
class PxViewLock
{
public:
    explicit PxViewLock(VIEW_STRUCT* view);
    ~PxViewLock();
    PxViewLock(const PxViewLock&) = delete;
    PxViewLock& operator=(const PxViewLock&) = delete;

private:
    std::mutex* m_locked = nullptr;
};
