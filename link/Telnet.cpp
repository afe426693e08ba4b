/*
 * Builds the bytes this side sends to a Telnet COM-port server and decodes the bytes it sends
 * back. Feed runs a byte-at-a-time state machine whose state, verb and partial subnegotiation stay
 * in the codec between calls. Negotiations go to Negotiate, which updates the us_ and him_ option
 * tables and writes replies. Completed subnegotiations go to SubnegotiationDone, which counts
 * COM-port answers and settles pending purges. Calling Opening first lets the server's replies to
 * it be taken as answers rather than as fresh requests.
 */
#include "link/Telnet.h"

namespace telnet {

namespace {

// Options this side performs when asked, and options it lets the server perform.
bool WeMay(uint8_t option)
{
    // COM-PORT-OPTION is in this set, so a DO COM-PORT-OPTION that arrives before Opening is still
    // accepted with WILL.
    return option == OptBinary || option == OptSuppressGoAhead || option == OptComPort;
}

bool HeMay(uint8_t option)
{
    // COM-PORT-OPTION is not in this set: a server offering WILL 44 gets DONT, since only this
    // side performs it.
    return option == OptBinary || option == OptSuppressGoAhead;
}

// A subnegotiation longer than this is not a COM-port answer; the rest is dropped.
constexpr size_t MaxSubnegotiation = 64;

} // namespace

void EscapeData(const uint8_t* data, size_t length, std::vector<uint8_t>& out)
{
    // The extra 2 only covers a couple of doubled 0xFF bytes; more of them just let push_back grow
    // the vector.
    out.reserve(out.size() + length + 2);
    for (size_t i = 0; i < length; ++i) {
        out.push_back(data[i]);
        if (data[i] == IAC)
            out.push_back(IAC);
    }
}

std::vector<uint8_t> ComPortRequest(uint8_t command, const std::vector<uint8_t>& value)
{
    // The header bytes are written unescaped; only the value part can hold 0xFF and needs
    // doubling.
    std::vector<uint8_t> out{IAC, SB, OptComPort, command};
    EscapeData(value.data(), value.size(), out);
    out.push_back(IAC);
    out.push_back(SE);
    return out;
}

std::vector<uint8_t> LineRequests(int baud, int parityCode, int stopBitsCode)
{
    // The cast to unsigned makes the shifts well defined. For example, 9600 is 0x00002580 and is
    // sent as 0x00, 0x00, 0x25, 0x80.
    const auto b = static_cast<uint32_t>(baud);
    std::vector<uint8_t> out = ComPortRequest(CpSetBaudRate, {static_cast<uint8_t>(b >> 24), static_cast<uint8_t>(b >> 16),
                                                              static_cast<uint8_t>(b >> 8), static_cast<uint8_t>(b)});
    const auto append = [&out](const std::vector<uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); };
    append(ComPortRequest(CpSetDataSize, {8}));
    // Channel parity codes 0..4 become RFC values 1..5. For example, code 2 (even) is sent as 3.
    if (parityCode >= 0 && parityCode <= 4)
        append(ComPortRequest(CpSetParity, {static_cast<uint8_t>(parityCode + 1)}));
    // Stop-bits codes: 0 one, 1 one and a half, 2 two.
    static constexpr uint8_t stopSize[] = {1, 3, 2};
    // Code 1 maps through stopSize to 3, the RFC value for one and a half stop bits.
    if (stopBitsCode >= 0 && stopBitsCode <= 2)
        append(ComPortRequest(CpSetStopSize, {stopSize[stopBitsCode]}));
    return out;
}

std::vector<uint8_t> TelnetCodec::Opening()
{
    // These states are set before the bytes go out, so the server's DO or WILL reply lands in the
    // WantYes branch of Negotiate and is not answered again.
    us_[OptComPort] = OptionState::WantYes;
    us_[OptBinary] = OptionState::WantYes;
    him_[OptBinary] = OptionState::WantYes;
    return {IAC, WILL, OptComPort, IAC, WILL, OptBinary, IAC, DO, OptBinary};
}

