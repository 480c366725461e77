/*
 * Counts wake-ups of one descriptor through an io_uring whose queues are mapped into the process.
 * Starting the ring maps the queues and arms a single multishot poll; the host then adds a
 * completion at each wake-up, and taking the count only moves the head of the completion queue up
 * to its tail. A host call is needed there only after an overflow or when the poll has ended. All
 * state sits in one static ring, so one descriptor is counted at a time.
 */
#include "platform/kernel/host_cache/notice_ring.h"

#include <linux/io_uring.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Room for the wake-ups of a long stretch between two looks.
#define RING_COMPLETIONS 1024

// The defaults mean "not held", so Unmap can release a ring at whatever stage its setup stopped.
// The pointers lead into the shared mapping and die with it.
struct Ring {
    int fd = -1;
    int watched = -1;
    void* shared = MAP_FAILED;
    size_t sharedSize = 0;
    io_uring_sqe* requests = static_cast<io_uring_sqe*>(MAP_FAILED);
    size_t requestsSize = 0;
    unsigned* requestTail = nullptr;
    unsigned* requestOrder = nullptr;
    unsigned requestMask = 0;
    unsigned* flags = nullptr;
    unsigned* doneHead = nullptr;
    unsigned* doneTail = nullptr;
    unsigned doneMask = 0;
    io_uring_cqe* done = nullptr;
    bool armed = false;
};

Ring ring;

template <typename T>
T* At(size_t offset) {
    return reinterpret_cast<T*>(static_cast<char*>(ring.shared) + offset);
}

void Unmap() {
    if (ring.shared != MAP_FAILED) munmap(ring.shared, ring.sharedSize);
    if (ring.requests != MAP_FAILED) munmap(ring.requests, ring.requestsSize);
    // The watched descriptor is the caller's and stays open.
    if (ring.fd >= 0) close(ring.fd);
    ring = Ring{};
}

// One poll of the descriptor that stays armed and completes at each wake-up.
bool Arm() {
    unsigned tail = *ring.requestTail;
    unsigned slot = tail & ring.requestMask;
    io_uring_sqe* request = &ring.requests[slot];
    std::memset(request, 0, sizeof *request);
    request->opcode = IORING_OP_POLL_ADD;
    request->fd = ring.watched;
    request->poll32_events = POLLIN;
    request->len = IORING_POLL_ADD_MULTI;
    ring.requestOrder[slot] = slot;
    // Published after the entry is filled in: the release order keeps the host from seeing the new
    // tail before the request.
    __atomic_store_n(ring.requestTail, tail + 1, __ATOMIC_RELEASE);
    ring.armed = syscall(__NR_io_uring_enter, ring.fd, 1, 0, 0, nullptr, 0) == 1;
    return ring.armed;
}

}  // namespace

bool StartReadinessRing(int fd) {
    // A ring still running is dropped first, since its mappings would otherwise be lost.
    EndReadinessRing();
    io_uring_params params;
    std::memset(&params, 0, sizeof params);
    params.flags = IORING_SETUP_CQSIZE;
    params.cq_entries = RING_COMPLETIONS;
    ring.fd = static_cast<int>(syscall(__NR_io_uring_setup, 2, &params));
    // One mapping must serve both queues, and completions that do not fit must be kept by the
    // host, as the code below relies on both.
    if (ring.fd < 0 || (params.features & IORING_FEAT_SINGLE_MMAP) == 0 ||
        (params.features & IORING_FEAT_NODROP) == 0) {
        Unmap();
        return false;
    }
    // The queues share the mapping, so it must reach the end of whichever lies further.
    ring.sharedSize = std::max(params.sq_off.array + params.sq_entries * sizeof(unsigned),
                               params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe));
    ring.shared = mmap(nullptr, ring.sharedSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring.fd,
                       IORING_OFF_SQ_RING);
    ring.requestsSize = params.sq_entries * sizeof(io_uring_sqe);
    ring.requests = static_cast<io_uring_sqe*>(
        mmap(nullptr, ring.requestsSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring.fd, IORING_OFF_SQES));
    if (ring.shared == MAP_FAILED || ring.requests == MAP_FAILED) {
        Unmap();
        return false;
    }
    ring.requestTail = At<unsigned>(params.sq_off.tail);
    ring.requestOrder = At<unsigned>(params.sq_off.array);
    ring.requestMask = *At<unsigned>(params.sq_off.ring_mask);
    ring.flags = At<unsigned>(params.sq_off.flags);
    ring.doneHead = At<unsigned>(params.cq_off.head);
    ring.doneTail = At<unsigned>(params.cq_off.tail);
    ring.doneMask = *At<unsigned>(params.cq_off.ring_mask);
    ring.done = At<io_uring_cqe>(params.cq_off.cqes);
    ring.watched = fd;
    // A system that cannot keep a poll armed refuses it at once.
    bool lost = false;
    // A completion already here counts as refusal, so the descriptor must not be readable yet when
    // counting starts.
    if (!Arm() || TakeReadinessCount(&lost) != 0 || lost) {
        Unmap();
        return false;
    }
    return true;
}

bool ReadinessRingLive() { return ring.fd >= 0; }

// Sets `*lost` but never clears it: the caller does so beforehand.
int TakeReadinessCount(bool* lost) {
    if (ring.fd < 0) return 0;
    unsigned head = *ring.doneHead;
    unsigned tail = __atomic_load_n(ring.doneTail, __ATOMIC_ACQUIRE);
    int count = 0;
    // Head and tail run on freely and are masked only to find a slot: with 1024 completions, head
    // 1030 reads slot 6.
    for (; head != tail; ++head) {
        // The last completion of a poll that ended says so.
        if ((ring.done[head & ring.doneMask].flags & IORING_CQE_F_MORE) == 0) ring.armed = false;
        ++count;
    }
    // Gives the slots back to the host, only once they have been read.
    __atomic_store_n(ring.doneHead, head, __ATOMIC_RELEASE);
    if (__atomic_load_n(ring.flags, __ATOMIC_ACQUIRE) & IORING_SQ_CQ_OVERFLOW) {
        // Completions kept aside by the host come into the queue at the next look.
        syscall(__NR_io_uring_enter, ring.fd, 0, 0, IORING_ENTER_GETEVENTS, nullptr, 0);
        *lost = true;
    }
    // Wake-ups between the poll's end and its re-arming go uncounted. If arming fails, the next
    // call reports a loss and tries again.
    if (!ring.armed) {
        *lost = true;
        Arm();
    }
    return count;
}

void EndReadinessRing() { Unmap(); }
