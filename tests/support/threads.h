// Threads that run a task and wait for it: one started before csx.dll was
// loaded, and new ones.
#ifndef CSX_TESTS_SUPPORT_THREADS_H
#define CSX_TESTS_SUPPORT_THREADS_H

#include <functional>

namespace csxtest {

// Runs task on a thread that was started before csx.dll was loaded and
// waits for it.
void onEarlyThread(const std::function<void()>& task);

// Runs task on a new thread and waits for it.
void onNewThread(const std::function<void()>& task);

} // namespace csxtest

#endif
