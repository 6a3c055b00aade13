#include "gl_program_fixture.h"

#include "OpenGL/MatrixStack.h"

#include <cstdio>
#include <set>

using ZOLT::OpenGL::GlHandler;
using zolttest::freshHandler;
using zolttest::stdoutOf;

namespace {

GLint currentProgram()
{
    GLint name = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &name);
    return name;
}

std::string versionLine(const char* label, GLenum name)
{
    const std::string text = reinterpret_cast<const char*>(glGetString(name));
    int major = 0, minor = 0;
    std::sscanf(text.c_str(), "%d.%d", &major, &minor);
    return std::string(label) + " version <" + text + "> " + std::to_string(major) + "." + std::to_string(minor)
        + "\n";
}

} // namespace

// The first instance() builds everything in the current context: its only
// output is the two version lines, so no stage or link left a log.
TEST(GlHandler, FirstInstancePrintsOnlyTheTwoVersionLines)
{
    testgl::Context gl;
    ASSERT_TRUE(gl.valid());
    GlHandler* first = nullptr;
    const std::string out = stdoutOf([&] { first = freshHandler(); });
    EXPECT_EQ(out, versionLine("GL", GL_VERSION) + versionLine("GLSL", GL_SHADING_LANGUAGE_VERSION));
    EXPECT_EQ(stdoutOf([&] { EXPECT_EQ(GlHandler::instance(), first); }), "");
    EXPECT_EQ(first->activeShaderHandle(), 0u);
}

TEST(GlHandler, VersionNumbersAreMajorTimesHundredPlusMinor)
{
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"4.6.0 NVIDIA 535", 406}, {"4.60", 460},  {"3.3", 303},  {"4.5 (Compatibility Profile) Mesa 22.3.6", 405},
        {"4", 400},                {"", 0},        {"abc", 0},    {"4.x", 400},
        {"OpenGL ES 3.2", 2}, // no number at the start: major 0, minor after the first '.'
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZOLT::OpenGL::parseGlVersion(c.text), c.expected) << '"' << c.text << '"';

    testgl::Context gl;
    GlHandler* handler = nullptr;
    stdoutOf([&] { handler = freshHandler(); });
    int version = 0;
    EXPECT_EQ(stdoutOf([&] { version = handler->glVersion(); }), versionLine("GL", GL_VERSION));
    EXPECT_EQ(version, ZOLT::OpenGL::parseGlVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION))));
    EXPECT_GE(version, 303);
    EXPECT_GE(handler->glSlVersion(), 330);
}

