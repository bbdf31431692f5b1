// Life-cycle order of components, as the screens rely on it.
#include <gtest/gtest.h>

#include "engine/core/main_thread_queue.h"
#include "recorder.h"

using engine::Loop;
using engine::SceneObject;
using Lines = std::vector<std::string>;

TEST(Lifecycle, AddOnActiveObjectCreatesAndActivatesAtOnceStartsBeforeFirstFrame) {
  Journal j;
  Loop loop;
  auto* o = loop.CreateObject("A");
  AddRecorder(o, j, "a", true);
  EXPECT_EQ(j.Take(), (Lines{"a.create", "a.activate"}));
  loop.Frame(0.016);
  // Start waits for the first frame and does not come with the activation; the second frame below
  // shows that it is not repeated.
  EXPECT_EQ(j.Take(), (Lines{"a.start", "a.frame", "a.late"}));
  loop.Frame(0.016);
  EXPECT_EQ(j.Take(), (Lines{"a.frame", "a.late"}));
}

TEST(Lifecycle, ObjectCreatedInactiveIsCreatedOnFirstActivation) {
  Journal j;
  Loop loop;
  auto* o = loop.CreateObject("A", nullptr, false);
  AddRecorder(o, j, "a");
  loop.Frame(0.016);
  // An inactive object gets no hook at all, not even create, however many frames pass.
  EXPECT_TRUE(j.Take().empty());
  o->SetActive(true);
  EXPECT_EQ(j.Take(), (Lines{"a.create", "a.activate"}));
  o->SetActive(false);
  o->SetActive(true);
  // Create belongs to the first activation only; later ones bring just the deactivate and activate
  // pair.
  EXPECT_EQ(j.Take(), (Lines{"a.deactivate", "a.activate"}));
  loop.Frame(0.016);
  // No frame has run since the first activation, so start is still due and comes once, in spite of
  // the two activations. The recorder was added without frame logging, so no "a.frame" follows.
  EXPECT_EQ(j.Take(), (Lines{"a.start"}));
}

TEST(Lifecycle, ActivatingASubtreeCreatesEverythingBeforeActivatingAnything) {
  Journal j;
  Loop loop;
  auto* root = loop.CreateObject("Root", nullptr, false);
  AddRecorder(root, j, "root");
  auto* child = root->CreateChild("Child");
  AddRecorder(child, j, "child");
  root->SetActive(true);
  // Creation goes through the whole subtree, parent first, before a second pass activates it. An
  // activate hook can therefore count on the create hooks of all components in the subtree having
  // run.
  EXPECT_EQ(j.Take(), (Lines{"root.create", "child.create", "root.activate", "child.activate"}));
}

TEST(Lifecycle, FramesRunInCreationOrderAndDisabledComponentsGetNoFrames) {
  Journal j;
  Loop loop;
  // B is created before A so that creation order cannot be mistaken for name order.
  auto* b = loop.CreateObject("B");
  auto* a = loop.CreateObject("A");
  auto* rb = AddRecorder(b, j, "b", true);
  AddRecorder(a, j, "a", true);
  loop.Frame(0.016);
  j.Take();
  // Re-activating does not move a component to the end of the order.
  b->SetActive(false);
  b->SetActive(true);
  j.Take();
  loop.Frame(0.016);
  // The frame hooks of all components run before the first late hook, and b keeps its place ahead
  // of a after being switched off and on.
  EXPECT_EQ(j.Take(), (Lines{"b.frame", "a.frame", "b.late", "a.late"}));
  // This disables the component and not its object, yet the same deactivate hook reports it.
  rb->SetEnabled(false);
  EXPECT_EQ(j.Take(), (Lines{"b.deactivate"}));
  loop.Frame(0.016);
  EXPECT_EQ(j.Take(), (Lines{"a.frame", "a.late"}));
}

TEST(Lifecycle, ChangesFromInsideAnotherHookTakeEffectInOrder) {
  Journal j;
  Loop loop;
  auto* a = loop.CreateObject("A");
  auto* b = loop.CreateObject("B");
  auto* c = loop.CreateObject("C", nullptr, false);
  auto* ra = AddRecorder(a, j, "a", true);
  AddRecorder(b, j, "b", true);
  AddRecorder(c, j, "c", true);
  loop.Frame(0.016);
  j.Take();
  // In a's frame: deactivate b (no frame for b this frame), activate c (start next frame),
  // destroy itself (keeps running this frame, destroyed at the end of it).
  ra->onFrame = [&](Recorder&) {
    // b comes after a in the order, so its frame hook is still ahead at this moment and is
    // dropped.
    b->SetActive(false);
    c->SetActive(true);
    loop.Destroy(a);
    ra->onFrame = nullptr;
  };
  loop.Frame(0.016);
  // a still gets its late hook although it is marked for destruction. c is active by then but gets
  // no late hook before its start, which comes in the next frame.
  EXPECT_EQ(j.Take(), (Lines{"a.frame", "b.deactivate", "c.create", "c.activate", "a.late", "a.deactivate",
                             "a.destroyed"}));
  loop.Frame(0.016);
  EXPECT_EQ(j.Take(), (Lines{"c.start", "c.frame", "c.late"}));
}

