// The title tests run inside one VeltApplication on the X platform, on an X
// server of their own: a title bar shows the name the X server holds for the
// window, which only a real X platform sets.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Application.h"
#include "platform/Skin.h"

namespace {

// Starts Xvfb on a free display and returns its number, or -1.
int StartXServer(pid_t* server)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    *server = ::fork();
    if (*server == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    return number.empty() ? -1 : std::atoi(number.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    pid_t server = -1;
    const int display = StartXServer(&server);
    if (display < 0) {
        std::fprintf(stderr, "no X server: Xvfb could not be started\n");
        return 1;
    }
    setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 1;
    {
        VeltApplication app(argc, argv);
        QApplication::setApplicationName("veltconfig");
        SetApplicationTitle("Config Veltrana series");
        ApplySkin(app);
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    return result;
}
