// Telnet: the byte layer of a network line that speaks the Telnet COM-Port
// Control Option (RFC 2217), without any socket.
//
// Outgoing data has every 0xFF doubled (the broadcast address 255 is data,
// not a Telnet command); incoming bytes are split into line data, option
// negotiations (answered here) and subnegotiations (the device server's
// answers to COM-port requests, and its unsolicited notices). The decoder
// keeps its state between calls, so a command may be split across reads
// anywhere, and a subnegotiation may stand in the middle of a reply.
//
// Options: this side offers COM-PORT-OPTION (44) and BINARY (0) and asks the
// server for BINARY; it agrees to SUPPRESS-GO-AHEAD (3) both ways and refuses
// every other option the server offers or asks for (ECHO among them). A
// request is answered only when it would change an option's state, so two
// sides never loop.
//
// Thread contract: a TelnetCodec is plain data owned by one network line;
// it is used under that line's exchange lock only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace telnet {

enum : uint8_t {
    IAC = 255,
    DONT = 254,
    DO = 253,
    WONT = 252,
    WILL = 251,
    SB = 250,
    SE = 240,
};

enum : uint8_t {
    OptBinary = 0,
    OptEcho = 1,
    OptSuppressGoAhead = 3,
    OptComPort = 44,
};

// COM-PORT-OPTION commands from the client; the server answers with the
// command plus 100.
enum : uint8_t {
    CpSetBaudRate = 1,
    CpSetDataSize = 2,
    CpSetParity = 3,      // 1 none, 2 odd, 3 even, 4 mark, 5 space
    CpSetStopSize = 4,    // 1 one, 2 two, 3 one and a half
    CpSetControl = 5,
    CpPurgeData = 12,     // 1 the server's receive buffer, 2 its transmit buffer, 3 both
    CpServerOffset = 100,
};

// Appends data with every 0xFF doubled.
void EscapeData(const uint8_t* data, size_t length, std::vector<uint8_t>& out);

// IAC SB 44 command value... IAC SE, with 0xFF in the value doubled.
std::vector<uint8_t> ComPortRequest(uint8_t command, const std::vector<uint8_t>& value);

// The request that sets the far port's line: baud rate (4 bytes, network
// order), 8 data bits, parity and stop size from the channel's codes (a code
// out of range asks for nothing, so the server keeps what it has).
std::vector<uint8_t> LineRequests(int baud, int parityCode, int stopBitsCode);

enum class OptionState : uint8_t { No, WantYes, Yes };

class TelnetCodec {
public:
    // What this side sends first: WILL COM-PORT-OPTION, WILL BINARY, DO BINARY.
    // Marks those requests as sent.
    std::vector<uint8_t> Opening();

    // Feeds received bytes: line data is appended to data, answers that must
    // go back to the server to answers.
    void Feed(const uint8_t* in, size_t length, std::vector<uint8_t>& data, std::vector<uint8_t>& answers);

    // Line data is dropped until this many more PURGE-DATA answers came
    // (set by the line after it asked the server to purge).
    void DropDataUntilPurgeAnswers(int count) { purgesAwaited_ = count; }
    int PurgesAwaited() const { return purgesAwaited_; }

    // The server's answer to COM-PORT-OPTION: Yes (DO), No after a DONT or
    // WONT, WantYes while none came.
    OptionState ComPort() const { return us_[OptComPort]; }
    // True when the server refused COM-PORT-OPTION outright.
    bool ComPortRefused() const { return comPortRefused_; }
    // Whether any Telnet command came from the server at all.
    bool SawTelnet() const { return sawTelnet_; }
    // How many answers to a COM-port command (1..99) came, and the last value.
    uint32_t Answers(uint8_t command) const { return command < 100 ? answers_[command] : 0; }
    const std::vector<uint8_t>& LastAnswer() const { return lastAnswer_; }

    OptionState Us(uint8_t option) const { return us_[option]; }
    OptionState Him(uint8_t option) const { return him_[option]; }

private:
    enum class State : uint8_t { Data, Iac, Option, Sub, SubIac };
    void Negotiate(uint8_t verb, uint8_t option, std::vector<uint8_t>& answers);
    void SubnegotiationDone();

    State state_ = State::Data;
    uint8_t verb_ = 0;
    std::vector<uint8_t> sub_;
    std::array<OptionState, 256> us_{};    // options this side performs
    std::array<OptionState, 256> him_{};   // options the server performs
    std::array<uint32_t, 100> answers_{};
    std::vector<uint8_t> lastAnswer_;
    int purgesAwaited_ = 0;
    bool comPortRefused_ = false;
    bool sawTelnet_ = false;
};

} // namespace telnet
