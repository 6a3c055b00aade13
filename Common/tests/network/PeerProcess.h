#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace nettest {

// A child process (a Python peer, curl, ip) with its standard input and
// output on pipes; standard error stays the test's. Every wait is bounded.
// The destructor ends a child still running and reaps it.
class PeerProcess
{
public:
    explicit PeerProcess(const std::vector<std::string>& argv);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool started() const { return m_pid > 0; }

    // The next line of output without its newline; false at the end of the
    // output or when none came within timeoutMs.
    bool readLine(std::string& line, int timeoutMs = kGenerousMs);
    bool writeLine(const std::string& line);
    // Everything up to the end of the output.
    std::string readAll(int timeoutMs = kGenerousMs);
    // The exit status, -1 when the child did not end within timeoutMs.
    int wait(int timeoutMs = kGenerousMs);

    // Long enough for a loaded machine; a passing test never waits it out.
    static constexpr int kGenerousMs = 60000;

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_pending;
    bool m_eof = false;
    int m_status = -1;
};

// The peer scripts beside these tests, run by the system's Python.
std::string peerScript(const std::string& name);
const char* python();

// Runs a command to its end: its output, and its exit status in *status.
std::string runCommand(const std::vector<std::string>& argv, int* status = nullptr);

} // namespace nettest
