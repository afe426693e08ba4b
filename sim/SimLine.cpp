// The pseudo-terminal, the reader thread, frame delimiting and line timing.
#include "SimInternal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace veltsim {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kSilenceGap = std::chrono::milliseconds(20);  // a partial frame older than this is dropped
constexpr size_t kHeardLimit = 100000;                        // oldest frames go first beyond this

int BaudOfSpeed(speed_t speed) {
  static constexpr struct { speed_t code; int baud; } kTable[] = {
      {B300, 300},     {B600, 600},     {B1200, 1200},   {B2400, 2400},     {B4800, 4800},
      {B9600, 9600},   {B19200, 19200}, {B38400, 38400}, {B57600, 57600},   {B115200, 115200},
      {B230400, 230400}};
  for (const auto& e : kTable)
    if (e.code == speed) return e.baud;
  return 0;
}

int LineBaud(int master) {
  termios tio{};
  // On Linux the master reports the termios the program set on the slave side.
  if (tcgetattr(master, &tio) != 0) return 0;
  return BaudOfSpeed(cfgetospeed(&tio));
}

timespec ToTimespec(Clock::duration d) {
  if (d < Clock::duration::zero()) d = Clock::duration::zero();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

// Waits until the deadline; false when the wake descriptor fired first (the line is stopping).
bool WaitUntil(Clock::time_point deadline, int wake) {
  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline) return true;
    pollfd p{wake, POLLIN, 0};
    const timespec ts = ToTimespec(deadline - now);
    if (ppoll(&p, 1, &ts, nullptr) > 0) return false;
  }
}

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + (errno ? std::string(": ") + std::strerror(errno) : std::string());
  return false;
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Removes the symlink at link if it still points at target.
void RemoveLink(const std::string& link, const std::string& target) {
  if (link.empty()) return;
  char buf[PATH_MAX];
  const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
  if (n >= 0 && std::string(buf, static_cast<size_t>(n)) == target) ::unlink(link.c_str());
}

}  // namespace

SimLine::SimLine() : rng_(std::random_device{}()), epoch_(Clock::now()) {}

SimLine::~SimLine() { Stop(); }

bool SimLine::Start(std::string* error, const std::string& linkPath) {
  std::lock_guard lock(lineMu_);
  errno = 0;
  if (master_ >= 0) return Fail(error, "the line is already running");

  int master = -1, hold = -1, wake = -1;
  const auto abandon = [&](const std::string& what) {
    const bool r = Fail(error, what);
    CloseFd(hold);
    CloseFd(wake);
    CloseFd(master);
    return r;
  };
  char name[128];
  master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
      ::ptsname_r(master, name, sizeof name) != 0)
    return abandon("cannot create the pseudo-terminal");
  termios tio{};
  if (::tcgetattr(master, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::tcsetattr(master, TCSANOW, &tio);
  }
  // Held open for the line's whole life, so that the master never sees a hang-up
  // while the program closes and reopens the device.
  hold = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (hold < 0 || wake < 0 || ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK) != 0)
    return abandon("cannot open the pseudo-terminal");

  if (!linkPath.empty()) {
    // A new link goes up under a temporary name and is renamed over any old one.
    struct stat st{};
    if (::lstat(linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
      errno = EEXIST;
      return abandon("cannot place the link " + linkPath);
    }
    const std::string temp = linkPath + ".new" + std::to_string(::getpid());
    if (::symlink(name, temp.c_str()) != 0) return abandon("cannot place the link " + linkPath);
    if (::rename(temp.c_str(), linkPath.c_str()) != 0) {
      const bool r = abandon("cannot place the link " + linkPath);
      ::unlink(temp.c_str());
      return r;
    }
  }

  master_ = master;
  slaveHold_ = hold;
  wake_ = wake;
  path_ = name;
  link_ = linkPath;
  lastLink_ = linkPath;
  {
    std::lock_guard quiet(quietMu_);
    unsettled_ = false;  // what a reader before left is gone with its line
  }
  reader_ = std::thread(&SimLine::ReadLoop, this, master, wake);
  return true;
}

void SimLine::ShutDownLocked() {
  if (reader_.joinable()) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    reader_.join();
  }
  CloseFd(master_);
  CloseFd(slaveHold_);
  CloseFd(wake_);
  RemoveLink(link_, path_);
  link_.clear();
  path_.clear();
}

void SimLine::Stop() {
  std::lock_guard lock(lineMu_);
  ShutDownLocked();
}

// For the line, pulling the adapter and stopping are the same; the sensors stay as they are.
void SimLine::Unplug() { Stop(); }

bool SimLine::Quiet() const {
  std::lock_guard lock(lineMu_);
  if (master_ < 0) return false;
  std::lock_guard quiet(quietMu_);
  if (unsettled_) return false;
  // A zero-time poll also takes in what the program's last write has left
  // in the terminal's buffers.
  pollfd p{master_, POLLIN, 0};
  return ::poll(&p, 1, 0) == 0;
}

bool SimLine::Running() const {
  std::lock_guard lock(lineMu_);
  return master_ >= 0;
}

std::string SimLine::DevicePath() const {
  std::lock_guard lock(lineMu_);
  return path_;
}

