#pragma once
// Frame tasks: C++20 coroutines that run across frames of the main loop.
//
//   engine::FrameTask Blink(Ref<Image> img) {
//     co_await engine::Seconds(0.5);
//     ...
//   }
//   component->StartTask(Blink(img));
//
// Rules (tested in tests/engine/core):
// - A task starts eagerly: StartTask runs it to its first wait before returning.
// - Waits resume in the frame step named below. A wait never resumes inside the
//   same step in which it was taken.
//     NextFrame()   step 4 of the next frame
//     Seconds(s)    the first step 4 at which Time::time() >= (time when taken) + s
//     Until(pred)   the first step 4, after the wait was taken, at which pred() is true
//     EndOfFrame()  step 7 of the current frame; taken inside step 7, step 7 of the next frame
//     a TaskHandle  step 4 after that task has finished or was stopped
//     a FrameTask   runs nested at once, inside the awaiting task; the awaiting task goes on
//                   as soon as the nested one ends (no frame passes by itself)
// - Stopping a task destroys its coroutine frames (locals are destroyed); it never
//   resumes again. A task that stops itself, or is stopped while running, ends at its
//   next suspension. Tasks awaiting a stopped task resume as if it had finished.
// - Tasks stop when stopped by handle, when their owner component's object is
//   destroyed or becomes inactive, and when the scene is unloaded.
// - An exception escaping a task is logged as an error and ends that task.
// - Waiting on an HTTP request: co_await request (engine/net/request_await.h). Stopping such a
//   task leaves the request and its own completion callback alone.
// - g++ 12 destroys a temporary that owns resources twice when it is an argument inside a
//   co_await expression (a lambda capturing a shared_ptr, a std::function, a TaskHandle made
//   on the spot). Until() therefore refuses such temporaries at compile time: name them first
//   (auto ready = [p] { return p->done; }; co_await Until(ready);). Lambdas capturing only
//   references, pointers or numbers are fine inline.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class TaskScheduler;
struct TaskState;

class FrameTask {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    TaskState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;
    FrameTask get_return_object() { return FrameTask(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };

  FrameTask() = default;
  explicit FrameTask(Handle h) : handle_(h) {}
  FrameTask(FrameTask&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  FrameTask& operator=(FrameTask&& o) noexcept;
  FrameTask(const FrameTask&) = delete;
  FrameTask& operator=(const FrameTask&) = delete;
  ~FrameTask();

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() {
    auto h = handle_;
    handle_ = {};
    return h;
  }

  // Awaiting a FrameTask runs it nested inside the awaiting task.
  struct NestedAwaiter {
    Handle child;
    bool await_ready() noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();
  };
  NestedAwaiter operator co_await() & noexcept { return {handle_}; }
  NestedAwaiter operator co_await() && noexcept { return {handle_}; }

 private:
  Handle handle_;
};

// Handle of a started task. Copyable; empty handles are allowed everywhere.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<TaskState> s) : state_(std::move(s)) {}
  bool Running() const;  // started, not finished, not stopped
  bool Finished() const; // ended normally
  bool Stopped() const;
  bool Empty() const { return !state_; }
  const std::shared_ptr<TaskState>& State() const { return state_; }
  bool operator==(const TaskHandle& o) const { return state_ == o.state_; }

 private:
  std::shared_ptr<TaskState> state_;
};

enum class WaitKind { None, NextFrame, Seconds, Until, EndOfFrame, Task };

struct TaskState {
  std::coroutine_handle<> root;     // owned
  std::coroutine_handle<> current;  // innermost suspended frame
  WaitKind wait = WaitKind::None;
  uint64_t waitSerial = 0;   // scheduler step in which the wait was taken
  int64_t waitFrame = 0;
  double resumeAt = 0;
  std::function<bool()> predicate;
  std::shared_ptr<TaskState> awaited;
  bool running = false;
  bool finished = false;
  bool stopped = false;
  const void* owner = nullptr;
  TaskScheduler* scheduler = nullptr;
};

// Awaitables.
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> predicate;
  std::shared_ptr<TaskState> awaited;
  bool await_ready() const noexcept;
  void await_suspend(FrameTask::Handle h);
  void await_resume() noexcept {}
};

WaitAwaiter NextFrame();
WaitAwaiter EndOfFrame();
WaitAwaiter Seconds(double seconds);
// The form for code outside a co_await expression (awaiter factories).
WaitAwaiter UntilFunction(std::function<bool()> predicate);
template <class F>
WaitAwaiter Until(F&& predicate) {
  static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                "co_await Until(...): name a predicate that owns resources before awaiting it "
                "(g++ 12 destroys such temporaries of a co_await expression twice)");
  return UntilFunction(std::function<bool()>(std::forward<F>(predicate)));
}
inline WaitAwaiter operator co_await(const TaskHandle& h) {
  return WaitAwaiter{WaitKind::Task, 0, {}, h.State()};
}
// A handle made on the spot would be destroyed twice (see above): name it first.
WaitAwaiter operator co_await(TaskHandle&& h) = delete;

// Runs the tasks of one loop. Owned by engine::Loop; usable alone in tests.
class TaskScheduler {
 public:
  TaskScheduler() = default;
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Starts the task at once (runs to its first wait). owner is an opaque tag.
  TaskHandle Start(FrameTask task, const void* owner = nullptr);
  void Stop(const TaskHandle& handle);
  void StopAll();

  // Called by the loop at the start of each frame, before any step runs.
  void BeginFrame(int64_t frame, double time);
  // Frame steps, called by the loop.
  void RunFrameStep();       // step 4
  void RunEndOfFrameStep();  // step 7

  size_t LiveCount() const;
  // What the waiting tasks ask of the next frames (the loop's frames on demand):
  //   wantsFrame  a task waits on the next frame, on the end of a frame, on a condition
  //               (polled every frame while pending) or on a task that has already ended
  //   deadline    the earliest time (Time::time() scale) at which a Seconds wait ends;
  //               +infinity when none waits. A task waiting on another task that still
  //               runs asks nothing itself: the awaited task's own wait does.
  struct Demand {
    bool wantsFrame = false;
    double deadline = 0;
  };
  Demand NextDemand() const;
  // Number of task resumptions so far (a frame that resumed a task may have changed anything).
  uint64_t ResumeCount() const { return resumes_; }
  uint64_t CurrentSerial() const { return serial_; }
  int64_t CurrentFrame() const { return frame_; }
  double CurrentTime() const { return time_; }

  // The scheduler of the running loop (set by engine::Loop).
  static TaskScheduler*& Current();

 private:
  void Resume(const std::shared_ptr<TaskState>& s);
  void Finish(const std::shared_ptr<TaskState>& s, bool stopped);
  bool Ready(const TaskState& s, bool endOfFrame) const;
  void Compact();

  std::vector<std::shared_ptr<TaskState>> tasks_;
  uint64_t serial_ = 1;
  int64_t frame_ = 0;
  double time_ = 0;
  int iterating_ = 0;
  uint64_t resumes_ = 0;
};

}  // namespace engine
