// veltsim: a line of simulated Veltrana sensors behind a pseudo-terminal, driven
// by text commands on standard input and, optionally, on a Unix-domain socket.
#include "SimLine.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr const char* kUsage =
    "usage: veltsim [--link PATH] [--control PATH] [--sensor \"ADDR TYPE [KEY=VALUE...]\"]... [--demo]\n"
    "               [--sensors N] [--quiet]\n"
    "\n"
    "Simulates a line of Veltrana sensors on a pseudo-terminal. The first line on standard\n"
    "output is the device to open (e.g. /dev/pts/5); every later line answers a command.\n"
    "\n"
    "  --link PATH      also make PATH a symlink to the device (removed again at the end)\n"
    "  --control PATH   accept commands on a Unix-domain socket at PATH, one per line;\n"
    "                   veltsim then keeps running after standard input ends\n"
    "  --sensor DESC    add a sensor, DESC as for the add command, e.g. \"7 10 fw=1.4 hw=0\"\n"
    "  --demo           load the demonstration line (the default without --sensor):\n"
    "                   1 TORVAN-A100, 7 TORVAN-50 (sweeping), 12 transmitter, 17 TORVAN-B100\n"
    "  --sensors N      load a whole line of N sensors (1..32) for the line overview:\n"
    "                   addresses 1..N (0..31 for 32), every fourth a transmitter\n"
    "  --quiet          do not trace frames and replies on standard error\n"
    "  --help           this text\n"
    "\n"
    "Every sensor starts at 1200 baud. Each command's reply ends with a line that is\n"
    "\"ok\" or starts with \"error: \"; blank lines and lines starting with # are ignored.\n"
    "It ends on quit, on SIGINT or SIGTERM, and when a pipe or terminal on standard input\n"
    "ends (Ctrl-D) unless --control is given. Started in the background (cmd &), with\n"
    "standard input at /dev/null or a file, it serves the line until quit, SIGINT or SIGTERM;\n"
    "in the background of a terminal it reads commands only once brought to the foreground.\n"
    "Commands:\n";

constexpr size_t kMaxLine = 4096;

struct Options {
  std::string link, control;
  std::vector<std::string> sensors;
  bool demo = false, quiet = false, help = false;
  int lineCount = 0;  // --sensors
};

bool ParseOptions(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i], value;
    const auto eq = arg.find('=');
    const bool inlineValue = arg.rfind("--", 0) == 0 && eq != std::string::npos;
    if (inlineValue) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
    }
    bool* flag = arg == "--demo" ? &o->demo : arg == "--quiet" ? &o->quiet
               : arg == "--help" || arg == "-h" ? &o->help : nullptr;
    if (flag) {
      *flag = true;
      if (!inlineValue) continue;
      *error = arg + " takes no value";
      return false;
    }
    if (arg != "--link" && arg != "--control" && arg != "--sensor" && arg != "--sensors") {
      *error = "unknown option " + arg;
      return false;
    }
    if (!inlineValue) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    if (arg == "--link") o->link = value;
    else if (arg == "--control") o->control = value;
    else if (arg == "--sensors") {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || n < 1 || n > 32) {
        *error = "--sensors needs a number from 1 to 32";
        return false;
      }
      o->lineCount = static_cast<int>(n);
    }
    else o->sensors.push_back(value);
  }
  return true;
}

// Listening socket at path; a stale socket left there is replaced, a live one is not.
int OpenControl(const std::string& path, std::string* error) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    *error = "control path too long";
    return -1;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const auto* sa = reinterpret_cast<const sockaddr*>(&addr);

  struct stat st{};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      *error = path + " exists and is not a socket";
      return -1;
    }
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool live = probe >= 0 && ::connect(probe, sa, sizeof addr) == 0;
    if (probe >= 0) ::close(probe);
    if (live) {
      *error = path + " is in use by another simulator";
      return -1;
    }
    ::unlink(path.c_str());
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::bind(fd, sa, sizeof addr) != 0 || ::listen(fd, 8) != 0) {
    *error = "control socket " + path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return fd;
}

bool IsQuit(const std::string& command) {
  std::string word;
  for (char c : command) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!word.empty()) break;
      continue;
    }
    word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return word == "quit";
}

// Runs every complete line in pending through the simulator and sends each reply;
// false once a quit came.
bool Serve(veltsim::SimLine& line, std::string& pending, const std::function<void(const std::string&)>& send) {
  for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
    std::string command = pending.substr(0, nl);
    pending.erase(0, nl + 1);
    const auto first = command.find_first_not_of(" \t\r");
    if (first == std::string::npos || command[first] == '#') continue;
    send(line.Command(command) + "\n");
    if (IsQuit(command)) return false;
  }
  if (pending.size() > kMaxLine) {
    pending.clear();
    send("error: line too long\n");
  }
  return true;
}

struct Peer {
  int fd;
  std::string pending;
};

// What standard input is, which decides when it is read and what its end means.
enum class Input {
  None,      // closed
  Pipe,      // a pipe or socket of commands: its end ends veltsim (unless --control)
  Terminal,  // read while veltsim is in the terminal's foreground; Ctrl-D ends it
  File,      // /dev/null, a file or another device: read to its end, then the line is served on
};