void SimLine::ReadLoop(int master, int wake) {
  std::vector<uint8_t> buffer;
  auto lastByte = Clock::now();
  for (;;) {
    pollfd fds[2] = {{master, POLLIN, 0}, {wake, POLLIN, 0}};
    timespec ts{};
    const timespec* timeout = nullptr;
    if (!buffer.empty()) {
      ts = ToTimespec(lastByte + kSilenceGap - Clock::now());
      timeout = &ts;
    }
    const int ready = ::ppoll(fds, 2, timeout, nullptr);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;

    if (fds[0].revents & POLLIN) {
      uint8_t chunk[512];
      ssize_t n = 0;
      int err = 0;
      {
        std::lock_guard quiet(quietMu_);
        n = ::read(master, chunk, sizeof chunk);
        err = errno;
        if (n > 0) unsettled_ = true;
      }
      if (n < 0 && (err == EAGAIN || err == EINTR)) continue;
      if (n <= 0) return;  // the line is gone
      lastByte = Clock::now();
      buffer.insert(buffer.end(), chunk, chunk + n);
      for (;;) {
        const int length = detail::FrameAtFront(buffer);
        if (length == 0) break;
        if (length < 0) {
          buffer.erase(buffer.begin());
          ++discarded_;
          continue;
        }
        const std::vector<uint8_t> frame(buffer.begin(), buffer.begin() + length);
        buffer.erase(buffer.begin(), buffer.begin() + length);
        if (!HandleFrame(frame, lastByte, master, wake)) return;
      }
      std::lock_guard quiet(quietMu_);
      unsettled_ = !buffer.empty();
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      return;
    } else if (!buffer.empty() && Clock::now() - lastByte >= kSilenceGap) {
      discarded_ += buffer.size();
      buffer.clear();
      std::lock_guard quiet(quietMu_);
      unsettled_ = false;
    }
  }
}

bool SimLine::HandleFrame(const std::vector<uint8_t>& frame, Clock::time_point done, int master, int wake) {
  const int baud = LineBaud(master);
  std::optional<detail::Transmission> tx;
  std::function<void(const std::string&)> trace;
  {
    std::lock_guard lock(mu_);
    heard_.push_back({frame, baud, done});
    if (heard_.size() > kHeardLimit) heard_.pop_front();
    tx = detail::Respond(sensors_, frame, baud,
                         std::chrono::duration<double>(done - epoch_).count(), rng_);
    trace = trace_;
  }
  if (trace) trace("heard " + std::to_string(baud) + ": " + detail::Hex(frame));
  if (!tx || tx->bytes.empty() || baud <= 0) return true;

  // The request and then the reply travel at the line speed, ten bits a byte.
  const auto byteTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(10.0 / baud));
  const auto start = done + static_cast<long>(frame.size()) * byteTime + std::chrono::milliseconds(tx->lateMs);
  const auto& bytes = tx->bytes;
  size_t sent = 0;
  while (sent < bytes.size()) {
    // All at once, or one byte at a time with the gap between them.
    const size_t count = tx->gapMs > 0 ? 1 : bytes.size();
    const auto at = start + static_cast<long>(sent + count) * byteTime +
                    static_cast<long>(sent) * std::chrono::milliseconds(tx->gapMs);
    if (!WaitUntil(at, wake)) return false;
    const ssize_t n = ::write(master, bytes.data() + sent, count);
    if (n <= 0) break;  // the program's side is full or gone: the rest is lost, as on a wire
    sent += static_cast<size_t>(n);
  }
  ++replies_;
  if (trace) trace("sent: " + detail::Hex(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(sent))));
  return true;
}

void SimLine::AddSensor(const SimSensor& s) {
  std::lock_guard lock(mu_);
  sensors_.push_back(s);
}

bool SimLine::RemoveSensor(int address) {
  std::lock_guard lock(mu_);
  return std::erase_if(sensors_, [address](const SimSensor& s) { return s.address == address; }) > 0;
}

int SimLine::ApplyTo(int address, const std::function<void(SimSensor&)>& change) {
  std::lock_guard lock(mu_);
  int count = 0;
  for (auto& s : sensors_) {  // each sensor once, even when the change moves it to another address
    if (address >= 0 && s.address != address) continue;
    change(s);
    ++count;
  }
  return count;
}

bool SimLine::Update(int address, const std::function<void(SimSensor&)>& change) {
  return ApplyTo(address, change) > 0;
}

std::optional<SimSensor> SimLine::Sensor(int address) const {
  std::lock_guard lock(mu_);
  for (const auto& s : sensors_)
    if (s.address == address) return s;
  return std::nullopt;
}

std::vector<SimSensor> SimLine::Sensors() const {
  std::lock_guard lock(mu_);
  return sensors_;
}

std::vector<HeardFrame> SimLine::Heard() const {
  std::lock_guard lock(mu_);
  return {heard_.begin(), heard_.end()};
}

void SimLine::ClearHeard() {
  std::lock_guard lock(mu_);
  heard_.clear();
}

uint64_t SimLine::RepliesSent() const { return replies_; }

uint64_t SimLine::BytesDiscarded() const { return discarded_; }

void SimLine::SetTrace(std::function<void(const std::string&)> trace) {
  std::lock_guard lock(mu_);
  trace_ = std::move(trace);
}

}  // namespace veltsim
