// The real main window against a simulated sensor line on a pseudo-terminal,
// offered to the program as COM3.
#pragma once

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../Pump.h"
#include "WindowFixture.h"
#include "app/State.h"
#include "link/Dev.h"
#include "sim/SimLine.h"

// Lets the window's events and timers run until done() holds, as WaitUntil.
inline bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    return WaitUntil(done, ms, [] { QTest::qWait(10); });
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

// An 8-byte request frame from its first seven bytes, check byte appended.
inline std::vector<uint8_t> Frame(std::vector<uint8_t> seven)
{
    seven.push_back(Crc8(seven.data(), seven.size()));
    return seven;
}

// A status query heard on the line, to this address or, with -1, to any.
inline bool IsStatusQuery(const veltsim::HeardFrame& f, int address = -1)
{
    return f.bytes.size() == 8 && f.bytes[1] == CmdQuery && f.bytes[2] == SubStatus &&
           (address < 0 || f.bytes[0] == address);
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
        // On the window thread (searches, writes, the selection), a wait for
        // a reply that the line is not going to send ends at once; replies on
        // their way (late, slow) keep real time. The poll worker's waits keep
        // real time too: the pace of its failed polls is what the failure
        // count, the failure limit and the tests that watch them go by.
        const auto windowThread = std::this_thread::get_id();
        comPort.SetQuietProbe(
            [this, windowThread] { return std::this_thread::get_id() == windowThread && line.Quiet(); });
    }
    void TearDown() override
    {
        WindowFixture::TearDown();   // the window and its worker go first
        comPort.SetQuietProbe({});
        unsetenv("VELTCONFIG_PORTS");
    }

    // A sensor of this type code at address, firmware 2.3, tuned as the test needs.
    void AddSensor(int address, int type, std::function<void(veltsim::SimSensor&)> tune = {})
    {
        veltsim::SimSensor s;
        s.address = address;
        s.typeCode = type;
        s.firmwareMajor = 2;
        s.firmwareMinor = 3;
        if (tune)
            tune(s);
        line.AddSensor(s);
    }

    // The manual search for the sensor at address on COM3; the search screen
    // stays.
    void SearchManually(int address, const QByteArray& settings = ManualStartSettings(0, 3))
    {
        StartWindow(settings);
        window->cbComPort->setEditText("COM3");
        window->edAddress->setText(QString::number(address));
        window->btStartClick();
    }

    // From the search screen to the working view; returns once the first poll
    // has placed the sliders.
    void EnterWorkingView()
    {
        window->btNext2Click();
        ASSERT_TRUE(WaitFor([&] { return window->threshold->SliderSynced(); }));
    }

    veltsim::SimLine line;
};
