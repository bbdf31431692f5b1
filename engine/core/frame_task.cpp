/*
 * Runs coroutines as frame tasks on one loop. Start runs a task up to its first wait; the awaiter
 * writes the wait into the shared TaskState, and the frame and end-of-frame steps resume the tasks
 * whose wait is over. BeginFrame must set the frame number and time before the steps, since waits
 * are measured against them. Ended tasks are marked first and removed from the list by Compact
 * outside a running step.
 */
#include "engine/core/frame_task.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"

namespace engine {

// ---- FrameTask -------------------------------------------------------------

FrameTask& FrameTask::operator=(FrameTask&& o) noexcept {
  if (this != &o) {
    // The coroutine held so far is destroyed first, or its frame would leak.
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

FrameTask::~FrameTask() {
  if (handle_) handle_.destroy();
}

// Runs when a coroutine ends. A nested one passes control straight to the parent awaiting it; a
// root has no continuation, so control returns to TaskScheduler::Resume.
std::coroutine_handle<> FrameTask::FinalAwaiter::await_suspend(Handle h) noexcept {
  if (h.promise().continuation) return h.promise().continuation;
  return std::noop_coroutine();
}

std::coroutine_handle<> FrameTask::NestedAwaiter::await_suspend(Handle parent) noexcept {
  // The child shares the parent's state, so a wait inside it suspends the whole task and not just
  // the child.
  child.promise().state = parent.promise().state;
  child.promise().continuation = parent;
  return child;
}

void FrameTask::NestedAwaiter::await_resume() {
  // An exception in the child surfaces at the parent's co_await, where the parent can catch it.
  if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

// ---- TaskHandle ------------------------------------------------------------

bool TaskHandle::Running() const { return state_ && !state_->finished && !state_->stopped; }
// Stopped wins over finished, so a task has one outcome to report.
bool TaskHandle::Finished() const { return state_ && state_->finished && !state_->stopped; }
bool TaskHandle::Stopped() const { return state_ && state_->stopped; }

// ---- awaitables ------------------------------------------------------------

WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}, {}}; }
WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}, {}}; }
WaitAwaiter Seconds(double seconds) { return {WaitKind::Seconds, seconds, {}, {}}; }
WaitAwaiter UntilFunction(std::function<bool()> predicate) { return {WaitKind::Until, 0, std::move(predicate), {}}; }

bool WaitAwaiter::await_ready() const noexcept {
  // Awaiting an empty handle or a task that already ended goes straight on.
  if (kind == WaitKind::Task) return !awaited || awaited->finished || awaited->stopped;
  return false;
}

void WaitAwaiter::await_suspend(FrameTask::Handle h) {
  TaskState* s = h.promise().state;
  // h is the innermost coroutine, the one that must be resumed; resuming the root instead would
  // skip past its unfinished child.
  s->current = h;
  s->wait = kind;
  TaskScheduler* sch = s->scheduler;
  // Marks the step in which the wait began, so that Ready can refuse it within that same step.
  s->waitSerial = sch->CurrentSerial();
  s->waitFrame = sch->CurrentFrame();
  s->resumeAt = sch->CurrentTime() + seconds;
  s->predicate = predicate;
  s->awaited = awaited;
}

// ---- TaskScheduler ---------------------------------------------------------

TaskScheduler*& TaskScheduler::Current() {
  static TaskScheduler* current = nullptr;
  return current;
}

TaskScheduler::~TaskScheduler() { StopAll(); }

// The body runs at once up to its first wait, so a task without one has ended before this returns.
TaskHandle TaskScheduler::Start(FrameTask task, const void* owner) {
  if (!task.Valid()) return {};
  auto h = task.Release();
  auto s = std::make_shared<TaskState>();
  s->root = h;
  s->current = h;
  s->owner = owner;
  s->scheduler = this;
  h.promise().state = s.get();
  tasks_.push_back(s);
  Resume(s);
  return TaskHandle(s);
}

void TaskScheduler::Resume(const std::shared_ptr<TaskState>& s) {
  auto keep = s;  // the task may be stopped (and dropped from tasks_) while it runs
  // The old wait is cleared before resuming, because the coroutine writes its next one while it
  // runs; clearing afterwards would lose it.
  s->wait = WaitKind::None;
  s->predicate = nullptr;
  s->awaited.reset();
  s->running = true;
  ++resumes_;
  s->current.resume();
  s->running = false;
  // root is stored without its promise type; the typed handle is needed to read the exception.
  auto root = FrameTask::Handle::from_address(s->root.address());
  // Carries out a stop requested while the task was running, now that its frame is suspended and
  // may be destroyed.
  if (s->stopped) {
    Finish(s, true);
  } else if (root.done()) {
    // The exception ends this task alone: it is logged, the task counts as finished and the step
    // goes on with the others.
    if (root.promise().exception) {
      try {
        std::rethrow_exception(root.promise().exception);
      } catch (const std::exception& e) {
        Log::Error(std::string("Frame task ended by an exception: ") + e.what());
      } catch (...) {
        Log::Error("Frame task ended by an unknown exception");
      }
    }
    Finish(s, false);
  }
}