Input KindOfStdin() {
  struct stat st{};
  if (::fstat(0, &st) != 0) return Input::None;
  if (::isatty(0)) return Input::Terminal;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return Input::Pipe;
  return Input::File;
}

// A terminal may be read only by its foreground job; a job started with & in an
// interactive shell is not one until fg brings it there.
bool InForeground() {
  const pid_t foreground = ::tcgetpgrp(0);
  return foreground < 0 || foreground == ::getpgrp();  // < 0: not our controlling terminal
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  std::string error;
  if (!ParseOptions(argc, argv, &opt, &error)) {
    std::fprintf(stderr, "veltsim: %s (see veltsim --help)\n", error.c_str());
    return 2;
  }
  veltsim::SimLine line;
  if (opt.help) {
    std::string commands = line.Command("help");
    commands.resize(commands.rfind('\n') + 1);  // without the closing "ok"
    std::fputs(kUsage, stdout);
    std::fputs(commands.c_str(), stdout);
    return 0;
  }

  // SIGINT and SIGTERM arrive through a descriptor in the main loop; blocked before
  // the reader thread exists so that it inherits the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A shell without job control starts background commands with SIGINT ignored,
  // which would drop it before it is ever pending; here it ends the line as well.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  const int signalFd = ::signalfd(-1, &signals, SFD_CLOEXEC);
  std::signal(SIGPIPE, SIG_IGN);
  // In the background of a terminal, reading or writing it must not stop the
  // simulator: the read fails instead (and is not tried there), the write goes through.
  std::signal(SIGTTIN, SIG_IGN);
  std::signal(SIGTTOU, SIG_IGN);

  if (!opt.quiet) line.SetTrace([](const std::string& text) { std::fprintf(stderr, "veltsim: %s\n", text.c_str()); });
  if (opt.lineCount > 0)
    for (const auto& s : veltsim::LineOfSensors(opt.lineCount)) line.AddSensor(s);
  if (opt.demo || (opt.sensors.empty() && opt.lineCount == 0))
    for (const auto& s : veltsim::DemoSensors()) line.AddSensor(s);
  for (const auto& desc : opt.sensors) {
    const std::string reply = line.Command("add " + desc);
    if (reply != "ok") {
      std::fprintf(stderr, "veltsim: --sensor \"%s\": %s\n", desc.c_str(), reply.c_str());
      return 2;
    }
  }
  if (!line.Start(&error, opt.link)) {
    std::fprintf(stderr, "veltsim: %s\n", error.c_str());
    return 1;
  }
  const int listenFd = opt.control.empty() ? -1 : OpenControl(opt.control, &error);
  if (!opt.control.empty() && listenFd < 0) {
    std::fprintf(stderr, "veltsim: %s\n", error.c_str());
    return 1;
  }
  // Everything is in place: scripts wait for this line instead of guessing.
  std::printf("%s\n", line.DevicePath().c_str());
  std::fflush(stdout);

  const auto toStdout = [](const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  };
  std::vector<Peer> peers;
  std::string input;
  const Input stdinKind = KindOfStdin();
  bool stdinOpen = stdinKind != Input::None, running = true;
  while (running) {
    // A terminal is watched only from its foreground; in the background it is
    // looked at again now and then, so that fg makes it interactive.
    const bool watchStdin = stdinOpen && (stdinKind != Input::Terminal || InForeground());
    const int timeout = stdinOpen && !watchStdin ? 250 : -1;
    std::vector<pollfd> fds = {{signalFd, POLLIN, 0}, {watchStdin ? 0 : -1, POLLIN, 0}, {listenFd, POLLIN, 0}};
    for (const auto& p : peers) fds.push_back({p.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents) break;

    char buf[1024];
    if (fds[1].revents) {
      const ssize_t n = ::read(0, buf, sizeof buf);
      if (n > 0) {
        input.append(buf, static_cast<size_t>(n));
      } else if (n < 0 && (errno == EINTR || errno == EAGAIN || (errno == EIO && !InForeground()))) {
        // interrupted, or the terminal is not ours to read just now
      } else {
        stdinOpen = false;
        if (!input.empty()) input += '\n';
        // Only the end of a pipe of commands or of the terminal ends the line;
        // /dev/null or a file read to its end leaves it serving.
        const bool endOfCommands = n == 0 && (stdinKind == Input::Pipe || stdinKind == Input::Terminal);
        if (endOfCommands && opt.control.empty()) running = false;
      }
      if (!Serve(line, input, toStdout)) running = false;
    }
    for (size_t i = peers.size(); i-- > 0;) {
      if (!fds[3 + i].revents) continue;
      Peer& p = peers[i];
      const ssize_t n = ::read(p.fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        p.pending.append(buf, static_cast<size_t>(n));
        const int fd = p.fd;
        if (Serve(line, p.pending, [fd](const std::string& text) {
              ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
            }))
          continue;
        running = false;
      }
      ::close(p.fd);
      peers.erase(peers.begin() + static_cast<long>(i));
    }
    if (fds[2].revents) {
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) peers.push_back({fd, {}});
    }
  }

  for (const auto& p : peers) ::close(p.fd);
  if (listenFd >= 0) {
    ::close(listenFd);
    ::unlink(opt.control.c_str());
  }
  line.Stop();
  return 0;
}
