// The real main window against a simulated sensor line on a pseudo-terminal,
// offered to the program as COM3.
#pragma once

#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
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

// When the line heard the first frame from *index on (0 when index is null)
// with this address and command byte; nullopt when there is none. index is
// set past the frame found.
inline std::optional<std::chrono::steady_clock::time_point> HeardAt(const std::vector<veltsim::HeardFrame>& heard,
                                                                    uint8_t address, uint8_t command,
                                                                    size_t* index = nullptr)
{
    for (size_t i = index ? *index : 0; i < heard.size(); ++i)
        if (heard[i].bytes.size() >= 2 && heard[i].bytes[0] == address && heard[i].bytes[1] == command) {
            if (index)
                *index = i + 1;
            return heard[i].at;
        }
    return std::nullopt;
}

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
