#include "PeerProcess.h"

#include "TestPaths.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace nettest {

namespace {

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

PeerProcess::PeerProcess(const std::vector<std::string>& argv)
{
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    m_pid = fork();
    if (m_pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    m_in = in[1];
    m_out = out[0];
}

PeerProcess::~PeerProcess()
{
    if (m_in >= 0)
        close(m_in);
    if (m_out >= 0)
        close(m_out);
    if (m_pid > 0 && m_status < 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

bool PeerProcess::readLine(std::string& line, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::string::size_type newline = m_pending.find('\n');
        if (newline != std::string::npos) {
            line = m_pending.substr(0, newline);
            m_pending.erase(0, newline + 1);
            return true;
        }
        if (m_eof || m_out < 0)
            return false;
        pollfd p{m_out, POLLIN, 0};
        const int ready = poll(&p, 1, msLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = read(m_out, buffer, sizeof(buffer));
        if (n > 0)
            m_pending.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            m_eof = true;
    }
}

bool PeerProcess::writeLine(const std::string& line)
{
    const std::string text = line + "\n";
    return m_in >= 0 && write(m_in, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string PeerProcess::readAll(int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string all, line;
    while (readLine(line, msLeft(deadline)))
        all += line + "\n";
    all += m_pending;
    m_pending.clear();
    return all;
}

int PeerProcess::wait(int timeoutMs)
{
    if (m_status >= 0 || m_pid <= 0)
        return m_status;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_status;
        }
        if (r < 0 || msLeft(deadline) == 0)
            return -1;
        // No event to wait on for a child's end without a signal handler:
        // look again shortly, bounded by the deadline.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string peerScript(const std::string& name)
{
    return testpaths::sourceDir() + "/Common/tests/network/peers/" + name;
}

const char* python()
{
    return "/usr/bin/python3";
}

std::string runCommand(const std::vector<std::string>& argv, int* status)
{
    PeerProcess process(argv);
    const std::string out = process.readAll();
    const int code = process.wait();
    if (status != nullptr)
        *status = code;
    return out;
}

} // namespace nettest
