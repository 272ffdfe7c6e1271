#include "support/threads.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace csxtest {

namespace {

// A thread that serves tasks one at a time. The one below starts with the
// program, so it is running before any test loads csx.dll.
class Worker {
  public:
    // Waits until the thread runs: a thread gets its DLL thread attach calls
    // when it starts running, so one still starting when csx.dll loads would
    // be given a buffer after all.
    Worker() : thread_([this] { serve(); }) {
        run([] {});
    }
    ~Worker() {
        run(nullptr);
        thread_.join();
    }
    void run(const std::function<void()>& task) {
        std::unique_lock<std::mutex> lock(m_);
        task_ = task;
        stop_ = !task;
        pending_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return !pending_; });
    }

  private:
    void serve() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return pending_; });
            if (stop_)
                break;
            task_();
            pending_ = false;
            cv_.notify_all();
        }
        pending_ = false;
        cv_.notify_all();
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::function<void()> task_;
    bool pending_ = false;
    bool stop_ = false;
    std::thread thread_;
};

Worker early;

} // namespace

void onEarlyThread(const std::function<void()>& task) {
    early.run(task);
}

void onNewThread(const std::function<void()>& task) {
    std::thread(task).join();
}

} // namespace csxtest
