#pragma once
// What the instrument page asks of the display runtime's view object: load
// and start a definition, size and draw it, and set its variables by name.
// The page holds the runtime's view through this, so that its logic can be
// driven without a GL context or a definition file.

#include <string>

namespace QARN {

class PanelView {
public:
    virtual ~PanelView() = default;

    // False when the file could not be loaded; the other calls then do
    // nothing and the size reads 0.
    virtual bool load(const std::string& path) = 0;
    // Runs the loaded definition; animated: with its data thread.
    virtual bool startView(bool animated) = 0;
    // Stops a running definition (its data thread ends, its variables go
    // until it is started again).
    virtual bool stopView() = 0;
    // Whether the definition fills its own background rectangle.
    virtual void setBackgroundMode(bool on) = 0;
    // The definition's size in drawing units.
    virtual double width() = 0;
    virtual double height() = 0;
    // False when the definition has no variable of that name or is not
    // running; nothing is stored then.
    virtual bool setVar(const std::string& name, long value) = 0;
    virtual bool setVar(const std::string& name, double value) = 0;
    // Draws into the current GL context under its current matrices.
    virtual bool draw(bool force) = 0;
};

} // namespace QARN
