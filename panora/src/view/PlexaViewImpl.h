#pragma once
// The state and logic behind Plexa2D::PlexaView, one method per method of
// the class.
#include "view/PlexaView.h"

#include <stdint.h>

struct VIEW_STRUCT;
struct VARIABLE_STRUCT;

namespace Plexa2D {

class PlexaViewImpl
{
public:
    PlexaViewImpl() = default;
    ~PlexaViewImpl();
    PlexaViewImpl(const PlexaViewImpl&) = delete;
    PlexaViewImpl& operator=(const PlexaViewImpl&) = delete;

    bool load(const std::string& path);
    bool load(unsigned char* data, unsigned int size);
    bool startView(bool anim);
    bool stopView();
    bool draw(bool force);
    void setRenderMode(eRenderMode mode) { m_renderMode = mode; }
    void setBackgroundMode(bool on);
    void setUseDepthBuffer(bool on);
    void setUseLineScaling(bool on);
    void setColor(float r, float g, float b, float a);
    void setScissorType(eScissorType type);
    void setZoom(float zoom);
    void setPosition(float x, float y);
    double width();
    double height();
    double xPos();
    double yPos();
    bool setVar(const std::string& name, long value);
    bool setVar(const std::string& name, double value);
    bool setVar(const std::string& name, const std::string& value);
    bool getVar(const std::string& name, long& value);
    bool getVar(const std::string& name, double& value);
    bool getVar(const std::string& name, std::string& value);
    std::list<std::string> getAllVars();
    void setEvent(eMouseButton button, eEventType type, float x, float y);
    bool getObject(double x, double y, std::string& name);
    void setLogLevel(eLogLevel level);
    void setProfile(bool on) { m_profile = on; }

    // Takes a definition built in memory (owned from then on) in place of
    // a loaded one, as load does with one read from a file.
    void useView(VIEW_STRUCT* view) { replaceView(view); }
    VIEW_STRUCT* view() const { return m_view; }
    int forceFrames() const { return m_forceFrames; }

private:
    template <class Work>
    bool withVariable(const std::string& name, Work work);
    void replaceView(VIEW_STRUCT* view);

    VIEW_STRUCT* m_view = nullptr;
    bool m_started = false;
    eRenderMode m_renderMode = RENDER_DIRECT;
    int32_t m_forceFrames = 1;
    bool m_profile = false;
};

} // namespace Plexa2D
