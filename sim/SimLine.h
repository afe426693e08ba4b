// A simulated RS-485 line of Veltrana sensors behind a pseudo-terminal.
//
// The program under test opens DevicePath() like a serial adapter. A background
// thread reads what the program writes, recognises request frames, lets every
// sensor that listens at the current line speed act on them, and writes the
// replies back after the time the bytes would take on a real line.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace veltsim {

// What goes wrong with a sensor's replies. The sensor still acts on every request
// it hears (settings, address, speed); only the reply it puts on the line suffers.
// NoEcho is the exception: the sensor refuses settings writes.
enum class Fault {
  None,
  Silent,     // no reply at all
  BadCheck,   // reply with a wrong check byte
  BadLetter,  // right check byte, wrong reply letter
  Short,      // only the first faultArg bytes of the reply (0 = 7)
  Noise,      // faultArg random bytes before the reply (0 = 3)
  Late,       // reply faultArg ms later than the line time
  ByteWise,   // reply one byte at a time, faultArg ms apart
  NoEcho      // settings writes change nothing and are answered with the settings held
};

struct SimSensor {
  int address = 1;
  int typeCode = 41;
  int firmwareMajor = 1, firmwareMinor = 0, hardwareVariant = 1;
  int mode = 0, speedRange = 0, thresholdStep = 8, letter = 0;
  bool alarm = false;
  int signalValue = 40, receivedLevel = 120;
  int supplyRaw = 60, supplyState = 3;
  int baud = 1200;
  bool sweep = false;  // signal and level follow a slow triangle wave
  // A walk through the zone: the signal rises from signalValue to walkPeak over
  // walkSteps signal replies and falls back over as many; walkPos counts them
  // (-1: no walk under way). While the signal moves (walk or sweep) the alarm
  // follows it: raised while the signal passes the threshold of thresholdStep.
  int walkPeak = 0, walkSteps = 0, walkPos = -1;
  Fault fault = Fault::None;
  int faultArg = 0;
};

// A complete request frame the line carried, with the line speed and the time at the moment it completed.
struct HeardFrame {
  std::vector<uint8_t> bytes;
  int baud;
  std::chrono::steady_clock::time_point at{};
};

// CRC-8, polynomial x^8+x^5+x^4+1 (reflected 0x8C), initial value 0, no final xor.
uint8_t Crc8(const uint8_t* data, size_t n);

// The demonstration line veltsim loads by default.
std::vector<SimSensor> DemoSensors();
// A whole line of count sensors (1..32) for the line overview: addresses 1..count
// (0..31 for 32), every fourth a transmitter on the letter of the receiver before
// it, receivers of several models with moving signals, one with a poor supply.
std::vector<SimSensor> LineOfSensors(int count);

class SimLine {
 public:
  SimLine();
  ~SimLine();  // stops and cleans up
  SimLine(const SimLine&) = delete;
  SimLine& operator=(const SimLine&) = delete;

  // Creates the pseudo-terminal and starts the reader thread. With linkPath, also
  // places a symlink there pointing at the slave device (an existing symlink is replaced).
  bool Start(std::string* error = nullptr, const std::string& linkPath = {});
  void Stop();
  bool Running() const;
  std::string DevicePath() const;  // slave path, e.g. /dev/pts/5; empty while the line is down

  void AddSensor(const SimSensor& s);
  bool RemoveSensor(int address);  // removes every sensor at that address
  // Applies change to every sensor at that address; false if there is none.
  bool Update(int address, const std::function<void(SimSensor&)>& change);
  std::optional<SimSensor> Sensor(int address) const;  // the first sensor at that address
  std::vector<SimSensor> Sensors() const;

  // The text command language (see "help"). The reply is one or more lines joined
  // by '\n'; the last line is "ok" or starts with "error: ".
  std::string Command(const std::string& line);

  std::vector<HeardFrame> Heard() const;
  void ClearHeard();
  uint64_t RepliesSent() const;    // transmissions put on the line (a collision counts once)
  uint64_t BytesDiscarded() const; // bytes dropped because they did not form a frame

  // True when nothing is on its way to the program and nothing will be until it
  // writes again: every byte it wrote has been read and handled, no frame is
  // half heard, and no reply is due or under way (a Late, ByteWise or Noise
  // reply keeps the line busy until its last byte is written). False while the
  // line is down. Any thread; decided under the reader thread's lock.
  bool Quiet() const;

  // Pulls the adapter: closes the pseudo-terminal and removes the symlink. The
  // program's open slave descriptor sees a hang-up. Start() plugs a new line in.
  void Unplug();

  // Receives one line of text per frame heard and per reply sent; called from the reader thread.
  void SetTrace(std::function<void(const std::string&)> trace);

 private:
  void ShutDownLocked();
  void ReadLoop(int master, int wake);
  bool HandleFrame(const std::vector<uint8_t>& frame, std::chrono::steady_clock::time_point done,
                   int master, int wake);
  // Applies change to the sensors at address (or to all when address < 0); returns how many.
  int ApplyTo(int address, const std::function<void(SimSensor&)>& change);

  mutable std::mutex mu_;  // the sensor table, the heard log, the trace and the random source
  std::vector<SimSensor> sensors_;
  std::deque<HeardFrame> heard_;
  std::function<void(const std::string&)> trace_;
  std::mt19937 rng_;
  const std::chrono::steady_clock::time_point epoch_;
  std::atomic<uint64_t> replies_{0};
  std::atomic<uint64_t> discarded_{0};

  // Held by the reader thread while it takes bytes off the line and while it
  // marks them handled, so that Quiet() never falls between the two.
  mutable std::mutex quietMu_;
  bool unsettled_ = false;  // bytes read and not yet handled (or a partial frame kept)

  mutable std::mutex lineMu_;  // plugging and unplugging the line
  int master_ = -1, slaveHold_ = -1, wake_ = -1;
  std::string path_, link_, lastLink_;
  std::thread reader_;
};

}  // namespace veltsim
