/*
 * Exercises the Shader and ShaderProgram wrappers against a live GL context: loading source from
 * files and byte buffers, creating each stage type, compile and link logs, object lifetime,
 * attribute binding, and the uniform setters with their error reports. Each test builds its own
 * wrappers and checks what actually reached GL through queries such as glGetShaderSource and
 * glGetProgramiv, not only through the wrappers' return values. The ShaderTest fixture needs a
 * valid context, and resets the handler before every test. Wrapper output is captured with
 * stdoutOf, so the expected strings must match the printed text exactly.
 */
#include "gl_program_fixture.h"

#include "OpenGL/Shader.h"
#include "OpenGL/ShaderProgram.h"

#include "SpecialFiles.h"

#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>

using ZOLT::OpenGL::Shader;
using ZOLT::OpenGL::ShaderProgram;
using zolttest::freshHandler;
using zolttest::stdoutOf;

namespace {

// A minimal valid vertex stage, used as a known baseline: tests load it first and then check that
// a refused load leaves it in GL unchanged.
const char kVertexSource[] = "#version 330 core\nin vec4 vertex;\nvoid main() { gl_Position = vertex; }\n";
// Both uniforms feed the output expression, so the linker keeps color and flag active for the
// setter tests.
const char kFragmentSource[] =
    "#version 330 core\nuniform vec4 color;\nuniform int flag;\nlayout(location = 0) out vec4 o;\n"
    "void main() { o = flag == 1 ? color : vec4(0.0); }\n";

// GL_SHADER_SOURCE_LENGTH includes the terminating null, so a buffer of that length holds the text
// and its terminator, and the string stops at that null; a shader with no source yet reports 0 and
// yields an empty string.
std::string sourceOf(const Shader& shader)
{
    GLint length = 0;
    glGetShaderiv(shader.handle(), GL_SHADER_SOURCE_LENGTH, &length);
    if (length <= 0)
        return {};
    std::vector<char> text(size_t(length), '\0');
    glGetShaderSource(shader.handle(), length, nullptr, text.data());
    return std::string(text.data());
}

// Passes strlen as the length, so the terminating null is never handed to loadSource.
bool loadText(Shader& shader, const char* text)
{
    return shader.loadSource(reinterpret_cast<const unsigned char*>(text), unsigned(std::strlen(text)));
}

class ShaderTest : public testing::Test {
protected:
    // The ASSERT ends the test early when no context could be made; freshHandler runs inside
    // stdoutOf so whatever it prints is swallowed, not mistaken for wrapper output.
    void SetUp() override
    {
        ASSERT_TRUE(gl.valid());
        stdoutOf([] { freshHandler(); });
    }
    // Constructed before SetUp runs and destroyed after the test body, so every GL call in a test
    // has a current context.
    testgl::Context gl;
};

} // namespace

// A file reaches GL line by line, each line with its "\n", the last one too;
// a '\r' stays part of its line.
TEST_F(ShaderTest, LoadSourceFromAFileHandsItsLinesToGl)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each case pairs the file's bytes with the text GL should hold: "a\nb" gains a final "\n",
    // "\n\n" keeps its two empty lines, and "" stays empty.
    struct Case {
        const char* file;
        const char* expected;
    } cases[] = {
        {"a\nb\n", "a\nb\n"},
        {"a\nb", "a\nb\n"},
        {"a\r\nb", "a\r\nb\n"},
        {"\n\n", "\n\n"},
        {"", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Every case writes its own numbered file (0 to 4), so no case can read bytes left by an
        // earlier one.
        const std::string path = dir.filePath(QString::number(n++)).toStdString();
        // Binary mode writes "\r\n" byte for byte on every platform.
        std::ofstream(path, std::ios::binary) << c.file;
        Shader shader(Shader::Vertex);
        EXPECT_TRUE(shader.loadSource(path)) << path;
        EXPECT_EQ(sourceOf(shader), c.expected) << '"' << c.file << '"';
    }

    Shader shader(Shader::Vertex);
    ASSERT_TRUE(loadText(shader, kVertexSource));
    EXPECT_FALSE(shader.loadSource(dir.filePath("missing").toStdString()));
    EXPECT_EQ(sourceOf(shader), kVertexSource) << "a missing file must not reach GL";
}

