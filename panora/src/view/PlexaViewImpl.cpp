/*
 * Implements the hosted view over one loaded definition, held in m_view and passed to the
 * runtime's pxView and pxi calls. load frees the previous definition before reading the next one.
 * startView sets m_started and a count of forced texture draws, and draw chooses which plane to
 * draw from the render mode and that count. The variable accessors convert between the host's
 * long, double or text and the variable's own type, under the view's lock. Variable access needs a
 * successful startView, while the geometry getters and setters work on whatever definition is
 * loaded.
 */
#include "view/PlexaViewImpl.h"

#include "sources/valueConvert.h"
#include "util/log.h"
#include "view/pxDraw.h"
#include "view/pxObj.h"
#include "view/pxQuery.h"

#include <cstring>

namespace Plexa2D {

namespace {

// Number types fill one unbroken span of type codes, from PX_VALUE_FLOAT to PX_VALUE_UINT64.
bool isNumber(int type)
{
    return type >= PX_VALUE_FLOAT && type <= PX_VALUE_UINT64;
}

// Reads a number variable as a 64-bit integer. Floating types go through double and
// pxiDoubleToInt64. Each narrower integer is read at its own width and widened, with its sign or
// without. Every other type code is read as int64_t. Callers pass only number types.
int64_t integerOf(const void* value, int type)
{
    switch (type) {
    case PX_VALUE_FLOAT:
    case PX_VALUE_DOUBLE:
        return pxiDoubleToInt64(pxiValueToDouble(value, type));
    case PX_VALUE_INT8:
        return pxiGet<int8_t>(value);
    case PX_VALUE_UINT8:
        return pxiGet<uint8_t>(value);
    case PX_VALUE_INT16:
        return pxiGet<int16_t>(value);
    case PX_VALUE_UINT16:
        return pxiGet<uint16_t>(value);
    case PX_VALUE_INT32:
        return pxiGet<int32_t>(value);
    case PX_VALUE_UINT32:
        return pxiGet<uint32_t>(value);
    default:
        return pxiGet<int64_t>(value);
    }
}

// Texts of 255 characters or more keep their first 254.
constexpr size_t kLongTextKeeps = 254;

} // namespace

// Owns m_view, so the destructor frees whatever definition is still loaded.
PlexaViewImpl::~PlexaViewImpl()
{
    if (m_view)
        pxViewFree(m_view);
}

void PlexaViewImpl::replaceView(VIEW_STRUCT* view)
{
    if (m_view)
        pxViewFree(m_view);
    m_view = view;
}

bool PlexaViewImpl::load(const std::string& path)
{
    // Freeing first means a failed load leaves no definition at all, not the previous one, and the
    // old definition's memory is released before the new one is read.
    replaceView(nullptr);
    replaceView(pxViewLoad(path.c_str()));
    return m_view != nullptr;
}

bool PlexaViewImpl::load(unsigned char* data, unsigned int size)
{
    replaceView(nullptr);
    // A size above INT32_MAX cannot be passed as the runtime's int length, so such a buffer loads
    // nothing and the call returns false.
    if (size <= static_cast<unsigned int>(INT32_MAX))
        replaceView(pxViewLoadData(data, static_cast<int>(size)));
    return m_view != nullptr;
}

bool PlexaViewImpl::startView(bool anim)
{
    const int result = anim ? pxViewStartAnim(m_view) : pxViewStart(m_view);
    // With the render texture, the next four draws (counts 3, 2, 1 and 0) re-render it, and only
    // then do draws reuse it. Before any start, the initial count of 1 forces two such draws.
    m_forceFrames = 3;
    // Only a successful start opens variable access through withVariable.
    m_started = result == PX_OK;
    return m_started;
}

bool PlexaViewImpl::stopView()
{
    // Stops a view with its data thread as well as one without.
    pxViewStop(m_view);
    return true;
}

bool PlexaViewImpl::draw(bool force)
{
    if (!m_view)
        return false;
    // Direct mode draws straight every time and ignores force. The texture modes re-render the
    // texture when forced or while m_forceFrames is not negative, and otherwise draw the texture
    // as it stands.
    if (m_renderMode == RENDER_DIRECT)
        pxViewDrawPlane(m_view, PX_PLANE_DIRECT);
    else if (force || m_forceFrames >= 0)
        pxViewDrawPlane(m_view, PX_PLANE_RENDER_TEXTURE);
    else
        pxViewDrawPlane(m_view, PX_PLANE_TEXTURE);
    // Only the sign matters; held above the bottom so it never wraps.
    if (m_forceFrames > INT32_MIN)
        --m_forceFrames;
    return true;
}

void PlexaViewImpl::setBackgroundMode(bool on)
{
    pxSetBackgroundMode(m_view, on ? 1 : 0);
}

void PlexaViewImpl::setUseDepthBuffer(bool on)
{
    pxViewSetUseDepthBuffer(m_view, on ? 1 : 0);
}

void PlexaViewImpl::setUseLineScaling(bool on)
{
    pxViewSetUseLineScaling(m_view, on ? 1 : 0);
}

void PlexaViewImpl::setColor(float r, float g, float b, float a)
{
    pxViewSetColorFactor(m_view, r, g, b, a);
}

void PlexaViewImpl::setScissorType(eScissorType type)
{
    pxViewSetScissorType(m_view, type);
}

void PlexaViewImpl::setZoom(float zoom)
{
    if (pxiCheckView(m_view) == PX_OK)
        m_view->zoom = zoom;
}

void PlexaViewImpl::setPosition(float x, float y)
{
    if (pxiCheckView(m_view) != PX_OK)
        return;
    // Position is stored as whole drawing units through pxiDoubleToInt32, so fractions are not
    // kept.
    m_view->posX = pxiDoubleToInt32(x);
    m_view->posY = pxiDoubleToInt32(y);
}

double PlexaViewImpl::width()
{
    return m_view ? double(pxViewWidth(m_view)) : 0.0;
}

double PlexaViewImpl::height()
{
    return m_view ? double(pxViewHeight(m_view)) : 0.0;
}

double PlexaViewImpl::xPos()
{
    return m_view ? double(pxViewPosX(m_view)) : -1.0;
}

double PlexaViewImpl::yPos()
{
    return m_view ? double(pxViewPosY(m_view)) : -1.0;
}

// Runs `work` on the variable of that name under the view's lock, when the
// view was started and holds such a variable.
template <class Work>
bool PlexaViewImpl::withVariable(const std::string& name, Work work)
{
    // Needs a valid view and a successful startView. The lock is held through both the lookup and
    // the work.
    if (pxiCheckView(m_view) != PX_OK || !m_started)
        return false;
    PxViewLock lock(m_view);
    VARIABLE_STRUCT* variable = pxiFindVariable(m_view, name.c_str());
    if (!variable)
        return false;
    // Returns true once the variable exists, even when work left it untouched because its type did
    // not fit the call.
    work(*variable);
    return true;
}

bool PlexaViewImpl::setVar(const std::string& name, long value)
{
    return withVariable(name, [value](VARIABLE_STRUCT& v) {
        // Float and double variables take the number's value. The other number types take its
        // bits, cast to uint64_t, through pxiStoreBits. Text variables are left as they are.
        if (v.type == PX_VALUE_FLOAT)
            pxiPut(v.value, static_cast<float>(value));
        else if (v.type == PX_VALUE_DOUBLE)
            pxiPut(v.value, static_cast<double>(value));
        else if (isNumber(v.type))
            pxiStoreBits(v.value, v.type, static_cast<uint64_t>(value));
    });
}

bool PlexaViewImpl::setVar(const std::string& name, double value)
{
    return withVariable(name, [value](VARIABLE_STRUCT& v) {
        if (isNumber(v.type))
            pxiStoreDouble(v.value, v.type, value);
    });
}

bool PlexaViewImpl::setVar(const std::string& name, const std::string& value)
{
    return withVariable(name, [&value](VARIABLE_STRUCT& v) {
        if (v.type == PX_VALUE_STRING) {
            // A text whose size reaches PX_VALUE_STRING_BYTES - 1 is cut to kLongTextKeeps bytes,
            // and a shorter one is copied whole. The terminator is written after either.
            const size_t length = value.size() >= PX_VALUE_STRING_BYTES - 1 ? kLongTextKeeps : value.size();
            std::memcpy(v.value, value.data(), length);
            static_cast<char*>(v.value)[length] = '\0';
        } else if (isNumber(v.type)) {
            // Number variables parse the text in base 10, and the length passed counts the
            // terminator.
            pxiTextToValue(v.value, v.type, value.c_str(), value.size() + 1, 10);
        }
    });
}

bool PlexaViewImpl::getVar(const std::string& name, long& value)
{
    return withVariable(name, [&value](VARIABLE_STRUCT& v) {
        // A non-number variable leaves value as the caller had it, while the call still returns
        // true.
        if (isNumber(v.type))
            value = static_cast<long>(integerOf(v.value, v.type));
    });
}

bool PlexaViewImpl::getVar(const std::string& name, double& value)
{
    return withVariable(name, [&value](VARIABLE_STRUCT& v) {
        if (isNumber(v.type))
            value = pxiValueToDouble(v.value, v.type);
    });
}

bool PlexaViewImpl::getVar(const std::string& name, std::string& value)
{
    return withVariable(name, [&value](VARIABLE_STRUCT& v) {
        // Only type codes up to PX_VALUE_STRING are turned into text, written into a zeroed buffer
        // of the variable text size. Any other code leaves value unchanged.
        if (v.type > PX_VALUE_STRING)
            return;
        char text[PX_VALUE_STRING_BYTES] = {0};
        pxiValueText(&v, text);
        value = text;
    });
}

std::list<std::string> PlexaViewImpl::getAllVars()
{
    std::list<std::string> names;
    int sourceCount = 0;
    // Needs no started view. Each array from the runtime is released with pxFree after its names
    // are copied, and a null array counts as empty.
    DD_DATA_TYPE_STRUCT** sources = pxDataSourceGetAll(m_view, &sourceCount);
    for (int i = 0; sources && i < sourceCount; ++i) {
        int variableCount = 0;
        VARIABLE_STRUCT** variables = pxVarGetAll(sources[i], &variableCount);
        for (int j = 0; variables && j < variableCount; ++j)
            names.emplace_back(pxVarName(variables[j]));
        pxFree(variables);
    }
    pxFree(sources);
    return names;
}

void PlexaViewImpl::setEvent(eMouseButton button, eEventType type, float x, float y)
{
    // Events reach running views only: a stopped one has no values to write.
    if (pxiCheckRunningView(m_view) != PX_OK)
        return;
    // The left button and any unknown button value both map to code 0, and a press maps to kind 0.
    const int buttonCode = button == BUTTON_CENTER ? 1 : button == BUTTON_RIGHT ? 2 : 0;
    const int kind = type == EVENT_RELEASE ? 1 : type == EVENT_MOVE ? 7 : 0;
    pxiViewPickElementRun(m_view, kind, buttonCode, x, y, 1.0f);
}

bool PlexaViewImpl::getObject(double x, double y, std::string& name)
{
    int count = 0;
    // Coordinates become whole units before picking, and the last hit is taken as the topmost.
    ELEMENT_STRUCT** hits = pxObjPickView(m_view, pxiDoubleToInt32(x), pxiDoubleToInt32(y), &count);
    if (!hits || count < 1)
        return false;
    name = pxObjName(hits[count - 1]);
    return true;
}

void PlexaViewImpl::setLogLevel(eLogLevel level)
{
    ::setLogLevel(level);
}

} // namespace Plexa2D
