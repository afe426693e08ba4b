// FrameLog: what the link puts on the line and what comes back, frame by
// frame, for anyone who wants to watch (veltctl --trace, the frame log
// window, the tests).
//
// Thread contract
// ---------------
// * The channel calls its observer on the thread that makes the exchange
//   (the window thread or the poll worker), while that thread holds the
//   channel's exchange lock. OnFrame must therefore be short, must not make
//   an exchange of its own and must never wait for another thread (least of
//   all the window thread, which may be waiting for the exchange lock).
//   Copy the record into a queue and return.
// * VELTComPort::SetFrameObserver takes the exchange lock: once it returns,
//   no thread is inside the previous observer, which may then be destroyed.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

enum class FrameDirection : uint8_t { Sent, Received };

// One frame as the link saw it. A Sent record is the request as written;
// a Received record is what the read brought back for that request (all 8
// bytes, some, or none after a time-out), with the request's address,
// command and sub-code so that the reply can be read without its request.
struct FrameRecord {
    std::chrono::system_clock::time_point time;
    FrameDirection direction = FrameDirection::Sent;
    std::array<uint8_t, 8> bytes{};
    uint8_t length = 0;
    // Sent: 0 when the whole frame was written, -1 otherwise.
    // Received: the request's result (ResultOk, ResultLinkError,
    // ResultBadCheck, ResultBadLetter).
    int32_t result = 0;
    uint8_t address = 0;   // the request's target address
    uint8_t command = 0;   // the request's command code
    uint8_t sub = 0;       // the request's sub-code (0 for Identify)
    uint8_t arg = 0;       // the request's first argument byte
};

class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void OnFrame(const FrameRecord& frame) = 0;
};

// The words of the meanings. English unless the window's text table sets
// them (on the window thread, which is also the one that formats); veltctl
// keeps the English ones. The key=value figures are the same in every language.
struct FrameTexts {
    std::string identifyRequest = "identify request";
    std::string infoRequest = "info request";
    std::string statusRequest = "status request";
    std::string levelRequest = "status request (level)";
    std::string query = "query";
    std::string settingsWrite = "settings write";
    std::string lineSpeed = "line speed";
    std::string allSensors = "all sensors";
    std::string newAddress = "new address";
    std::string resetAddress = "reset to address 0";
    std::string lineCommand = "line command";
    std::string command = "command";
    std::string address = "address";
    std::string notWritten = "not written";
    std::string noReply = "no reply (time-out)";
    std::string lateReply = "late reply (after the time-out)";
    std::string shortReply = "short reply";
    std::string bytesOf8 = "of 8 bytes";
    std::string wrongCheck = "wrong check byte";
    std::string wrongLetter = "wrong reply letter";
    std::string result = "result";
    std::string identifyReply = "identify reply";
    std::string infoReply = "info reply";
    std::string statusReply = "status reply";
    std::string queryReply = "query reply";
    std::string settingsReply = "settings reply";
    std::string lineReply = "line command reply";
    std::string reply = "reply";
};
FrameTexts& frameTexts();

// The bytes in hexadecimal, blank-separated ("03 02 03 00 00 00 00 1D").
std::string FrameHex(const FrameRecord& frame);
// What the frame means: "status request, address 3",
// "status reply: alarm=0 signal=41 threshold=9", "no reply (time-out)".
std::string DescribeFrame(const FrameRecord& frame);
// One log line: time (hh:mm:ss.mmm, local), arrow, bytes and meaning:
// "19:02:11.348 → 03 02 03 00 00 00 00 1D  status request, address 3".
std::string FormatFrame(const FrameRecord& frame);
