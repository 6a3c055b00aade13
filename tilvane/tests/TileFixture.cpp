/*
 * Test helpers around tiles: they write solid or quartered PNG tiles into a z/x/y tree, run the
 * Python tile server as a child process and read its log, build the TLS certificates, and empty a
 * cache of decoded tiles. The server object learns its port from the first line the script prints.
 * It keeps every later line in m_log, which each query reads further before counting, so the
 * counts grow as the server works.
 */
#include "TileFixture.h"

#include "TestPaths.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace tilvanetest {

namespace {

std::string tilePath(const std::filesystem::path& root, const Tilvane::TileKey& key)
{
    const auto folder = root / std::to_string(key.z) / std::to_string(key.x);
    // Creates the z and x folders on the way, so a tile can be written into an empty root.
    std::filesystem::create_directories(folder);
    return (folder / (std::to_string(key.y) + ".png")).string();
}

std::string save(const QImage& image, const std::string& path)
{
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
    return path;
}

} // namespace

std::string writeTile(const std::filesystem::path& root, const Tilvane::TileKey& key, const QColor& colour)
{
    QImage image(256, 256, QImage::Format_RGBA8888);
    image.fill(colour);
    return save(image, tilePath(root, key));
}

std::string writeTile(const std::filesystem::path& root, const Tilvane::TileKey& key, const QColor (&quarters)[4])
{
    QImage image(256, 256, QImage::Format_RGBA8888);
    QPainter painter(&image);
    for (int i = 0; i < 4; ++i)
        painter.fillRect((i % 2) * 128, (i / 2) * 128, 128, 128, quarters[i]);
    painter.end();
    return save(image, tilePath(root, key));
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

QColor tileColour(const Tilvane::TileKey& key)
{
    // Each channel stays in range: x = 3 gives 40 + 150 % 200 = 190 red and x = 4 gives 40 + 0 =
    // 40, so red and green repeat every four columns or rows, and blue every six levels.
    return QColor(40 + key.x * 50 % 200, 40 + key.y * 50 % 200, 60 + key.z * 30 % 180);
}

namespace {

std::vector<std::string> serverCommand(const std::filesystem::path& root, const std::vector<std::string>& options)
{
    // -u makes Python's output unbuffered, so the PORT line and each log line arrive as soon as
    // they are printed.
    std::vector<std::string> argv{nettest::python(), "-u", testpaths::sourceDir() + "/tilvane/tests/tile_server.py",
                                  root.string()};
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}

} // namespace

TileServer::TileServer(const std::filesystem::path& root, const std::vector<std::string>& options)
    : m_process(serverCommand(root, options))
{
    if (std::find(options.begin(), options.end(), "--tls") != options.end())
        m_scheme = "https";
    std::string line;
    // Only a first line starting with "PORT " sets the port; otherwise it stays -1 and started()
    // reports false.
    if (m_process.readLine(line) && line.rfind("PORT ", 0) == 0)
        m_port = std::stoi(line.substr(5));
}

std::string TileServer::address() const
{
    return m_scheme + "://127.0.0.1:" + std::to_string(m_port) + "/";
}

void TileServer::readLog()
{
    std::string line;
    // Lines are appended until readLine returns false, so each query collects whatever the server
    // has printed by then.
    while (m_process.readLine(line, 200))
        m_log.push_back(line);
}

std::vector<std::string> TileServer::linesOf(const char* kind)
{
    readLog();
    std::vector<std::string> lines;
    for (const std::string& line : m_log)
        if (line.rfind(kind, 0) == 0)
            lines.push_back(line);
    return lines;
}

std::vector<std::string> TileServer::requests()
{
    return linesOf("GET ");
}

std::vector<std::string> TileServer::cookiesSent()
{
    return linesOf("COOKIE ");
}

int TileServer::mostAtOnce()
{
    readLog();
    int now = 0, most = 0;
    // Replays the whole log: each GET raises the open count and each DONE lowers it; for example,
    // GET, GET, DONE, GET gives 1, 2, 1, 2 and a most of 2.
    for (const std::string& line : m_log) {
        if (line.rfind("GET ", 0) == 0)
            most = std::max(most, ++now);
        else if (line.rfind("DONE ", 0) == 0)
            --now;
    }
    return most;
}

int TileServer::answered()
{
    readLog();
    return static_cast<int>(std::count_if(m_log.begin(), m_log.end(),
                                          [](const std::string& line) { return line.rfind("DONE ", 0) == 0; }));
}

bool makeCertificates(const std::filesystem::path& folder)
{
    int status = -1;
    const std::string out = nettest::runCommand(
        {"/bin/sh", testpaths::sourceDir() + "/tilvane/tests/make_certificates.sh", folder.string()}, &status);
    EXPECT_EQ(status, 0) << out;
    return status == 0;
}

std::vector<std::string> tlsOptions(const std::filesystem::path& folder, const std::string& name)
{
    return {"--tls", (folder / (name + ".pem")).string(), (folder / (name + ".key")).string()};
}

std::vector<std::pair<Tilvane::TileKey, Tilvane::TileImage>> drain(Tilvane::TileCache& cache)
{
    std::vector<std::pair<Tilvane::TileKey, Tilvane::TileImage>> taken;
    // Stops once nothing is loading, or after 3000 rounds of 10 ms of sleep, about 30 seconds plus
    // the work itself.
    for (int i = 0; i < 3000 && cache.loading() > 0; ++i) {
        Tilvane::TileKey key;
        Tilvane::TileImage image;
        // Takes every tile that is ready at this moment before sleeping again.
        while (cache.takeReady(key, image))
            taken.emplace_back(key, std::move(image));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(cache.loading(), 0) << "tiles still loading";
    return taken;
}

} // namespace tilvanetest
