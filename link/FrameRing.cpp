/*
 * Buffers frames from the observer's thread in a locked pending queue and moves them into the
 * reader's ring on Collect. Both queues hold at most capacity frames. Frames pushed out of pending
 * count as lost. Frames pushed out of the ring advance the first sequence number, so numbers stay
 * tied to frames.
 */
#include "link/FrameRing.h"

FrameRing::FrameRing(size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

void FrameRing::OnFrame(const FrameRecord& frame)
{
    std::lock_guard lock(mutex_);
    pending_.push_back(frame);
    if (pending_.size() > capacity_) {
        pending_.pop_front();
        ++pendingDropped_;
    }
}

FrameRing::Collected FrameRing::Collect()
{
    std::deque<FrameRecord> incoming;
    size_t lost = 0;
    {
        std::lock_guard lock(mutex_);
        incoming.swap(pending_);
        lost = pendingDropped_;
        pendingDropped_ = 0;
    }
    Collected c;
    c.lost = lost;
    for (auto& f : incoming)
        ring_.push_back(f);
    while (ring_.size() > capacity_) {
        ring_.pop_front();
        ++first_;
        ++c.removed;
    }
    // Frames both added and removed in this pass never were rows of a reader.
    const size_t passedThrough = c.removed > 0 && incoming.size() > capacity_ ? incoming.size() - capacity_ : 0;
    c.added = incoming.size() - passedThrough;
    c.removed -= passedThrough;
    c.lost += passedThrough;
    return c;
}

void FrameRing::Clear()
{
    // Collecting first keeps pending frames from reappearing, and first_ advances past the cleared
    // ones.
    Collect();
    first_ += ring_.size();
    ring_.clear();
}

size_t FrameRing::Pending() const
{
    std::lock_guard lock(mutex_);
    return pending_.size();
}
