// FrameRing: a bounded log of the frames on the line, fed by the link's
// frame observer from whatever thread exchanges, read on one thread.
//
// Thread contract
// ---------------
// * OnFrame may be called from any thread (it is the link's observer): it
//   only appends a copy to a pending queue under a short lock, and never
//   waits for anything else.
// * Collect, Clear and the readers (Size, At, FirstSequence) belong to one
//   reading thread (the window thread in the program). Collect moves what is
//   pending into the ring, so readers see the frames as of their last Collect.
// * The ring keeps the newest `capacity` frames; the pending queue is held to
//   the same bound, so memory stays bounded however long nobody collects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "link/FrameLog.h"

class FrameRing : public FrameObserver {
public:
    explicit FrameRing(size_t capacity = 20000);

    void OnFrame(const FrameRecord& frame) override;

    struct Collected {
        size_t added = 0;     // frames that entered the ring, at its end
        size_t removed = 0;   // oldest frames that left the ring, from its front
        size_t lost = 0;      // frames that came and went while nobody collected
    };
    Collected Collect();
    void Clear();

    size_t Capacity() const { return capacity_; }
    size_t Size() const { return ring_.size(); }
    // Frame i of the ring, 0 the oldest.
    const FrameRecord& At(size_t i) const { return ring_[i]; }
    // Running number of At(0) since the ring was made; each frame gets the next one.
    uint64_t FirstSequence() const { return first_; }
    // Frames waiting for the next Collect.
    size_t Pending() const;

private:
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<FrameRecord> pending_;
    size_t pendingDropped_ = 0;
    std::deque<FrameRecord> ring_;
    uint64_t first_ = 0;
};
