// Frame tasks: when each wait resumes, nesting, stopping.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "recorder.h"

using engine::FrameTask;
using engine::Loop;
using engine::TaskHandle;
using Lines = std::vector<std::string>;

namespace {

struct TaskFixture : ::testing::Test {
  Journal j;
  Loop loop;
  Recorder* owner = nullptr;
  // AddRecorder's frames flag stays false here, so the owner logs its start and deactivation but
  // no "owner.frame" lines. The journal already holds "owner.create" and "owner.activate" when a
  // test body begins.
  void SetUp() override { owner = AddRecorder(loop.CreateObject("Owner"), j, "owner"); }
};

// The tag is taken by value because a coroutine keeps its parameters in its frame; a reference to
// the caller's temporary would dangle after the first wait. The journal is a reference, so it must
// outlive the task.
FrameTask Steps(Journal& j, std::string tag) {
  j.Add(tag + ":0");
  co_await engine::NextFrame();
  j.Add(tag + ":1 frame " + std::to_string(engine::Time::frameCount()));
  co_await engine::EndOfFrame();
  j.Add(tag + ":2 end of frame " + std::to_string(engine::Time::frameCount()));
}

}  // namespace

TEST_F(TaskFixture, StartsEagerlyAndResumesAtTheNamedSteps) {
  j.Take();
  auto h = owner->StartTask(Steps(j, "t"));
  EXPECT_EQ(j.Take(), (Lines{"t:0"}));  // ran to its first wait inside StartTask
  EXPECT_TRUE(h.Running());
  loop.Frame(0.016);
  // One Frame call ends both waits. EndOfFrame is taken in the middle of frame 1 and resumes at
  // the end of that same frame, so both lines show frame 1.
  EXPECT_EQ(j.Take(), (Lines{"owner.start", "t:1 frame 1", "t:2 end of frame 1"}));
  EXPECT_TRUE(h.Finished());
}

TEST_F(TaskFixture, EndOfFrameTakenInsideEndOfFrameResumesAtTheNextFramesEnd) {
  // The lambda captures nothing and gets its state as a parameter: captures live in the closure,
  // not in the coroutine frame, while parameters are carried into the frame.
  auto task = [](Journal& jj) -> FrameTask {
    co_await engine::EndOfFrame();
    jj.Add("eof " + std::to_string(engine::Time::frameCount()));
    // This wait is taken while the end of frame 1 is being handled. It must not be served in the
    // same pass, which would give "eof 1" twice.
    co_await engine::EndOfFrame();
    jj.Add("eof " + std::to_string(engine::Time::frameCount()));
  };
  owner->StartTask(task(j));
  j.Take();
  loop.Frame(0.016);
  loop.Frame(0.016);
  EXPECT_EQ(j.Take(), (Lines{"owner.start", "eof 1", "eof 2"}));
}

TEST_F(TaskFixture, SecondsResumeExactlyOnTheManualClock) {
  // A negative value means the task has not resumed yet.
  double resumedAt = -1;
  auto task = [](double& at) -> FrameTask {
    co_await engine::Seconds(0.1);
    at = engine::Time::time();
  };
  owner->StartTask(task(resumedAt));
  loop.Advance(0.09);
  EXPECT_LT(resumedAt, 0);
  loop.Advance(0.01);
  // The clock is a sum of binary fractions (0.09 + 0.01), so the time is compared with a
  // tolerance.
  EXPECT_NEAR(resumedAt, 0.1, 1e-9);
}

TEST_F(TaskFixture, UntilChecksEachFrameAndNestedTasksRunInline) {
  bool flag = false;
  auto inner = [](Journal& jj) -> FrameTask {
    jj.Add("inner begins");
    co_await engine::NextFrame();
    jj.Add("inner ends");
  };
  // Capturing by reference works here because the closure, flag and inner are locals of the test
  // that outlive every resume.
  auto outer = [&](Journal& jj) -> FrameTask {
    co_await engine::Until([&] { return flag; });
    jj.Add("flag seen");
    co_await inner(jj);
    jj.Add("after inner, frame " + std::to_string(engine::Time::frameCount()));
  };
  owner->StartTask(outer(j));
  j.Take();
  loop.RunFrames(3);
  // Three checks of a false predicate leave the task waiting, so only the owner's start is logged.
  EXPECT_EQ(j.Take(), (Lines{"owner.start"}));
  flag = true;
  loop.Frame(0.016);  // frame 4
  loop.Frame(0.016);  // frame 5
  // In frame 4 the predicate holds and inner runs at once up to its own NextFrame. In frame 5
  // inner ends and outer goes on in that same frame, with no extra frame lost on the return.
  EXPECT_EQ(j.Take(), (Lines{"flag seen", "inner begins", "inner ends", "after inner, frame 5"}));
}

