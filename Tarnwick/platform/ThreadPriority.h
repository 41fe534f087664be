#pragma once

namespace Tarnwick {

// Makes the calling thread nicer, up to `niceness`, so that the threads others wait on get a processor
// before it. Never raises a thread's priority: one already as nice stays as it is. On Linux a thread's
// nice value is its own, set through its thread id; a failure leaves it as it was.
void lowerCurrentThreadPriority(int niceness);

} // namespace Tarnwick
