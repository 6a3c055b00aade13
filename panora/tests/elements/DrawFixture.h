#pragma once
// Pixel tests of the element types' draw functions: an offscreen context of
// one view unit per pixel, the GL state a view's draw path sets up (colour
// factor 1, line scale 1, source-alpha blending, both faces filled), and a
// draw through the type table as the render traversal makes it.
#include "GlTestContext.h"
#include "elements/elementType.h"
#include "view/glLayer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace drawtest {

// Only the colour channels: blending writes the framebuffer's alpha too.
inline bool rgbNear(const testgl::Rgba& p, int r, int g, int b, int tolerance)
{
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::string str(const testgl::Rgba& p)
{
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// Bounds of the pixels whose colour channels add up to more than
// `threshold` (the faint edge of smoothed ink left out).
inline testgl::Box inkBox(testgl::Context& gl, int threshold = 120)
{
    const std::vector<uint8_t> pixels = gl.readPixels();
    testgl::Box box{gl.width(), gl.height(), 0, 0};
    for (int y = 0; y < gl.height(); ++y) {
        for (int x = 0; x < gl.width(); ++x) {
            const uint8_t* p = &pixels[(size_t(y) * size_t(gl.width()) + size_t(x)) * 4];
            if (p[0] + p[1] + p[2] > threshold) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
        }
    }
    return box.empty() ? testgl::Box{} : box;
}

class DrawTest : public ::testing::Test {
protected:
    explicit DrawTest(int width = 128, int height = 128) : gl(width, height) {}

    void SetUp() override
    {
        ASSERT_TRUE(gl.valid());
        clear(0.0f, 0.0f, 0.0f);
    }

    // The view's set-up and a cleared framebuffer.
    void clear(float r, float g, float b)
    {
        gl.usePixelProjection();
        pkSetColorFactor(1.0f, 1.0f, 1.0f, 1.0f);
        pkSetLineScale(1.0f);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_BLEND);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Draws the element in its own frame, as the render traversal does
    // (a line without actions gets its position as offset instead); `zoom`
    // scales the view about the origin.
    void draw(ELEMENT_STRUCT* element, float zoom = 1.0f)
    {
        const PX_ELEMENT_TYPE* type = elementType(element->type);
        ASSERT_NE(type, nullptr);
        ASSERT_NE(type->draw, nullptr);
        glPushMatrix();
        glScalef(zoom, zoom, 1.0f);
        if (element->type == ELEMENT_LINE && !element->actions) {
            type->draw(element, &element->attr, nullptr, element->x, element->y);
        } else {
            glTranslatef(element->x, element->y, 0.0f);
            type->draw(element, &element->attr, nullptr, 0.0f, 0.0f);
        }
        glPopMatrix();
        expectNoGlError();
    }

    void expectNoGlError()
    {
        const GLenum error = glGetError();
        EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR)) << "GL error 0x" << std::hex << error;
    }

    testgl::Context gl;
};

} // namespace drawtest
