// The real main window against a simulated sensor line on a pseudo-terminal,
// offered to the program as COM3.
#pragma once

#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "sim/SimLine.h"

// Lets the window's events and timers run until done() holds; false when it
// did not within ms milliseconds.
inline bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// When the line heard each frame, from Start on (the line's trace, taken
// over while it lives).
class HeardTimes {
public:
    using Clock = std::chrono::steady_clock;
    explicit HeardTimes(veltsim::SimLine& line) : line_(line)
    {
        line_.SetTrace([this](const std::string& t) {
            const size_t colon = t.find(": ");
            if (t.rfind("heard ", 0) != 0 || colon == std::string::npos)
                return;
            std::vector<uint8_t> bytes;
            std::istringstream hex(t.substr(colon + 2));
            unsigned value = 0;
            while (hex >> std::hex >> value)
                bytes.push_back(static_cast<uint8_t>(value));
            std::lock_guard lock(mu_);
            frames_.push_back({Clock::now(), std::move(bytes)});
        });
    }
    ~HeardTimes() { line_.SetTrace({}); }

    // The time of the first frame from index on with this address and command
    // byte; nullopt when there is none.
    std::optional<Clock::time_point> First(uint8_t address, uint8_t command, size_t* index = nullptr)
    {
        std::lock_guard lock(mu_);
        for (size_t i = index ? *index : 0; i < frames_.size(); ++i)
            if (frames_[i].bytes.size() >= 2 && frames_[i].bytes[0] == address && frames_[i].bytes[1] == command) {
                if (index)
                    *index = i + 1;
                return frames_[i].at;
            }
        return std::nullopt;
    }

private:
    struct Frame {
        Clock::time_point at;
        std::vector<uint8_t> bytes;
    };
    veltsim::SimLine& line_;
    std::mutex mu_;
    std::vector<Frame> frames_;
};

inline double MsBetween(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

class LineWindowFixture : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        CopyDataFiles();
        std::string error;
        ASSERT_TRUE(line.Start(&error)) << error;
        const std::string ports = "COM3=" + line.DevicePath();
        setenv("VELTCONFIG_PORTS", ports.c_str(), 1);
    }
    void TearDown() override
    {
        WindowFixture::TearDown();   // the window and its worker go first
        unsetenv("VELTCONFIG_PORTS");
    }

    veltsim::SimLine line;
};
