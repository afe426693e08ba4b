// Another program that holds a serial device: a child process that opens the
// device (and, like our channel, locks it and sets exclusive use), then
// becomes `sleep` with the device still open. Ended when the object goes.
#pragma once

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

class HeldPort {
public:
    enum Kind { OpenOnly, Locked };

    HeldPort(const std::string& device, Kind kind)
    {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ < 0)
            throw std::runtime_error("fork");
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec.
            ::close(ready[0]);
            const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (fd < 0 || (kind == Locked && (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0))) {
                (void)!::write(ready[1], "x", 1);
                _exit(1);
            }
            execlp("sleep", "sleep", "300", static_cast<char*>(nullptr));
            (void)!::write(ready[1], "x", 1);
            _exit(1);
        }
        ::close(ready[1]);
        // The pipe closes at the exec: the device is held from then on.
        char c = 0;
        const ssize_t n = ::read(ready[0], &c, 1);
        ::close(ready[0]);
        if (n != 0) {
            End();
            throw std::runtime_error("the holder could not open " + device);
        }
    }
    ~HeldPort() { End(); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

    int Pid() const { return pid_; }

private:
    void End()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    int pid_ = -1;
};