void TaskScheduler::Finish(const std::shared_ptr<TaskState>& s, bool stopped) {
  if (s->root) {
    // Destroying the frame runs the destructors of the coroutine's live locals, so they also run
    // for a stopped task.
    s->root.destroy();
    s->root = {};
    s->current = {};
  }
  s->predicate = nullptr;
  s->awaited.reset();
  s->wait = WaitKind::None;
  if (stopped)
    s->stopped = true;
  else
    s->finished = true;
}

void TaskScheduler::Stop(const TaskHandle& handle) {
  auto& s = handle.State();
  if (!s || s->finished || s->stopped || s->scheduler != this) return;
  // A running coroutine cannot be destroyed from within itself, so it is only marked here.
  if (s->running) {
    s->stopped = true;  // ends when it next suspends (see Resume)
    return;
  }
  Finish(s, true);
}

void TaskScheduler::StopAll() {
  // A copy, since destructors run by stopping a task may start or stop others and change tasks_.
  auto all = tasks_;
  for (auto& s : all) Stop(TaskHandle(s));
  Compact();
}

bool TaskScheduler::Ready(const TaskState& s, bool endOfFrame) const {
  if (s.finished || s.stopped || s.running || !s.root) return false;
  // A task resumed in step 5 that waits again records 5 and is refused for the rest of that step,
  // so it cannot run twice in it.
  if (s.waitSerial >= serial_) return false;  // taken in this very step
  switch (s.wait) {
    case WaitKind::EndOfFrame: return endOfFrame;
    case WaitKind::None: return false;
    default: break;
  }
  // The end-of-frame step serves EndOfFrame waits only; the other kinds wait for the next frame
  // step.
  if (endOfFrame) return false;
  switch (s.wait) {
    case WaitKind::NextFrame: return frame_ > s.waitFrame;
    // A microsecond of slack: durations often come from float fields (0.3f > 0.3).
    case WaitKind::Seconds: return time_ + 1e-6 >= s.resumeAt;
    case WaitKind::Until: return s.predicate && s.predicate();
    case WaitKind::Task: return !s.awaited || s.awaited->finished || s.awaited->stopped;
    default: return false;
  }
}

void TaskScheduler::BeginFrame(int64_t frame, double time) {
  frame_ = frame;
  time_ = time;
  ++serial_;
}

void TaskScheduler::RunFrameStep() {
  ++serial_;
  ++iterating_;
  size_t n = tasks_.size();  // tasks started during this step wait for the next one
  for (size_t i = 0; i < n; ++i) {
    // Copied out of the vector, because a resumed task may start another and make the vector
    // reallocate.
    auto s = tasks_[i];
    if (Ready(*s, false)) Resume(s);
  }
  --iterating_;
  Compact();
  ++serial_;
}

void TaskScheduler::RunEndOfFrameStep() {
  // A new serial lets an EndOfFrame wait taken in this frame's earlier step end here, in the same
  // frame.
  ++serial_;
  ++iterating_;
  size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    auto s = tasks_[i];
    if (Ready(*s, true)) Resume(s);
  }
  --iterating_;
  Compact();
  ++serial_;
}

void TaskScheduler::Compact() {
  if (iterating_ > 0) return;  // indices of the running step must stay valid
  std::erase_if(tasks_, [](const std::shared_ptr<TaskState>& s) { return s->finished || s->stopped; });
}

// Tells the loop how long it may idle. Waits until 12.5 and 14 give a deadline of 12.5; with no
// timed wait it stays infinite. Predicates are not called here, so an Until wait asks for a frame
// each time.
TaskScheduler::Demand TaskScheduler::NextDemand() const {
  Demand d;
  d.deadline = std::numeric_limits<double>::infinity();
  for (auto& p : tasks_) {
    const TaskState& s = *p;
    if (s.finished || s.stopped || !s.root) continue;
    switch (s.wait) {
      case WaitKind::NextFrame:
      case WaitKind::EndOfFrame:
      case WaitKind::Until: d.wantsFrame = true; break;
      case WaitKind::Task:
        // While the awaited task is still live, its own wait supplies the demand.
        if (!s.awaited || s.awaited->finished || s.awaited->stopped) d.wantsFrame = true;
        break;
      case WaitKind::Seconds: d.deadline = std::min(d.deadline, s.resumeAt); break;
      case WaitKind::None: break;
    }
  }
  return d;
}

size_t TaskScheduler::LiveCount() const {
  size_t n = 0;
  // Ended tasks may still sit in the list until Compact, so its size would count too many.
  for (auto& s : tasks_) n += (!s->finished && !s->stopped) ? 1 : 0;
  return n;
}

}  // namespace engine