// Only a regular file of at most a megabyte reaches GL; a FIFO without a
// writer is refused at once rather than waited for.
TEST_F(ShaderTest, LoadSourceTakesOnlyRegularFilesOfBoundedSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string fifo = dir.filePath("fifo.vert").toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string line = "// comment\n";
    const std::string megabyte = dir.filePath("megabyte.vert").toStdString();
    // Exactly 1048576 bytes: 1048565 spaces followed by the 11-byte line.
    std::ofstream(megabyte, std::ios::binary) << std::string((1 << 20) - line.size(), ' ') << line;
    const std::string larger = dir.filePath("larger.vert").toStdString();
    // 1048576 spaces plus the 11-byte line, so 11 bytes over the limit.
    std::ofstream(larger, std::ios::binary) << std::string(1 << 20, ' ') << line;

    Shader shader(Shader::Vertex);
    ASSERT_TRUE(loadText(shader, kVertexSource));
    // Starts true, so the EXPECT_FALSE below passes only if loadSource itself returned false.
    bool loaded = true;
    EXPECT_TRUE(testfs::returnsWithoutWriter(fifo, [&] { loaded = shader.loadSource(fifo); }));
    EXPECT_FALSE(loaded);
    // A directory path is refused as well, since it is not a regular file.
    EXPECT_FALSE(shader.loadSource(dir.path().toStdString())) << "a folder";
    std::string printed = stdoutOf([&] { loaded = shader.loadSource(larger); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(printed, "Shader::loadSource <" + larger + "> is larger than 1048576 bytes\n");
    EXPECT_EQ(sourceOf(shader), kVertexSource) << "nothing refused may reach GL";

    printed = stdoutOf([&] { loaded = shader.loadSource(megabyte); });
    EXPECT_TRUE(loaded);
    EXPECT_EQ(printed, "");
    // The megabyte file already ends in "\n", so no newline is appended and GL holds exactly 1 <<
    // 20 characters.
    EXPECT_EQ(sourceOf(shader).size(), std::size_t(1) << 20);
}

TEST_F(ShaderTest, LoadSourceFromBytesTakesExactlyTheGivenLength)
{
    // "void main() {}" is 14 characters, so a length of 14 drops "TRAILING" and shows that
    // loadSource does not read up to the null.
    const char bytes[] = "void main() {}TRAILING";
    Shader shader(Shader::Fragment);
    EXPECT_TRUE(shader.loadSource(reinterpret_cast<const unsigned char*>(bytes), 14));
    EXPECT_EQ(sourceOf(shader), "void main() {}");
}

TEST_F(ShaderTest, EachTypeMakesItsStageAndAnUnknownTypeNone)
{
    struct Case {
        Shader::TShaderType type;
        GLint glType;
    } cases[] = {{Shader::Vertex, GL_VERTEX_SHADER},
                 {Shader::Fragment, GL_FRAGMENT_SHADER},
                 {Shader::Geometry, GL_GEOMETRY_SHADER}};
    for (const Case& c : cases) {
        Shader shader(c.type);
        ASSERT_NE(shader.handle(), 0u);
        GLint type = 0;
        glGetShaderiv(shader.handle(), GL_SHADER_TYPE, &type);
        EXPECT_EQ(type, c.glType);
    }
    // 3 is none of the three listed types: it yields handle 0, compile returns false, and no GL
    // error is left pending afterwards.
    Shader unknown(static_cast<Shader::TShaderType>(3));
    EXPECT_EQ(unknown.handle(), 0u);
    EXPECT_FALSE(unknown.compile());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Compile and link failures print GL's info log and return false; success
// prints nothing.
TEST_F(ShaderTest, FailuresPrintTheInfoLog)
{
    Shader good(Shader::Vertex);
    loadText(good, kVertexSource);
    bool compiled = false;
    EXPECT_EQ(stdoutOf([&] { compiled = good.compile(); }), "");
    EXPECT_TRUE(compiled);

    Shader bad(Shader::Fragment);
    // The compile log must name the undeclared identifier.
    loadText(bad, "#version 330 core\nvoid main() { undeclared = 1; }\n");
    const std::string compileLog = stdoutOf([&] { compiled = bad.compile(); });
    EXPECT_FALSE(compiled);
    EXPECT_NE(compileLog.find("undeclared"), std::string::npos) << compileLog;

    // A fragment stage without main() compiles but does not link.
    Shader noMain(Shader::Fragment);
    loadText(noMain, "#version 330 core\nvoid helper() {}\n");
    ASSERT_TRUE(noMain.compile());
    // Linking a vertex stage with a fragment stage that has no main() fails, and the link log
    // printed by link() mentions main.
    ShaderProgram program;
    program.attachShader(good);
    program.attachShader(noMain);
    bool linked = true;
    const std::string linkLog = stdoutOf([&] { linked = program.link(); });
    EXPECT_FALSE(linked);
    EXPECT_NE(linkLog.find("main"), std::string::npos) << linkLog;
}

// Wrappers never delete their GL objects: a copy names the same program, and
// both program and shader outlive their wrappers.
TEST_F(ShaderTest, GlObjectsOutliveTheirWrappersAndCopiesShareThem)
{
    GLuint shaderName = 0;
    GLuint programName = 0;
    ShaderProgram copy;
    {
        // The inner scope destroys the Shader and the original ShaderProgram; only the copy made
        // by assignment survives.
        Shader shader(Shader::Vertex);
        shaderName = shader.handle();
        ShaderProgram program;
        programName = program.handle();
        program.attachShader(shader);
        copy = program;
    }
    EXPECT_EQ(copy.handle(), programName);
    EXPECT_TRUE(glIsShader(shaderName));
    EXPECT_TRUE(glIsProgram(programName));
    GLint attached = 0;
    glGetProgramiv(programName, GL_ATTACHED_SHADERS, &attached);
    // The shader is still attached after its wrapper is gone.
    EXPECT_EQ(attached, 1);
}

TEST_F(ShaderTest, BoundLocationsTakeEffectAtLinkAndUseFalseUnbindsAnyProgram)
{
    Shader vertex(Shader::Vertex), fragment(Shader::Fragment);
    loadText(vertex, kVertexSource);
    loadText(fragment, kFragmentSource);
    ASSERT_TRUE(vertex.compile());
    ASSERT_TRUE(fragment.compile());
    ShaderProgram program;
    EXPECT_TRUE(program.attachShader(vertex));
    EXPECT_TRUE(program.attachShader(fragment));
    program.bindLocation(7, "vertex");
    // Before link, the bound location has not been applied, so GL reports -1.
    EXPECT_EQ(glGetAttribLocation(program.handle(), "vertex"), -1) << "not linked yet";
    ASSERT_TRUE(program.link());
    EXPECT_EQ(glGetAttribLocation(program.handle(), "vertex"), 7);

    // Detaching after link leaves one attached shader; the program linked earlier stays usable for
    // use() and the setters below.
    EXPECT_TRUE(program.detachShader(fragment));
    GLint attached = 0;
    glGetProgramiv(program.handle(), GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 1);

    EXPECT_TRUE(program.use(true));
    program.setFloatVar("color", 0.5f, 0.25f, 1.0f, 0.75f);
    program.setIntVar("flag", 1);
    std::vector<float> colour(4);
    glGetUniformfv(program.handle(), glGetUniformLocation(program.handle(), "color"), colour.data());
    EXPECT_EQ(colour, (std::vector<float>{0.5f, 0.25f, 1.0f, 0.75f}));

    ShaderProgram other;
    // A wrapper that was never linked or used can still clear GL's current program, which was
    // program until this call.
    EXPECT_TRUE(other.use(false));
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

// A setter on a program that is not linked leaves GL an invalid operation,
// which the setter reports with its own step and signature.
TEST_F(ShaderTest, SetterOnAnUnlinkedProgramReportsItsStep)
{
    ShaderProgram program;
    // Setters are called before any link; every case should leave GL_INVALID_OPERATION, whose code
    // is 1282.
    int pattern[32] = {};
    struct Case {
        std::function<void()> call;
        const char* expected;
    } cases[] = {
        {[&] { program.setFloatVar("u", 1); },
         "Error <glUniform1f> <void ZOLT::OpenGL::ShaderProgram::setFloatVar(std::string, float)> 1282\n"},
        {[&] { program.setFloatVar("u", 1, 2); },
         "Error <glUniform2f> <void ZOLT::OpenGL::ShaderProgram::setFloatVar(std::string, float, float)> 1282\n"},
        {[&] { program.setFloatVar("u", 1, 2, 3); },
         "Error <glUniform3f> <void ZOLT::OpenGL::ShaderProgram::setFloatVar(std::string, float, float, float)> "
         "1282\n"},
        {[&] { program.setFloatVar("u", 1, 2, 3, 4); },
         "Error <glUniform4f> <void ZOLT::OpenGL::ShaderProgram::setFloatVar(std::string, float, float, float, "
         "float)> 1282\n"},
        {[&] { program.setIntVar("u", 1); },
         "Error <glUniform1i> <void ZOLT::OpenGL::ShaderProgram::setIntVar(std::string, int)> 1282\n"},
        {[&] { program.setStippleVar("u", pattern); },
         "Error <glUniform1iv> <void ZOLT::OpenGL::ShaderProgram::setStippleVar(std::string, int*)> 1282\n"},
    };
    // Each message names the GL call, the setter's full signature and the error code, so any
    // change to a setter's parameters changes the expected text.
    for (const Case& c : cases)
        EXPECT_EQ(stdoutOf(c.call), c.expected);
}
