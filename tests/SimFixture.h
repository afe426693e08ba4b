// A simulated sensor line on a pseudo-terminal with the channel opened on it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "link/Dev.h"
#include "link/Veltline.h"
#include "sim/SimLine.h"

class SimLineFixture : public testing::Test {
protected:
    // Sensors answer at 19200 baud unless a test says otherwise.
    static veltsim::SimSensor Sensor(int address, int typeCode, int baud = 19200)
    {
        veltsim::SimSensor s;
        s.address = address;
        s.typeCode = typeCode;
        s.baud = baud;
        return s;
    }

    // A receiver (TORVAN-A100) with distinct values in every status field.
    static veltsim::SimSensor KnownReceiver(int address)
    {
        auto s = Sensor(address, 42);
        s.firmwareMajor = 2;
        s.firmwareMinor = 3;
        s.hardwareVariant = 1;
        s.mode = 0;
        s.speedRange = 1;
        s.thresholdStep = 10;
        s.letter = 3;
        s.alarm = true;
        s.signalValue = 77;
        s.receivedLevel = 128;
        s.supplyRaw = 100;
        s.supplyState = 3;
        return s;
    }

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(line.Start(&error)) << error;
    }

    // (Re)opens the channel on the simulated line.
    void OpenChannel(int speedCode = 4, int timeout = 100)
    {
        PortSettings s;
        s.deviceName = line.DevicePath();
        s.portNumber = 3;
        s.speedCode = speedCode;
        s.timeout = timeout;
        port.Configure(s);
        ASSERT_EQ(port.Open(), 0) << port.LastError();
    }

    // Waits until done() holds; false only when the line seems hung (10 s).
    template <class Done>
    static bool WaitFor(Done done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    veltsim::SimLine line;
    VELTComPort port;
    VELTDORSA1 record{1, port};
};
