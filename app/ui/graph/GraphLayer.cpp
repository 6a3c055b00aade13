#include "GraphLayer.h"

#include <QOpenGLFramebufferObject>

GraphLayer::GraphLayer() = default;

GraphLayer::~GraphLayer() = default;

bool GraphLayer::prepare(int width, int height)
{
    const QSize size(width, height);
    if (m_target && m_target->size() == size)
        return true;
    release();
    if (width <= 0 || height <= 0)
        return false;
    // Depth and stencil as in the widget's own frame buffer: the painter
    // that writes texts into the layer uses the stencil, and without them
    // the software renderer drew the layer several times slower.
    m_target = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::CombinedDepthStencil,
                                                          GL_TEXTURE_2D, GL_RGBA8);
    const bool valid = m_target->isValid();
    QOpenGLFramebufferObject::bindDefault();
    if (!valid)
        m_target.reset();
    return valid;
}

void GraphLayer::bind()
{
    m_target->bind();
}

void GraphLayer::copyToDefault()
{
    const QRect whole(QPoint(0, 0), m_target->size());
    QOpenGLFramebufferObject::blitFramebuffer(nullptr, whole, m_target.get(), whole, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    QOpenGLFramebufferObject::bindDefault();
}

void GraphLayer::release()
{
    m_target.reset();
}