void TelnetCodec::Negotiate(uint8_t verb, uint8_t option, std::vector<uint8_t>& answers)
{
    // Any negotiation counts as proof that the far end speaks Telnet.
    sawTelnet_ = true;
    const auto say = [&answers](uint8_t v, uint8_t o) {
        answers.push_back(IAC);
        answers.push_back(v);
        answers.push_back(o);
    };
    switch (verb) {
    case DO:
        // A DO for an option already at Yes falls through both branches and gets no reply, which
        // keeps the two sides from looping.
        if (us_[option] == OptionState::WantYes) {
            us_[option] = OptionState::Yes;   // the answer to our WILL
        } else if (us_[option] == OptionState::No) {
            if (WeMay(option)) {
                us_[option] = OptionState::Yes;
                say(WILL, option);
            } else {
                say(WONT, option);
            }
        }
        break;
    case DONT:
        // A refusal counts only after this side had offered or agreed to the option. A DONT for an
        // option still at No leaves the flag alone.
        if (option == OptComPort && us_[option] != OptionState::No)
            comPortRefused_ = true;
        // Only a change from Yes needs a WONT. WantYes drops to No silently, because the DONT is
        // itself the reply.
        if (us_[option] == OptionState::Yes)
            say(WONT, option);
        us_[option] = OptionState::No;
        break;
    case WILL:
        if (him_[option] == OptionState::WantYes) {
            him_[option] = OptionState::Yes;   // the answer to our DO
        } else if (him_[option] == OptionState::No) {
            if (HeMay(option)) {
                him_[option] = OptionState::Yes;
                say(DO, option);
            } else {
                say(DONT, option);
            }
        }
        break;
    case WONT:
        if (him_[option] == OptionState::Yes)
            say(DONT, option);
        him_[option] = OptionState::No;
        break;
    default:
        break;
    }
}

void TelnetCodec::SubnegotiationDone()
{
    sawTelnet_ = true;
    // sub_[0] is the option byte after SB, and sub_[1] is the command code.
    if (sub_.size() < 2 || sub_[0] != OptComPort)
        return;   // another option's subnegotiation: nothing this side asked for
    const uint8_t code = sub_[1];
    // Only server codes 101..199 are taken. For example, 112 gives command 12 (PURGE-DATA), which
    // fits answers_ indexes 1..99.
    if (code <= CpServerOffset || code >= CpServerOffset + 100)
        return;
    const uint8_t command = static_cast<uint8_t>(code - CpServerOffset);
    ++answers_[command];
    // The reply value replaces any earlier one, whatever command it answers.
    lastAnswer_.assign(sub_.begin() + 2, sub_.end());
    // Each PURGE-DATA answer lowers the count; at zero, Feed passes line data through again.
    if (command == CpPurgeData && purgesAwaited_ > 0)
        --purgesAwaited_;
}

void TelnetCodec::Feed(const uint8_t* in, size_t length, std::vector<uint8_t>& data, std::vector<uint8_t>& answers)
{
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = in[i];
        switch (state_) {
        case State::Data:
            // While purges are awaited, plain data bytes are dropped but commands are still
            // parsed.
            if (c == IAC)
                state_ = State::Iac;
            else if (purgesAwaited_ == 0)
                data.push_back(c);
            break;
        case State::Iac:
            // IAC IAC is one literal 0xFF data byte.
            if (c == IAC) {
                if (purgesAwaited_ == 0)
                    data.push_back(IAC);
                state_ = State::Data;
            } else if (c == WILL || c == WONT || c == DO || c == DONT) {
                verb_ = c;
                state_ = State::Option;
            } else if (c == SB) {
                // The buffer is cleared only at SB, so its contents last until the next
                // subnegotiation starts.
                sub_.clear();
                state_ = State::Sub;
            } else {
                sawTelnet_ = true;   // NOP, GA, DM and the like carry nothing for a line
                state_ = State::Data;
            }
            break;
        case State::Option:
            Negotiate(verb_, c, answers);
            state_ = State::Data;
            break;
        case State::Sub:
            if (c == IAC)
                state_ = State::SubIac;
            else if (sub_.size() < MaxSubnegotiation)
                sub_.push_back(c);
            break;
        case State::SubIac:
            if (c == IAC) {
                if (sub_.size() < MaxSubnegotiation)
                    sub_.push_back(IAC);
                state_ = State::Sub;
            } else if (c == SE) {
                SubnegotiationDone();
                state_ = State::Data;
            } else {
                // A command inside a subnegotiation ends it (RFC 855 leaves
                // this open; servers do not send it): take it as the end.
                SubnegotiationDone();
                state_ = State::Iac;
                // When the byte is the first of a call, i wraps to SIZE_MAX and the loop's ++i
                // brings it back to 0; unsigned wrapping is defined, so the same byte is read
                // again in the Iac state.
                --i;   // read the command again as after IAC
            }
            break;
        }
    }
}

} // namespace telnet
