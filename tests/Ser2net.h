// A real ser2net (the Debian package) in front of a simulated line, on
// loopback, with a YAML file of its own: the serial device server of a
// cabinet, for tests and benchmarks.
#pragma once

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

// A TCP port of 127.0.0.1 that nothing listens on now (the system picks it).
inline int FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// Whether something accepts connections at 127.0.0.1:port.
inline bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

class Ser2net {
public:
    enum class Mode { Rfc2217, Raw };

    ~Ser2net() { Stop(); }

    // Writes the YAML file and starts ser2net (chardelay off, as the README
    // advises for sensor lines: ser2net would otherwise hold each reply back
    // a few milliseconds to gather more bytes); returns once it accepts
    // connections (false with why when it does not within 10 s).
    // lineSpeed is the connector's, e.g. "1200n81".
    bool Start(Mode mode, const std::string& device, const std::string& lineSpeed, std::string* why)
    {
        char dirTemplate[] = "/tmp/velt-ser2net-XXXXXX";
        if (!mkdtemp(dirTemplate)) {
            *why = "mkdtemp failed";
            return false;
        }
        dir_ = dirTemplate;
        port_ = FreeLoopbackPort();
        const std::string accepter = mode == Mode::Rfc2217 ? "telnet(rfc2217),tcp" : "tcp";
        std::ofstream(dir_ + "/ser2net.yaml")
            << "connection: &line\n"
            << "  accepter: " << accepter << ",127.0.0.1," << port_ << "\n"
            << "  connector: serialdev," << device << "," << lineSpeed << ",local\n"
            << "  options:\n    chardelay: false\n";
        const std::string config = dir_ + "/ser2net.yaml";
        const std::string pidFile = dir_ + "/ser2net.pid";
        const std::string log = dir_ + "/ser2net.log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const char* argv[] = {"ser2net", "-n", "-d", "-c", config.c_str(), "-P", pidFile.c_str(), nullptr};
        const int rc = posix_spawnp(&pid_, "ser2net", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid_ = -1;
            *why = "cannot start ser2net (is the package installed?)";
            return false;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Accepts(port_)) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                *why = "ser2net ended at once; see " + log;
                return false;
            }
            if (std::chrono::steady_clock::now() > until) {
                *why = "ser2net does not listen at 127.0.0.1:" + std::to_string(port_);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));   // poll the listening socket
        }
        return true;
    }

    // Stops the server (and with it every connection) and waits for its end.
    void Stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        if (!dir_.empty()) {
            std::remove((dir_ + "/ser2net.yaml").c_str());
            std::remove((dir_ + "/ser2net.pid").c_str());
            std::remove((dir_ + "/ser2net.log").c_str());
            ::rmdir(dir_.c_str());
            dir_.clear();
        }
    }

    int Port() const { return port_; }
    std::string Url(Mode mode) const
    {
        return (mode == Mode::Rfc2217 ? "rfc2217://127.0.0.1:" : "tcp://127.0.0.1:") + std::to_string(port_);
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string dir_;
};
