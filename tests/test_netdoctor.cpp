// The port doctor for network ports: the failure each errno of the network
// line stands for, its state text for `veltctl ports --check`, and its advice
// in every language of the text table.
#include <gtest/gtest.h>

#include <cerrno>

#include "link/NetLine.h"
#include "link/PortDoctor.h"
#include "ui/DoctorTexts.h"
#include "ui/TextTable.h"

TEST(NetDoctor, EveryNetworkCauseHasItsStateAndItsAdvice)
{
    const std::string url = "rfc2217://cabinet4.example:4001";
    const struct {
        int error;
        PortState state;
        const char* stateText;
        const char* advice;
    } cases[] = {
        {ENXIO, PortState::NetUnresolved, "name not resolved",
         "COM9: the name of cabinet4.example:4001 cannot be resolved. Check the host name and this computer's "
         "network settings."},
        {ECONNREFUSED, PortState::NetRefused, "connection refused",
         "COM9: nothing listens at cabinet4.example:4001: is the device server's port in RFC 2217 mode?"},
        {ETIMEDOUT, PortState::NetUnreachable, "no route or time-out",
         "COM9: cabinet4.example:4001 cannot be reached (no route, or no answer in time). Check the cable, the "
         "address and the firewall."},
        {EHOSTUNREACH, PortState::NetUnreachable, "no route or time-out", nullptr},
        {ENETUNREACH, PortState::NetUnreachable, "no route or time-out", nullptr},
        {ECONNRESET, PortState::NetHeld, "held by another client",
         "COM9: another client holds the port cabinet4.example:4001 of the device server. Close it there and try "
         "again."},
        {EPROTONOSUPPORT, PortState::NetOptionRefused, "option refused",
         "COM9: cabinet4.example:4001 does not take the COM port option (RFC 2217): set the port to RFC 2217 mode, "
         "or name it tcp:// if its speed is fixed."},
        {ECONNABORTED, PortState::Failed, "error: the device server hung up: its own serial port does not open",
         "rfc2217://cabinet4.example:4001 cannot be opened: the device server hung up: its own serial port does "
         "not open"},
        // Another program of this machine holds the lock (it is not found in this test).
        {EWOULDBLOCK, PortState::Busy, "busy by lock",
         "rfc2217://cabinet4.example:4001 is locked by another program. Close it and try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stateText);
        const PortDiagnosis d = DiagnoseOpenFailure(9, url, c.error);
        EXPECT_EQ(d.state, c.state);
        EXPECT_EQ(d.hostPort, "cabinet4.example:4001");
        EXPECT_EQ(StateText(d), c.stateText);
        if (c.advice) {
            EXPECT_EQ(DoctorAdvice(d, DoctorTextsOfSet(0)), c.advice);
        }
    }
    // A device path keeps the device's causes: ENXIO is an adapter that is not there.
    EXPECT_EQ(DiagnoseOpenFailure(9, "/dev/ttyUSB7", ENXIO).state, PortState::Missing);
}

TEST(NetDoctor, EveryLanguageNamesThePortAndTheServer)
{
    for (int set = 0; set < TextSetCount; ++set) {
        SCOPED_TRACE(set);
        const DoctorTexts t = DoctorTextsOfSet(set);
        for (const std::string* text : {&t.netUnresolved, &t.netRefused, &t.netUnreachable, &t.netHeld,
                                        &t.netOptionRefused, &t.netFixedSpeed}) {
            EXPECT_NE(text->find("%1"), std::string::npos) << *text;
            EXPECT_NE(text->find("%2"), std::string::npos) << *text;
        }
        // The refused port asks about RFC 2217 mode in every language.
        EXPECT_NE(t.netRefused.find("RFC"), std::string::npos);
    }
}
