// A bare pseudo-terminal for channel tests: the test plays the far end of the
// line on the master side, byte by byte, with no sensor logic in between.
#pragma once

#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

class PtyPair {
public:
    PtyPair()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            throw std::runtime_error("cannot create a pseudo-terminal");
        path_ = ptsname(master_);
        termios tio{};
        tcgetattr(master_, &tio);
        cfmakeraw(&tio);
        tcsetattr(master_, TCSANOW, &tio);
        // Keep the slave open so the master never sees a hang-up between
        // the channel's close and reopen.
        keeper_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~PtyPair() { Unplug(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& Path() const { return path_; }
    int Master() const { return master_; }

    void Send(const std::vector<uint8_t>& bytes) const
    {
        if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("pty write failed");
    }

    // Collects what the channel wrote until n bytes came or ms passed.
    std::vector<uint8_t> Receive(size_t n, int ms = 500) const
    {
        std::vector<uint8_t> got;
        while (got.size() < n) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, ms) <= 0)
                break;
            uint8_t buf[64];
            const ssize_t r = ::read(master_, buf, std::min(sizeof buf, n - got.size()));
            if (r <= 0)
                break;
            got.insert(got.end(), buf, buf + r);
        }
        return got;
    }

    // The line settings the channel gave the slave side.
    termios Line() const
    {
        termios tio{};
        tcgetattr(master_, &tio);
        return tio;
    }

    // The line disappears, as when an adapter is pulled out.
    void Unplug()
    {
        if (keeper_ >= 0)
            ::close(keeper_);
        if (master_ >= 0)
            ::close(master_);
        keeper_ = master_ = -1;
    }

private:
    int master_ = -1;
    int keeper_ = -1;
    std::string path_;
};
