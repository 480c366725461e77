// A count of the times a descriptor became readable, kept by the host in
// memory the process shares with it (an io_uring completion queue fed by a
// poll that stays armed): asking it costs no host call, and no signal
// interrupts the process when the descriptor becomes readable. A wake-up
// that comes while the process is in a host call is counted before that
// call returns.
#pragma once

// Starts counting for `fd`: false where the host offers no such ring (an
// older system, or one that refuses io_uring), and nothing is counted.
bool StartReadinessRing(int fd);
// Whether the ring counts.
bool ReadinessRingLive();
// The wake-ups since the last call. `*lost` is set when some may have gone
// uncounted (the poll ended and was armed again, or the queue overflowed).
int TakeReadinessCount(bool* lost);
// Stops counting, and lets go of the ring. In a child made by fork this
// lets go of the child's copies alone: the parent's ring counts on.
void EndReadinessRing();