TEST_F(TaskFixture, AwaitingAStoppedTaskResumesAsIfItHadFinished) {
  auto forever = []() -> FrameTask {
    for (;;) co_await engine::NextFrame();
  };
  auto h = owner->StartTask(forever());
  auto waiter = [](TaskHandle other, Journal& jj) -> FrameTask {
    co_await other;
    jj.Add(other.Stopped() ? "other stopped" : "other finished");
  };
  owner->StartTask(waiter(h, j));
  loop.RunFrames(2);
  j.Take();
  // The awaited task loops for ever, so stopping it is the one way the waiter can get on. The
  // handle still tells a stop from a normal end afterwards.
  owner->StopTask(h);
  EXPECT_TRUE(h.Stopped());
  loop.Frame(0.016);
  EXPECT_EQ(j.Take(), (Lines{"other stopped"}));
}

TEST_F(TaskFixture, StoppedTaskNeverResumesAndItsLocalsAreDestroyed) {
  auto alive = std::make_shared<int>(0);
  auto task = [](std::shared_ptr<int> keep, Journal& jj) -> FrameTask {
    co_await engine::NextFrame();
    jj.Add("must not run");
  };
  auto h = owner->StartTask(task(alive, j));
  // One count is the local, the other the parameter kept in the suspended coroutine frame.
  EXPECT_EQ(alive.use_count(), 2);
  owner->StopTask(h);
  // The count drops before any further frame is run, so StopTask destroys the frame itself and
  // does not leave that to the loop.
  EXPECT_EQ(alive.use_count(), 1);  // the frame is gone, nothing leaked
  loop.RunFrames(2);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "must not run"), 0);
}

TEST_F(TaskFixture, TasksStopOnDeactivationDestructionAndSceneUnload) {
  auto counter = [](int& n) -> FrameTask {
    for (;;) {
      co_await engine::NextFrame();
      ++n;
    }
  };
  int a = 0, b = 0;
  owner->StartTask(counter(a));
  auto* other = AddRecorder(loop.CreateObject("Other"), j, "other");
  auto hb = other->StartTask(counter(b));
  loop.RunFrames(2);
  EXPECT_EQ(a, 2);
  // Only the owner's object is switched off. The other task keeps counting through all 2 + 2 + 1
  // frames, hence b is 5 while a stays at 2.
  owner->Owner()->SetActive(false);
  loop.RunFrames(2);
  EXPECT_EQ(a, 2);
  owner->Owner()->SetActive(true);  // tasks do not come back
  loop.RunFrames(1);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  loop.UnloadScene();
  EXPECT_TRUE(hb.Stopped());
}

TEST_F(TaskFixture, ATaskThatStopsItsOwnObjectEndsAtItsNextWait) {
  auto task = [](Loop& l, Recorder* self, Journal& jj) -> FrameTask {
    co_await engine::NextFrame();
    // The task is running when its own object is deactivated, so its coroutine frame cannot be
    // destroyed at this point. The stop takes effect at the next co_await, after the line below
    // has been logged.
    self->Owner()->SetActive(false);
    jj.Add("still running until the wait");
    co_await engine::NextFrame();
    jj.Add("must not run");
  };
  auto h = owner->StartTask(task(loop, owner, j));
  j.Take();
  loop.RunFrames(3);
  EXPECT_EQ(j.Take(), (Lines{"owner.start", "owner.deactivate", "still running until the wait"}));
  EXPECT_TRUE(h.Stopped());
}

TEST_F(TaskFixture, AnExceptionEndsTheTaskWithAnErrorLine) {
  engine::LogCapture log;
  auto task = []() -> FrameTask {
    co_await engine::NextFrame();
    throw std::runtime_error("boom");
  };
  auto h = owner->StartTask(task());
  // The exception is thrown inside this call and must not leave it; it turns into the log line
  // checked below.
  loop.RunFrames(2);
  EXPECT_FALSE(h.Running());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Frame task ended by an exception: boom"));
}

TEST_F(TaskFixture, SecondsFromAFloatFieldKeepTheirPeriod) {
  int ticks = 0;
  auto poll = [](int& n) -> FrameTask {
    // As a double the period is about 0.300000012, while 18 frames of 1/60 second give 0.3. A
    // strict comparison would wait for a 19th frame each time and reach only 9 ticks in 180
    // frames, not 10.
    const float period = 0.3f;  // a configured float is a hair above 0.3
    for (;;) {
      co_await engine::Seconds(period);
      ++n;
    }
  };
  owner->StartTask(poll(ticks));
  loop.RunFrames(180);  // three seconds at 60 frames a second
  EXPECT_EQ(ticks, 10);
}

TEST_F(TaskFixture, ANamedPredicateOwningResourcesIsReleasedExactlyOnce) {
  auto resource = std::make_shared<int>(0);
  bool flag = false;
  auto task = [](std::shared_ptr<int> keep, bool& f) -> FrameTask {
    auto ready = [keep, &f] { return f; };
    co_await engine::Until(ready);
  };
  owner->StartTask(task(resource, flag));
  flag = true;
  loop.RunFrames(2);
  // A count of 1 means that the parameter, the closure and whatever Until held have each let go
  // once. A leaked holder would leave it higher, a double release lower.
  EXPECT_EQ(resource.use_count(), 1);
}
