/*
 * Runs coroutine groups on a test loop and checks when their completion callback fires, which id a
 * group gets and what stops it. Tasks builds one coroutine per frame count; each appends its index
 * to a shared vector when it finishes, so the vector records finishing order. The handler is
 * reached through Instance() after a loop has been created, and time moves when RunFrames is
 * called.
 */
#include <gtest/gtest.h>

#include "client/core/coroutine_group_handler.h"

namespace {
// The coroutine keeps a reference to done across its waits, so the vector must outlive the task.
// With n at 0 it pushes its tag without waiting for a frame.
engine::FrameTask WaitFrames(int n, std::vector<int>& done, int tag) {
  for (int i = 0; i < n; ++i) co_await engine::NextFrame();
  done.push_back(tag);
}
std::vector<engine::FrameTask> Tasks(std::vector<int> frames, std::vector<int>& done) {
  std::vector<engine::FrameTask> out;
  for (size_t i = 0; i < frames.size(); ++i) out.push_back(WaitFrames(frames[i], done, static_cast<int>(i)));
  return out;
}
}  // namespace

TEST(CoroutineGroup, CallbackRunsOnceAfterEveryTaskAndTheIdIsTheTaskCount) {
  engine::Loop loop;
  std::vector<int> done;
  int calls = 0;
  auto* h = CoroutineGroupHandler::Instance();
  int id = h->CreateNewGroup(Tasks({3, 1, 2}, done), [&] { ++calls; }, true);
  EXPECT_EQ(id, 3);
  // Two frames cannot finish the task that waits for three, so the callback must still be pending.
  loop.RunFrames(2);
  EXPECT_EQ(calls, 0);
  loop.RunFrames(2);
  // Finishing order follows the waits: index 1 waits one frame, index 2 two, index 0 three.
  EXPECT_EQ(done, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(calls, 1);
  loop.RunFrames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(h->Groups().size(), 1u);  // finished groups stay registered
}

TEST(CoroutineGroup, EmptyGroupWithAutoStartCallsBackInsideCreate) {
  engine::Loop loop;
  int calls = 0;
  // No frame is run here, so the count of 1 shows that the callback ran before CreateNewGroup
  // returned.
  CoroutineGroupHandler::Instance()->CreateNewGroup({}, [&] { ++calls; }, true);
  EXPECT_EQ(calls, 1);
}

TEST(CoroutineGroup, SameSizeGroupReplacesTheFirstButBothCallbacksRun) {
  engine::Loop loop;
  std::vector<int> done;
  int a = 0, b = 0;
  auto* h = CoroutineGroupHandler::Instance();
  h->CreateNewGroup(Tasks({1, 1}, done), [&] { ++a; }, true);
  // Two tasks again, so the same id of 2: this group takes the first one's place in Groups(),
  // while the first one's tasks keep running to their callback.
  h->CreateNewGroup(Tasks({2, 2}, done), [&] { ++b; }, true);
  EXPECT_EQ(h->Groups().size(), 1u);
  loop.RunFrames(3);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

TEST(CoroutineGroup, SceneUnloadStopsRunningGroupsAndNoCallbackFires) {
  engine::Loop loop;
  loop.LoadScene([](engine::Loop&) {});
  std::vector<int> done;
  int calls = 0;
  auto* h = CoroutineGroupHandler::Instance();
  h->CreateNewGroup(Tasks({5, 5}, done), [&] { ++calls; }, true);
  loop.RunFrames(1);
  loop.ReloadScene();
  // The tasks had at most five frames to wait, so ten would expose one that survived the reload.
  loop.RunFrames(10);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(done.empty());
  EXPECT_TRUE(h->Groups().empty());
}

TEST(CoroutineGroup, RemovingAnUnknownIdLogsTheError) {
  engine::Loop loop;
  engine::LogCapture log;
  CoroutineGroupHandler::Instance()->RemoveGroup(4);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[DEBUG] Unable to find this id : 4"));
}

TEST(CoroutineGroup, ManualStartAndStop) {
  engine::Loop loop;
  std::vector<int> done;
  int calls = 0;
  auto* h = CoroutineGroupHandler::Instance();
  // With false the tasks are held back: two frames pass without the one-frame task finishing,
  // until StartCoroutines is given the returned id.
  int id = h->CreateNewGroup(Tasks({1}, done), [&] { ++calls; }, false);
  loop.RunFrames(2);
  EXPECT_TRUE(done.empty());
  h->StartCoroutines(id);
  loop.RunFrames(2);
  EXPECT_EQ(done.size(), 1u);
  EXPECT_EQ(calls, 1);
}
