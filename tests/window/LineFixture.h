// The real main window against a simulated sensor line on a pseudo-terminal,
// offered to the program as COM3.
#pragma once

#include <QElapsedTimer>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <string>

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