// Ids 1 to 11 bind distinct linked programs, built in the order 1, 11, 2, 3,
// 4, 7, 5, 6, 8, 9, 10; any other id leaves the active program alone.
TEST(GlHandler, RegistersExactlyTheElevenStandardIdsInBuildOrder)
{
    testgl::Context gl;
    GlHandler* handler = freshHandler();
    std::map<unsigned int, unsigned int> handles;
    for (unsigned int id = 1; id <= 11; ++id) {
        handler->activateShader(id);
        const unsigned int handle = handler->activeShaderHandle();
        ASSERT_NE(handle, 0u) << id;
        EXPECT_EQ(currentProgram(), GLint(handle)) << id;
        GLint linked = GL_FALSE;
        glGetProgramiv(handle, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << id;
        handles[id] = handle;
    }
    std::set<unsigned int> distinct;
    for (const auto& entry : handles)
        distinct.insert(entry.second);
    EXPECT_EQ(distinct.size(), 11u);
    const unsigned int order[] = {1, 11, 2, 3, 4, 7, 5, 6, 8, 9, 10};
    for (int i = 1; i < 11; ++i)
        EXPECT_LT(handles[order[i - 1]], handles[order[i]]) << order[i - 1] << " before " << order[i];

    handler->activateShader(3);
    for (unsigned int unknown : {0u, 12u, 999999u}) {
        EXPECT_EQ(stdoutOf([&] { handler->activateShader(unknown); }), "") << unknown;
        EXPECT_EQ(handler->activeShaderHandle(), handles[3]) << unknown;
        EXPECT_EQ(currentProgram(), GLint(handles[3])) << unknown;
    }
}

// Activating the active program again, or deactivating twice, makes no GL
// call: a binding changed behind the handler's back stays as it is.
TEST(GlHandler, RedundantActivationsMakeNoGlCall)
{
    testgl::Context gl;
    GlHandler* handler = freshHandler();
    handler->activateShader(2);
    const unsigned int two = handler->activeShaderHandle();
    glUseProgram(0);
    handler->activateShader(2);
    EXPECT_EQ(currentProgram(), 0);

    handler->deactivateShader();
    EXPECT_EQ(handler->activeShaderHandle(), 0u);
    glUseProgram(two);
    handler->deactivateShader();
    EXPECT_EQ(currentProgram(), GLint(two));

    glUseProgram(0);
    handler->activateShader(2);
    EXPECT_EQ(currentProgram(), GLint(two));
    handler->deactivateShader();
    EXPECT_EQ(currentProgram(), 0);
}

// Each setter reaches the active program's uniform of that name; a name the
// program does not declare sets nothing, prints nothing and leaves no error.
TEST(GlHandler, SettersReachTheActiveProgramByName)
{
    testgl::Context gl;
    GlHandler* handler = freshHandler();
    auto uniform = [&](const char* name, int count) {
        std::vector<float> values(size_t(count), -1.0f);
        const GLuint program = handler->activeShaderHandle();
        glGetUniformfv(program, glGetUniformLocation(program, name), values.data());
        return values;
    };
    auto uniformInt = [&](const char* name) {
        GLint value = -1;
        const GLuint program = handler->activeShaderHandle();
        glGetUniformiv(program, glGetUniformLocation(program, name), &value);
        return value;
    };

    std::string out = stdoutOf([&] {
        handler->activateShader(2);
        handler->setFloatVar("color", 0.25f, 0.5f, 0.75f, 1.0f);
        EXPECT_EQ(uniform("color", 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
        handler->setFloatVar("colour", 9, 9, 9, 9);
        handler->setIntVar("stippleUse", 1);
        EXPECT_EQ(uniform("color", 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));

        handler->activateShader(4);
        handler->setFloatVar("terrainContrast", 1.5f);
        handler->setFloatVar("lightDirection", 1.0f, -2.0f, 3.0f);
        handler->setIntVar("shadingOn", 7);
        EXPECT_EQ(uniform("terrainContrast", 1), (std::vector<float>{1.5f}));
        EXPECT_EQ(uniform("lightDirection", 3), (std::vector<float>{1.0f, -2.0f, 3.0f}));
        EXPECT_EQ(uniformInt("shadingOn"), 7);

        handler->activateShader(8);
        handler->setViewPort({640.0f, 480.0f});
        handler->activateViewPort();
        EXPECT_EQ(uniform("viewPort", 2), (std::vector<float>{640.0f, 480.0f}));
        EXPECT_EQ(handler->viewPort(), (ZOLT::Math::Vector2<float>{640.0f, 480.0f}));

        handler->activateShader(11);
        int pattern[32];
        for (int i = 0; i < 32; ++i)
            pattern[i] = i * 0x01010101 ^ int(0x80000000u >> i);
        handler->setStippleVar("stipplePattern", pattern);
        for (int i = 0; i < 32; ++i) {
            const std::string element = "stipplePattern[" + std::to_string(i) + "]";
            EXPECT_EQ(uniformInt(element.c_str()), pattern[i]) << element;
        }
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// With no registered program active (before the first activation, and after
// deactivateShader) the setters, the viewport and the matrix do nothing: no
// program 0 is made, nothing is printed and no GL error is left.
TEST(GlHandler, SettersWithoutAnActiveProgramDoNothing)
{
    testgl::Context gl;
    GlHandler* handler = nullptr;
    stdoutOf([&] { handler = freshHandler(); });
    auto everySetter = [&] {
        int pattern[32] = {};
        handler->setFloatVar("color", 1);
        handler->setFloatVar("color", 1, 2);
        handler->setFloatVar("color", 1, 2, 3);
        handler->setFloatVar("color", 1, 2, 3, 4);
        handler->setIntVar("stippleUse", 1);
        handler->setStippleVar("stipplePattern", pattern);
        handler->activateViewPort();
        ZOLT::OpenGL::MatrixActivate();
        EXPECT_EQ(handler->activeShaderHandle(), 0u);
    };
    const GLuint before = glCreateProgram();
    EXPECT_EQ(stdoutOf(everySetter), "");
    handler->activateShader(2);
    handler->deactivateShader();
    EXPECT_EQ(stdoutOf(everySetter), "");
    const GLuint after = glCreateProgram();
    EXPECT_EQ(after, before + 1) << "a GL program was made in between";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    handler->activateShader(0);
    EXPECT_EQ(handler->activeShaderHandle(), 0u);
    EXPECT_EQ(currentProgram(), 0);
}

// checkError names the caller's step and function for every error pending,
// whatever made it; clearError drops them silently.
TEST(GlHandler, CheckErrorReportsPendingErrorsUnderTheCallersStep)
{
    testgl::Context gl;
    stdoutOf([] { freshHandler(); });
    glEnable(0xFFFF);
    EXPECT_EQ(stdoutOf([] { GlHandler::checkError("glDrawArrays", "void ZOLT::OpenGL::Lines::render()"); }),
              "Error <glDrawArrays> <void ZOLT::OpenGL::Lines::render()> 1280\n");
    EXPECT_EQ(stdoutOf([] { GlHandler::checkError("glDrawArrays", "x"); }), "");

    glEnable(0xFFFF);
    EXPECT_EQ(stdoutOf([] { GlHandler::clearError(); }), "");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The debug callback prints GL errors to standard error and drops every
// other kind of message.
TEST(GlHandler, DebugCallbackPrintsErrorsOnly)
{
    struct Case {
        GLenum type;
        const char* expected;
    } cases[] = {
        {GL_DEBUG_TYPE_ERROR, "GL CALLBACK: ** GL ERROR ** type = 0x824c, severity = 0x9146, message = bad enum\n"},
        {GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, ""},
        {GL_DEBUG_TYPE_PERFORMANCE, ""},
        {GL_DEBUG_TYPE_OTHER, ""},
        {GL_DEBUG_TYPE_MARKER, ""},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        MessageCallback(GL_DEBUG_SOURCE_API, c.type, 1, GL_DEBUG_SEVERITY_HIGH, 8, "bad enum", nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected) << std::hex << c.type;
    }

    // Installed by the handler: a real GL error reaches it.
    testgl::Context gl;
    stdoutOf([] { freshHandler(); });
    EXPECT_TRUE(glIsEnabled(GL_DEBUG_OUTPUT));
    testing::internal::CaptureStderr();
    glEnable(0xFFFF);
    glFinish();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("GL CALLBACK: ** GL ERROR ** type = 0x824c, severity = 0x"), std::string::npos) << err;
    GlHandler::clearError();
}

// A GLEW that cannot start (here: no context current) builds no program; the
// handler then prints why and every call does nothing, even with a context.
TEST(GlHandler, FailedStartBuildsNothingAndDrawsNothing)
{
    ASSERT_EQ(glGetString(GL_VERSION), nullptr) << "no context may be current here";
    GlHandler* handler = nullptr;
    const std::string out = stdoutOf([&] { handler = freshHandler(); });
    EXPECT_EQ(out.rfind("GlHandler::GlHandler Error: ", 0), 0u) << out;
    EXPECT_NE(out.find("GL version <> 0.0\n"), std::string::npos) << out;

    testgl::Context gl;
    ASSERT_TRUE(gl.valid());
    const std::string calls = stdoutOf([&] {
        for (unsigned int id = 1; id <= 11; ++id)
            handler->activateShader(id);
        handler->setFloatVar("color", 1, 1, 1, 1);
        handler->activateViewPort();
        ZOLT::OpenGL::MatrixActivate();
        handler->deactivateShader();
        handler->deactivateShader();
    });
    EXPECT_EQ(calls, "");
    EXPECT_EQ(handler->activeShaderHandle(), 0u);
}

// The handler asks the driver for error messages only: the others are never
// made (some drivers report each piece of a stippled line, which costs more
// than the draw), so a callback sees nothing but errors.
TEST(GlHandler, DriverIsAskedForErrorMessagesOnly)
{
    testgl::Context gl;
    stdoutOf([] { freshHandler(); });
    ASSERT_TRUE(glIsEnabled(GL_DEBUG_OUTPUT));

    static std::vector<GLenum> seen;
    seen.clear();
    glDebugMessageCallback(
        [](GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar*, const void*) { seen.push_back(type); },
        nullptr);
    const GLenum types[] = {GL_DEBUG_TYPE_ERROR,       GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, GL_DEBUG_TYPE_PERFORMANCE,
                            GL_DEBUG_TYPE_PORTABILITY, GL_DEBUG_TYPE_OTHER,                GL_DEBUG_TYPE_MARKER};
    for (GLenum type : types)
        glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, type, 7, GL_DEBUG_SEVERITY_HIGH, -1, "message");
    glFinish();
    glDebugMessageCallback(MessageCallback, nullptr);
    EXPECT_EQ(seen, std::vector<GLenum>{GL_DEBUG_TYPE_ERROR});
}