TEST(Lifecycle, DestroyIsDeferredDestroyNowIsImmediateAndRefsEmpty) {
  Journal j;
  Loop loop;
  auto* o = loop.CreateObject("A");
  auto* child = o->CreateChild("Child");
  engine::Ref<Recorder> r = AddRecorder(child, j, "child");
  engine::Ref<SceneObject> ro = o;
  loop.Destroy(o);
  // Marking leaves the Ref set until the object is really destroyed, while IsLive and the look-ups
  // give it up at once. A set Ref therefore does not prove that its object is live.
  EXPECT_TRUE(r);
  EXPECT_FALSE(o->IsLive());
  EXPECT_EQ(loop.FindObjectOfType<Recorder>(), nullptr);  // marked: no longer live
  j.Take();
  loop.Frame(0.016);
  EXPECT_FALSE(r);
  EXPECT_FALSE(ro);
  EXPECT_EQ(j.Take(), (Lines{"child.start", "child.deactivate", "child.destroyed"}));  // it ran until the end of the frame

  auto* p = loop.CreateObject("P");
  engine::Ref<Recorder> rp = AddRecorder(p, j, "p");
  j.Take();
  loop.DestroyNow(p);
  EXPECT_FALSE(rp);
  // p never saw a frame, so it is deactivated and destroyed without a start. Clean-up in those
  // hooks must not rely on OnStart having run.
  EXPECT_EQ(j.Take(), (Lines{"p.deactivate", "p.destroyed"}));
  EXPECT_EQ(loop.Find("P"), nullptr);
}

TEST(Lifecycle, DestroyNowOfOwnObjectInsideAHookIsSafe) {
  Journal j;
  Loop loop;
  auto* o = loop.CreateObject("A");
  auto* r = AddRecorder(o, j, "a", true);
  // The object is destroyed while its own frame hook is on the stack. Recorder::OnFrame touches no
  // member after this callback returns.
  r->onFrame = [&](Recorder& self) { loop.DestroyNow(self.Owner()); };
  loop.Frame(0.016);
  loop.Frame(0.016);
  // There is no "a.late", unlike after the deferred Destroy: the object is gone before the late
  // pass. The second frame adds nothing.
  EXPECT_EQ(j.Take(), (Lines{"a.create", "a.activate", "a.start", "a.frame", "a.deactivate", "a.destroyed"}));
}

TEST(Lifecycle, ObjectCreatedFromACompletionStartsBeforeItsFirstFrameInTheSameFrame) {
  Journal j;
  Loop loop;
  // Posted calls run early in the frame, before its start step, so the new component gets all its
  // hooks in that frame.
  engine::MainThreadQueue::Post([&] { AddRecorder(loop.CreateObject("FromHttp"), j, "h", true); });
  loop.Frame(0.016);
  EXPECT_EQ(j.Take(), (Lines{"h.create", "h.activate", "h.start", "h.frame", "h.late"}));
}

TEST(Lifecycle, CompletionBoundToADestroyedComponentIsSkipped) {
  Journal j;
  Loop loop;
  auto* o = loop.CreateObject("A");
  engine::Ref<Recorder> r = AddRecorder(o, j, "a");
  int calls = 0;
  // The pattern every completion uses: capture a Ref, test it before the call.
  engine::MainThreadQueue::Post([r, &calls] {
    if (r) ++calls;
  });
  // The object goes after the call was posted but before a frame runs the queue, which is the gap
  // the Ref test covers.
  loop.DestroyNow(o);
  loop.Frame(0.016);
  EXPECT_EQ(calls, 0);
}

TEST(Lifecycle, PauseAndResumeReachActiveComponentsAndResumeClampsTheStep) {
  Journal j;
  Loop loop;
  AddRecorder(loop.CreateObject("A"), j, "a");
  loop.Frame(0.016);
  j.Take();
  loop.SetAppPaused(true);
  loop.SetAppPaused(true);  // no repeat
  loop.SetAppPaused(false);
  EXPECT_EQ(j.Take(), (Lines{"a.pause", "a.resume"}));
  loop.Frame(30.0);  // the app was away for half a minute
  // Both 30 second steps are over the limits. The resume limit holds for the first frame after the
  // pause only; the next one falls back to the general maximum.
  EXPECT_DOUBLE_EQ(engine::Time::deltaTime(), engine::Time::ResumeDeltaTime);
  loop.Frame(30.0);
  EXPECT_DOUBLE_EQ(engine::Time::deltaTime(), engine::Time::MaxDeltaTime);
}

TEST(Lifecycle, SceneBuilderSetsFieldsBeforeHooksAndReloadReplaysStartupKeepingKeptObjects) {
  Journal j;
  Loop loop;
  int builds = 0;
  loop.LoadScene([&](Loop& l) {
    ++builds;
    auto* o = l.CreateObject("Screen");
    auto* r = o->AddComponent<Recorder>();
    EXPECT_FALSE(r->IsCreated());  // nothing runs while building
    r->journal = &j;
    r->tag = "screen" + std::to_string(builds);
    // The builder runs again on reload, when builds is 2, so the service is not created a second
    // time beside the kept one. What the builder captures must live until the last reload.
    if (builds == 1) {
      auto* kept = l.CreateObject("Service");
      AddRecorder(kept, j, "service");
      kept->KeepAcrossScenes();
    }
  });
  // The kept object's hooks come first although Screen was created before it. Separate root
  // objects are created and activated one after the other, unlike the members of one subtree.
  EXPECT_EQ(j.Take(), (Lines{"service.create", "service.activate", "screen1.create", "screen1.activate"}));
  int unloads = 0;
  loop.onSceneUnloaded.Connect([&] { ++unloads; });
  loop.RequestReloadScene();
  loop.Frame(0.016);
  auto lines = j.Take();
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(builds, 2);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "screen1.destroyed"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "screen2.activate"), lines.end());
  // The service may log nothing but its start, which was still due because no frame had run before
  // the reload. A create, deactivate or destroyed line would mean the reload had touched it. The
  // rfind at position 0 is a prefix test.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("service.", 0) == 0 && l != "service.start"; }), 0);
  EXPECT_NE(loop.Find("Service"), nullptr);
}
