// The text command language shared by veltsim's standard input and its control socket.
#include "SimInternal.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <sstream>

namespace veltsim {
namespace {

using Change = std::function<void(SimSensor&)>;

// The help command prints these lines in order and then "ok"; they describe the syntax that
// ParseSetting, ParseFault and Command accept, so a changed range or key has to be changed here
// too.
constexpr const char* kHelp[] = {
    "add ADDR TYPE [KEY=VALUE...]         add a sensor (keys as for set, plus sweep=on|off, fault=KIND[:N])",
    "remove ADDR                          remove the sensors at ADDR",
    "set ADDR|all KEY VALUE               KEY: alarm on|off, signal 0-255, level 0-255, supply 0-255,",
    "                                     supplystate 0-3, mode 0-3, letter 0-7, step 0-15, speedrange 0-2,",
    "                                     baud 1200|2400|4800|9600|19200, type 0-255, address 0-254,",
    "                                     fw MAJ.MIN, hw 0-255",
    "sweep ADDR|all on|off                signal and level rise and fall over 10 s",
    "fault ADDR|all KIND [N]              none|silent|badcheck|badletter|short [N=7]|noise [N=3]|late MS|bytewise MS|noecho",
    "list                                 one line per sensor",
    "log [clear]                          frames heard: line speed and bytes in hex",
    "stats                                frames heard, replies sent, bytes discarded, device",
    "unplug                               pull the adapter: the device disappears",
    "plug                                 plug a new adapter in and print its device",
    "help                                 this text",
    "quit                                 end veltsim",
};

// Stream extraction skips whitespace, so runs of spaces or tabs count as one separator, and a
// blank line gives an empty vector, which Command reports as an empty command.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Lower(std::string s) {
  // Each char goes through unsigned char before std::tolower, since passing a negative char value
  // to tolower is undefined behaviour.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The whole text must be a number: p != end rejects "12x", and from_chars rejects empty text,
// leading spaces and a plus sign. The result must also lie in lo..hi inclusive, so "300" against
// 0..255 fails. On failure *out is left unchanged.
bool ParseInt(const std::string& text, int lo, int hi, int* out) {
  int v = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Case-insensitive, so "ON", "True" and "1" all switch on. Anything else returns nullopt, and the
// caller writes the error text.
std::optional<bool> ParseSwitch(const std::string& text) {
  const std::string t = Lower(text);
  if (t == "on" || t == "1" || t == "true") return true;
  if (t == "off" || t == "0" || t == "false") return false;
  return std::nullopt;
}

std::string Range(int lo, int hi) { return std::to_string(lo) + ".." + std::to_string(hi); }

// "KIND" or "KIND N" (arg empty when absent) as a change of the sensor's fault.
std::optional<Change> ParseFault(const std::string& kindText, const std::string& arg, std::string* error) {
  // Each row gives a kind, its accepted range and its default. "short" alone gives 7 and "short 9"
  // fails with "1..7". "late" alone fails because fallback -1 forces ParseInt("") to run. "none 5"
  // fails because hi is 0.
  static constexpr struct { const char* name; Fault fault; int lo, hi, fallback; } kKinds[] = {
      // fallback < 0: the argument is required; hi == 0: no argument allowed
      {"none", Fault::None, 0, 0, 0},          {"silent", Fault::Silent, 0, 0, 0},
      {"badcheck", Fault::BadCheck, 0, 0, 0},  {"badletter", Fault::BadLetter, 0, 0, 0},
      {"short", Fault::Short, 1, 7, 7},        {"noise", Fault::Noise, 1, 255, 3},
      {"late", Fault::Late, 0, 60000, -1},     {"bytewise", Fault::ByteWise, 0, 10000, -1},
      {"noecho", Fault::NoEcho, 0, 0, 0},
  };
  const std::string kind = Lower(kindText);
  for (const auto& k : kKinds) {
    if (kind != k.name) continue;
    // Starting from the fallback means an optional argument that is left out keeps the default
    // without calling ParseInt.
    int value = k.fallback;
    if (k.hi == 0 && !arg.empty()) {
      *error = kind + " takes no argument";
      return std::nullopt;
    }
    if ((k.fallback < 0 || !arg.empty()) && !ParseInt(arg, k.lo, k.hi, &value)) {
      *error = kind + " needs a number " + Range(k.lo, k.hi);
      return std::nullopt;
    }
    // The closure always writes both fields, so a switch to a kind that takes no argument resets
    // faultArg to 0.
    return Change([f = k.fault, value](SimSensor& s) { s.fault = f; s.faultArg = value; });
  }
  *error = "unknown fault '" + kindText + "' (none, silent, badcheck, badletter, short, noise, late, bytewise, noecho)";
  return std::nullopt;
}

// "KEY VALUE" as a change of a sensor, or nothing with the reason in *error.
std::optional<Change> ParseSetting(const std::string& keyText, const std::string& value, std::string* error) {
  // Pointers to members let one loop validate and assign every plain integer key; the ranges in
  // this table are the only bounds these fields get from the command line.
  static constexpr struct { const char* name; int lo, hi; int SimSensor::*field; } kNumbers[] = {
      {"signal", 0, 255, &SimSensor::signalValue}, {"level", 0, 255, &SimSensor::receivedLevel},
      {"supply", 0, 255, &SimSensor::supplyRaw},   {"supplystate", 0, 3, &SimSensor::supplyState},
      {"mode", 0, 3, &SimSensor::mode},            {"letter", 0, 7, &SimSensor::letter},
      {"step", 0, 15, &SimSensor::thresholdStep},  {"speedrange", 0, 2, &SimSensor::speedRange},
      {"type", 0, 255, &SimSensor::typeCode},      {"address", 0, 254, &SimSensor::address},
      {"hw", 0, 255, &SimSensor::hardwareVariant},
  };
  const std::string key = Lower(keyText);
  for (const auto& k : kNumbers) {
    if (key != k.name) continue;
    int v = 0;
    if (!ParseInt(value, k.lo, k.hi, &v)) {
      *error = key + " needs a number " + Range(k.lo, k.hi);
      return std::nullopt;
    }
    return Change([field = k.field, v](SimSensor& s) { s.*field = v; });
  }
  // alarm and sweep share the on/off parsing; the field is chosen only after the value has been
  // accepted.
  if (key == "alarm" || key == "sweep") {
    const auto on = ParseSwitch(value);
    if (!on) {
      *error = key + " needs on or off";
      return std::nullopt;
    }
    if (key == "alarm") return Change([v = *on](SimSensor& s) { s.alarm = v; });
    return Change([v = *on](SimSensor& s) { s.sweep = v; });
  }
  if (key == "baud") {
    static constexpr int kBauds[] = {1200, 2400, 4800, 9600, 19200};
    int v = 0;
    // The 0..19200 range check rejects non-numbers first, and the find then admits only the listed
    // speeds: 9600 passes and 3000 fails.
    if (!ParseInt(value, 0, 19200, &v) || std::find(std::begin(kBauds), std::end(kBauds), v) == std::end(kBauds)) {
      *error = "baud needs 1200, 2400, 4800, 9600 or 19200";
      return std::nullopt;
    }
    return Change([v](SimSensor& s) { s.baud = v; });
  }
  if (key == "fw") {
    // The text splits at the first dot: "2.3" gives major 2 and minor 3. "2.3.1" fails because
    // "3.1" is not a whole number, and "2" fails because it has no dot.
    const auto dot = value.find('.');
    int major = 0, minor = 0;
    if (dot == std::string::npos || !ParseInt(value.substr(0, dot), 0, 255, &major) ||
        !ParseInt(value.substr(dot + 1), 0, 255, &minor)) {
      *error = "fw needs MAJOR.MINOR, each 0..255";
      return std::nullopt;
    }
    return Change([major, minor](SimSensor& s) { s.firmwareMajor = major; s.firmwareMinor = minor; });
  }
  // Inside add's KEY=VALUE form the fault argument follows a colon, because '=' is already the
  // separator. "fault=late:200" becomes ParseFault("late", "200"). With no colon, substr(0, npos)
  // takes the whole value and the argument is empty.
  if (key == "fault") {
    const auto colon = value.find(':');
    return ParseFault(value.substr(0, colon), colon == std::string::npos ? "" : value.substr(colon + 1), error);
  }
  *error = "unknown key '" + keyText + "'";
  return std::nullopt;
}

// Builds one line per sensor for list, using the key names that set and add accept. The fault
// argument is appended only for kinds that carry one, e.g. "fault=late:200".
std::string Describe(const SimSensor& s) {
  std::ostringstream out;
  out << "addr=" << s.address << " type=" << s.typeCode << " kind=" << detail::KindName(s.typeCode)
      << " fw=" << s.firmwareMajor << '.' << s.firmwareMinor << " hw=" << s.hardwareVariant << " baud=" << s.baud
      << " mode=" << s.mode << " speedrange=" << s.speedRange << " step=" << s.thresholdStep
      << " letter=" << s.letter << " alarm=" << (s.alarm ? "on" : "off") << " signal=" << s.signalValue
      << " level=" << s.receivedLevel << " supply=" << s.supplyRaw << " supplystate=" << s.supplyState
      << " sweep=" << (s.sweep ? "on" : "off") << " fault=" << detail::FaultName(s.fault);
  if (s.fault == Fault::Short || s.fault == Fault::Noise || s.fault == Fault::Late || s.fault == Fault::ByteWise)
    out << ':' << s.faultArg;
  return out.str();
}

// The header promises that a failing reply ends with a line starting with this prefix.
std::string Error(const std::string& what) { return "error: " + what; }

}  // namespace

std::string SimLine::Command(const std::string& line) {
  const auto w = Words(line);
  if (w.empty()) return Error("empty command");
  const std::string cmd = Lower(w[0]);
  std::string error;

  // ADDR or "all" (-1); nothing when it is neither.
  const auto target = [&](const std::string& text) -> std::optional<int> {
    int a = 0;
    // "all" becomes -1, which ApplyTo treats as every sensor.
    if (Lower(text) == "all") return -1;
    if (ParseInt(text, 0, 254, &a)) return a;
    return std::nullopt;
  };
  const auto apply = [&](const std::string& where, const std::optional<Change>& change) {
    // The change is checked before the address, so a bad key or value is reported first. error is
    // the string that ParseSetting or ParseFault filled.
    if (!change) return Error(error);
    const auto address = target(where);
    if (!address) return Error("address must be 0..254 or all, not '" + where + "'");
    // "all" on an empty line still answers ok; only a named address with no sensor is an error.
    if (ApplyTo(*address, *change) == 0 && *address >= 0) return Error("no sensor at address " + where);
    return std::string("ok");
  };

  if (cmd == "add") {
    // Builds a default sensor, then applies the pairs in order to this local copy, so a later key
    // overrides an earlier one, and "address=" can override ADDR. Any bad pair returns before
    // AddSensor, so nothing is added.
    SimSensor s;
    if (w.size() < 3 || !ParseInt(w[1], 0, 254, &s.address) || !ParseInt(w[2], 0, 255, &s.typeCode))
      return Error("usage: add ADDR(0..254) TYPE(0..255) [KEY=VALUE...]");
    for (size_t i = 3; i < w.size(); ++i) {
      // The split is at the first '='; fault arguments use ':' instead, so the value never needs
      // an '='.
      const auto eq = w[i].find('=');
      if (eq == std::string::npos) return Error("expected KEY=VALUE, not '" + w[i] + "'");
      const auto change = ParseSetting(w[i].substr(0, eq), w[i].substr(eq + 1), &error);
      if (!change) return Error(error);
      (*change)(s);
    }
    AddSensor(s);
    return "ok";
  }
  if (cmd == "remove") {
    int a = 0;
    if (w.size() != 2 || !ParseInt(w[1], 0, 254, &a)) return Error("usage: remove ADDR");
    return RemoveSensor(a) ? "ok" : Error("no sensor at address " + w[1]);
  }
  if (cmd == "set") {
    if (w.size() != 4) return Error("usage: set ADDR|all KEY VALUE");
    // set needs exactly four words; VALUE cannot contain spaces because Words splits on them.
    return apply(w[1], ParseSetting(w[2], w[3], &error));
  }
  if (cmd == "sweep") {
    if (w.size() != 3) return Error("usage: sweep ADDR|all on|off");
    // sweep is shorthand for "set ADDR sweep on|off" and reuses the same parser.
    return apply(w[1], ParseSetting("sweep", w[2], &error));
  }
  if (cmd == "fault") {
    if (w.size() != 3 && w.size() != 4) return Error("usage: fault ADDR|all KIND [N]");
    // The optional fourth word is the fault's N; an empty string tells ParseFault the argument is
    // absent.
    return apply(w[1], ParseFault(w[2], w.size() == 4 ? w[3] : "", &error));
  }
  // From here on no command takes arguments except "log clear". The check runs before dispatch, so
  // "list x" and even an unknown "foo x" get "takes no arguments" instead of the unknown-command
  // message.
  if (w.size() > 1 && !(cmd == "log" && w.size() == 2 && Lower(w[1]) == "clear"))
    return Error(cmd + " takes no arguments");
  if (cmd == "list") {
    std::string out;
    for (const auto& s : Sensors()) out += Describe(s) + '\n';
    return out + "ok";
  }
  if (cmd == "log") {
    if (w.size() == 2) {
      ClearHeard();
      return "ok";
    }
    std::string out;
    // One line per heard frame: the line speed, a space, then the bytes as spaced hex.
    for (const auto& f : Heard()) out += std::to_string(f.baud) + ' ' + detail::Hex(f.bytes) + '\n';
    return out + "ok";
  }
  if (cmd == "stats") {
    size_t frames = 0;
    {
      // The frame count is read straight from heard_ under mu_, which avoids copying the whole log
      // as Heard() would.
      std::lock_guard lock(mu_);
      frames = heard_.size();
    }
    // An empty path means the line is down, and it is shown as "none".
    const std::string device = DevicePath();
    return "frames=" + std::to_string(frames) + " replies=" + std::to_string(RepliesSent()) +
           " discarded=" + std::to_string(BytesDiscarded()) + " device=" + (device.empty() ? "none" : device) +
           "\nok";
  }
  if (cmd == "unplug") {
    Unplug();
    return "ok";
  }
  if (cmd == "plug") {
    std::string link;
    {
      // lastLink_ is copied and lineMu_ released before Start runs, because Start locks lineMu_
      // itself and std::mutex is not recursive. Start fails with an error if the line is still
      // running.
      std::lock_guard lock(lineMu_);
      link = lastLink_;
    }
    if (!Start(&error, link)) return Error(error);
    return DevicePath() + "\nok";
  }
  if (cmd == "help") {
    std::string out;
    for (const char* h : kHelp) out += std::string(h) + '\n';
    return out + "ok";
  }
  // Only acknowledges; the caller that reads the lines decides to stop.
  if (cmd == "quit") return "ok";  // the owner of the line ends it
  return Error("unknown command '" + w[0] + "' (try help)");
}

}  // namespace veltsim
