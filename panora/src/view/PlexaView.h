#pragma once
// The class through which another program hosts a display definition: load
// it, run it (with or without the data thread), feed its variables by name,
// draw it in the current GL context, and send it pointer events.
//
// An object belongs to the thread that owns the GL context: load (fonts and
// textures are made in the context current then), draw and events run
// there. Variables may be set from that thread while the data thread runs.
// Constructing an object and loading a definition set the process's numeric
// locale (LC_NUMERIC) to "C".
//
//     Plexa2D::PlexaView panel;
//     panel.load("instruments.v");          // with the widget's context current
//     panel.startView(true);
//     panel.setBackgroundMode(false);
//     ... each paint: scale to panel.width() x panel.height(), panel.draw(true)
//     panel.setVar("RPM", 2350.0);
#include <list>
#include <string>

namespace Plexa2D {

enum eRenderMode { RENDER_DIRECT = 0, RENDER_TEXTURE = 1 };
enum eScissorType { SCISSOR_STENCIL = 0, SCISSOR_RECT = 1 };
// A fixed type: any int a host passes is a value of the type, and an
// unknown button is read as the left one.
enum eMouseButton : int { BUTTON_LEFT = 0, BUTTON_CENTER = 1, BUTTON_RIGHT = 2 };
enum eEventType { EVENT_PRESS = 0, EVENT_RELEASE = 1, EVENT_MOVE = 2 };
enum eLogLevel { LOG_NONE = 0, LOG_ERROR = 1, LOG_WARNING = 2, LOG_INFO = 3 };

class PlexaViewImpl;

class PlexaView
{
public:
    PlexaView();
    ~PlexaView();
    PlexaView(const PlexaView&) = delete;
    PlexaView& operator=(const PlexaView&) = delete;

    // Replaces the loaded definition; false when nothing could be loaded.
    bool load(const std::string& path);
    bool load(unsigned char* data, unsigned int size);

    // Starts the view, animated by its data thread or polled by each draw.
    bool startView(bool anim);
    bool stopView();

    // Draws the view; through the render texture (render mode 1) a forced
    // draw renders the texture again. False without a view.
    bool draw(bool force);
    void setRenderMode(eRenderMode mode);
    void setBackgroundMode(bool on);
    void setUseDepthBuffer(bool on);
    void setUseLineScaling(bool on);
    void setColor(float r, float g, float b, float a);
    void setScissorType(eScissorType type);
    void setZoom(float zoom);
    void setPosition(float x, float y);

    // Size of the view rectangle (whole drawing units); 0.0 without a view.
    double width();
    double height();
    // Centre of the view rectangle; -1.0 without a view.
    double xPos();
    double yPos();

    // A running view's variables by name, converted to and from the
    // variable's type. False without a running view or such a variable.
    bool setVar(const std::string& name, long value);
    bool setVar(const std::string& name, double value);
    bool setVar(const std::string& name, const std::string& value);
    bool getVar(const std::string& name, long& value);
    bool getVar(const std::string& name, double& value);
    bool getVar(const std::string& name, std::string& value);
    // Every variable's name, sources in order; any run state.
    std::list<std::string> getAllVars();

    // Pointer input at (x, y) in drawing units.
    void setEvent(eMouseButton button, eEventType type, float x, float y);
    // The name of the topmost element at (x, y); false when none is there.
    bool getObject(double x, double y, std::string& name);

    // The runtime's log level, for every view of the process.
    void setLogLevel(eLogLevel level);
    void setProfile(bool on);

private:
    PlexaViewImpl* m_impl;
};

} // namespace Plexa2D
