#pragma once
// An offscreen colour target of a widget's size in device pixels: what a
// paint draws into it once can be copied into the widget's frame buffer by
// later paints for the price of a copy. Made, used and deleted in one GL
// context, current at each call. It is bound through the toolkit, so that a
// painter opened while it is bound paints into it.

#include <memory>

class QOpenGLFramebufferObject;

class GraphLayer {
public:
    GraphLayer();
    ~GraphLayer();
    GraphLayer(const GraphLayer&) = delete;
    GraphLayer& operator=(const GraphLayer&) = delete;

    // Makes (or remakes, at another size) the target; false when the
    // context cannot give one. A remade target holds nothing yet.
    bool prepare(int width, int height);
    // Draws go into the target from now on.
    void bind();
    // Copies the whole target into the context's default frame buffer (a GL
    // widget's own while it paints) and binds that for drawing.
    void copyToDefault();
    // Deletes the GL objects; the next prepare makes new ones.
    void release();

    bool made() const { return m_target != nullptr; }

private:
    std::unique_ptr<QOpenGLFramebufferObject> m_target;
};
