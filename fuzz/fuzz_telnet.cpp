// The Telnet layer of a network line against whatever a device server, or
// anything else listening at the address a user typed, may send.
//
// The first byte chooses the size of the pieces the rest is fed in (0: all
// at once). Checked for every input:
// * the decoder gives the same line data and answers however the bytes are
//   split across reads;
// * line data never holds more bytes than came in;
// * data escaped by this side comes through a decoder unchanged and draws
//   no answer;
// * the answers never outgrow what came in: this side only answers, so it
//   cannot keep a negotiation going on its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "link/Telnet.h"

namespace {

using Bytes = std::vector<uint8_t>;

void FeedInPieces(telnet::TelnetCodec& codec, const uint8_t* in, size_t size, size_t piece, Bytes& data,
                  Bytes& answers)
{
    for (size_t at = 0; at < size;) {
        const size_t n = piece == 0 ? size - at : std::min(piece, size - at);
        codec.Feed(in + at, n, data, answers);
        at += n;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = input[0] % 17;
    const uint8_t* in = input + 1;
    const size_t length = size - 1;

    telnet::TelnetCodec whole, split;
    whole.Opening();
    split.Opening();
    Bytes wholeData, wholeAnswers, splitData, splitAnswers;
    whole.Feed(in, length, wholeData, wholeAnswers);
    FeedInPieces(split, in, length, piece, splitData, splitAnswers);
    if (wholeData != splitData || wholeAnswers != splitAnswers)
        abort();
    if (wholeData.size() > length)
        abort();

    telnet::TelnetCodec fresh;
    Bytes escaped, freshData, freshAnswers;
    telnet::EscapeData(in, length, escaped);
    fresh.Feed(escaped.data(), escaped.size(), freshData, freshAnswers);
    if (freshData != Bytes(in, in + length) || !freshAnswers.empty())
        abort();

    if (wholeAnswers.size() > length)
        abort();
    return 0;
}
