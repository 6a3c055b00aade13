// Every method forwards to the implementation object of the same name.
#include "view/PlexaView.h"

#include "view/PlexaViewImpl.h"
#include "view/pxView.h"

namespace Plexa2D {

// The view owns its implementation from construction on; the destructor deletes it, and every
// member below dereferences it without a check.
PlexaView::PlexaView() : m_impl(new PlexaViewImpl)
{
    // Runs on each construction, before any load, draw or variable call can reach the
    // implementation.
    pxiUseCNumericLocale();
}

PlexaView::~PlexaView()
{
    // No forwarding call may run after this, as m_impl then points to freed memory.
    delete m_impl;
}

bool PlexaView::load(const std::string& path) { return m_impl->load(path); }
// The buffer overload takes a non-const pointer and an explicit byte count; the other takes a
// path.
bool PlexaView::load(unsigned char* data, unsigned int size) { return m_impl->load(data, size); }
bool PlexaView::startView(bool anim) { return m_impl->startView(anim); }
bool PlexaView::stopView() { return m_impl->stopView(); }
bool PlexaView::draw(bool force) { return m_impl->draw(force); }
void PlexaView::setRenderMode(eRenderMode mode) { m_impl->setRenderMode(mode); }
void PlexaView::setBackgroundMode(bool on) { m_impl->setBackgroundMode(on); }
void PlexaView::setUseDepthBuffer(bool on) { m_impl->setUseDepthBuffer(on); }
void PlexaView::setUseLineScaling(bool on) { m_impl->setUseLineScaling(on); }
void PlexaView::setColor(float r, float g, float b, float a) { m_impl->setColor(r, g, b, a); }
void PlexaView::setScissorType(eScissorType type) { m_impl->setScissorType(type); }
void PlexaView::setZoom(float zoom) { m_impl->setZoom(zoom); }
void PlexaView::setPosition(float x, float y) { m_impl->setPosition(x, y); }
double PlexaView::width() { return m_impl->width(); }
double PlexaView::height() { return m_impl->height(); }
double PlexaView::xPos() { return m_impl->xPos(); }
double PlexaView::yPos() { return m_impl->yPos(); }
// Overloads are chosen by argument type: 5L picks long, 2.5 or a float picks double, a string
// literal converts to std::string; a plain int such as 5 is ambiguous between long and double and
// does not compile.
bool PlexaView::setVar(const std::string& name, long value) { return m_impl->setVar(name, value); }
bool PlexaView::setVar(const std::string& name, double value) { return m_impl->setVar(name, value); }
bool PlexaView::setVar(const std::string& name, const std::string& value) { return m_impl->setVar(name, value); }
// The out-argument must be exactly a long, double or std::string lvalue; an int variable cannot
// bind to long&.
bool PlexaView::getVar(const std::string& name, long& value) { return m_impl->getVar(name, value); }
bool PlexaView::getVar(const std::string& name, double& value) { return m_impl->getVar(name, value); }
bool PlexaView::getVar(const std::string& name, std::string& value) { return m_impl->getVar(name, value); }
std::list<std::string> PlexaView::getAllVars() { return m_impl->getAllVars(); }
void PlexaView::setEvent(eMouseButton button, eEventType type, float x, float y) { m_impl->setEvent(button, type, x, y); }
bool PlexaView::getObject(double x, double y, std::string& name) { return m_impl->getObject(x, y, name); }
void PlexaView::setLogLevel(eLogLevel level) { m_impl->setLogLevel(level); }
void PlexaView::setProfile(bool on) { m_impl->setProfile(on); }

} // namespace Plexa2D
