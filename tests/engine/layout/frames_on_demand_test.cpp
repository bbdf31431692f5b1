// Frames on demand: which changes make the loop want a frame, and which frames draw.
// A test steps frames only while Loop::NextFrameDemand() says one is wanted, the way the
// windowed host does, and counts the frames that draw (Loop::FrameDraws).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout/layout_rebuilder.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr double kNever = std::numeric_limits<double>::infinity();

struct Steps {
  int frames = 0;
  int drawn = 0;
};

// A component to hang frame tasks on.
class TaskOwner : public Component {
  ENGINE_COMPONENT(TaskOwner)
};

class FramesOnDemandTest : public testing::UiFixture {
 protected:
  Text* label = nullptr;
  Image* picture = nullptr;
  CanvasGroup* group = nullptr;
  TaskOwner* tasks = nullptr;

  void SetUp() override {
    UiFixture::SetUp();
    auto* panel = CreateUiObject("Panel", root);
    panel->SetSizeDelta({800, 800});
    group = panel->Owner()->AddComponent<CanvasGroup>();
    auto* t = CreateUiObject("Label", panel);
    t->SetSizeDelta({600, 100});
    label = t->Owner()->AddComponent<Text>();
    label->SetText("Bonjour");
    picture = Rectangle("Picture", panel, {100, 100})->Owner()->AddComponent<Image>();
    tasks = loop.CreateObject("Tasks")->AddComponent<TaskOwner>();
    Settle();
  }

  // Steps frames while the loop wants one (as the host does between its sleeps).
  Steps RunWhileWanted(int limit = 600) {
    Steps s;
    while (s.frames < limit && loop.NextFrameDemand().now) {
      loop.Frame(kStep);
      ++s.frames;
      if (loop.FrameDraws()) ++s.drawn;
    }
    return s;
  }
  void Settle() {
    Steps s = RunWhileWanted();
    ASSERT_LT(s.frames, 10) << "the scene never went still";
  }
  void ExpectStill() {
    auto d = loop.NextFrameDemand();
    EXPECT_FALSE(d.now);
    EXPECT_EQ(d.at, kNever);
  }
};

TEST_F(FramesOnDemandTest, StillScreenWantsNoFrameAndStillFramesDrawNothing) {
  ExpectStill();
  // Frames stepped anyway (tests, headless tours) run, but draw nothing new.
  for (int i = 0; i < 30; ++i) {
    loop.Frame(kStep);
    EXPECT_FALSE(loop.FrameDraws()) << "frame " << i;
  }
  ExpectStill();
}

// Each discrete change: the frame after it draws, at most one quiet settling frame follows,
// then the loop is still again. A setter that changes nothing asks for nothing.
TEST_F(FramesOnDemandTest, EachChangeDrawsExactlyOneFrame) {
  struct Case {
    const char* name;
    std::function<void()> change;
    int drawn;
  };
  const std::vector<Case> cases = {
      {"same text again", [&] { label->SetText("Bonjour"); }, 0},
      {"text", [&] { label->SetText("Au revoir"); }, 1},
      {"text style", [&] { label->SetStyle("Title"); }, 1},
      {"colour", [&] { picture->SetColor(Color::FromBytes(200, 10, 10)); }, 1},
      {"same colour again", [&] { picture->SetColor(Color::FromBytes(200, 10, 10)); }, 0},
      {"alpha", [&] { picture->SetAlpha(0.5f); }, 1},
      {"tint", [&] { picture->SetTint(Color::FromBytes(10, 10, 10)); }, 1},
      {"group alpha", [&] { group->SetAlpha(0.25f); }, 1},
      {"position", [&] { picture->GetTransform()->SetAnchoredPosition({40, 40}); }, 1},
      {"size", [&] { label->GetTransform()->SetSizeDelta({500, 120}); }, 1},
      {"hidden", [&] { picture->Owner()->SetActive(false); }, 1},
      {"shown", [&] { picture->Owner()->SetActive(true); }, 1},
      {"disabled", [&] { label->SetEnabled(false); }, 1},
      {"new child", [&] { CreateUiObject("Child", label->GetTransform()); }, 1},
      {"layout marked", [&] { LayoutRebuilder::MarkForRebuild(label->GetTransform()); }, 1},
      {"pointer moved", [&] { Push(PointerPhase::Move, {5, 5}); }, 1},
      {"key typed", [&] { Input::PushText("a"); }, 1},
      {"completion from a worker",
       [&] {
         std::thread worker([] { MainThreadQueue::Post([] {}); });
         worker.join();
       },
       1},
      {"task on the next frame",
       [&] {
         tasks->StartTask([](Text* t) -> FrameTask {
           co_await NextFrame();
           t->color = Color::White();  // a field written by a task is drawn too
         }(label));
       },
       1},
      {"task at the end of the frame",
       [&] {
         tasks->StartTask([]() -> FrameTask { co_await EndOfFrame(); }());
       },
       1},
  };
  TextStyle::Register({"Title", "Regular", 48, true, Color::Black()});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    Steps s = RunWhileWanted();
    EXPECT_EQ(s.drawn, c.drawn);
    EXPECT_LE(s.frames, c.drawn + 1);
    ExpectStill();
  }
}

// A Seconds wait is a deadline: nothing before it, one drawn frame at it. The host's sleep
// is handed over as idle time, which the delta-time clamp does not cut short.
TEST_F(FramesOnDemandTest, SecondsWaitWakesAtItsDeadlineNotBefore) {
  bool resumed = false;
  const double start = loop.TimeNow();
  tasks->StartTask([](bool& done) -> FrameTask {
    co_await Seconds(2);
    done = true;
  }(resumed));
  auto d = loop.NextFrameDemand();
  EXPECT_FALSE(d.now);
  EXPECT_DOUBLE_EQ(d.at, start + 2);
  // A frame that comes early (another cause) leaves the wait alone and draws nothing.
  loop.Frame(0.25);
  EXPECT_FALSE(resumed);
  EXPECT_FALSE(loop.FrameDraws());
  EXPECT_DOUBLE_EQ(loop.NextFrameDemand().at, start + 2);
  // The host slept 1.75 s (past MaxDeltaTime): the frame after the sleep reaches the deadline.
  loop.Frame(0, 1.75);
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(loop.FrameDraws());
  EXPECT_DOUBLE_EQ(loop.TimeNow(), start + 2);
  Steps s = RunWhileWanted();
  EXPECT_EQ(s.drawn, 0);
  ExpectStill();
}

// A condition wait asks for frames while it is pending; polling draws nothing; the frame
// in which it resumes draws.
TEST_F(FramesOnDemandTest, ConditionWaitWantsFramesWhilePending) {
  int polls = 0;
  bool ready = false;
  tasks->StartTask([](int& n, bool& r) -> FrameTask {
    auto predicate = [&n, &r] { return ++n, r; };
    co_await Until(predicate);
  }(polls, ready));
  Steps waiting = RunWhileWanted(20);
  EXPECT_EQ(waiting.frames, 20);
  EXPECT_EQ(waiting.drawn, 0);
  EXPECT_EQ(polls, 20);
  ready = true;
  Steps s = RunWhileWanted();
  EXPECT_EQ(s.drawn, 1);
  ExpectStill();
}

// Continuous sources: every frame draws while they run, then the loop goes still.
TEST_F(FramesOnDemandTest, TweenAndAnimatorWantFramesUntilTheyEnd) {
  tween::TweenManager::Install(loop);
  tween::FadeTo(Ref<Graphic>(picture), 0.f, 0.5);
  Steps s = RunWhileWanted();
  EXPECT_GE(s.frames, 30);
  EXPECT_LE(s.frames, 32);
  EXPECT_GE(s.drawn, 30);
  EXPECT_FLOAT_EQ(picture->GetColor().a, 0);
  ExpectStill();

  auto* animator = picture->Owner()->AddComponent<Animator>();
  animator->AddState("Big", {AnimatorProperty::Scale(Ref<Transform>(picture->GetTransform()), {2, 2}, 0.25f)});
  Settle();
  animator->Play("Big");
  s = RunWhileWanted();
  EXPECT_GE(s.frames, 15);
  EXPECT_LE(s.frames, 17);
  EXPECT_GE(s.drawn, 15);
  EXPECT_FLOAT_EQ(picture->GetTransform()->LocalScale().x, 2);
  ExpectStill();
}

// A focused field's caret: each toggle is a deadline that wakes exactly one drawn frame;
// nothing is wanted between toggles.
TEST_F(FramesOnDemandTest, CaretBlinkWakesOnceAtEachToggle) {
  auto* box = Rectangle("Field", root, {600, 100});
  box->SetAnchoredPosition({0, -600});
  auto* field = box->Owner()->AddComponent<InputField>();
  auto* text = CreateUiObject("Text", box);
  text->StretchToParent();
  field->textComponent = text->Owner()->AddComponent<Text>();
  field->caretBlinkRate = 1;  // visible 0.5 s, hidden 0.5 s
  Settle();
  Vector2 at = box->WorldPosition();
  Push(PointerPhase::Down, at);
  Frame();
  Push(PointerPhase::Up, at);
  Frame();
  ASSERT_TRUE(field->IsFocused());
  Settle();
  bool visible = field->IsCaretVisible();
  EXPECT_TRUE(visible);
  for (int toggle = 0; toggle < 4; ++toggle) {
    SCOPED_TRACE(toggle);
    auto d = loop.NextFrameDemand();
    ASSERT_FALSE(d.now);
    ASSERT_LT(d.at, kNever);
    double wait = d.at - loop.TimeNow();
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 0.5 + 1e-9);
    loop.Frame(0, wait);  // the host slept until the deadline
    EXPECT_TRUE(loop.FrameDraws());
    EXPECT_NE(field->IsCaretVisible(), visible);
    visible = field->IsCaretVisible();
    Steps s = RunWhileWanted();
    EXPECT_EQ(s.drawn, 0);
  }
  // Unfocused: no deadline any more.
  Push(PointerPhase::Down, {5, 1900});
  Frame();
  Push(PointerPhase::Up, {5, 1900});
  Frame();
  ASSERT_FALSE(field->IsFocused());
  Settle();
  ExpectStill();
}

// A mark made after the render step (end-of-frame work, deferred destruction) is drawn by
// the next frame; one made before it is drawn by the same frame.
TEST_F(FramesOnDemandTest, MarkAfterTheRenderStepDrawsTheNextFrame) {
  tasks->StartTask([](Image* p) -> FrameTask {
    co_await NextFrame();
    co_await EndOfFrame();
    p->SetColor(Color::FromBytes(1, 2, 3));
  }(picture));
  loop.Frame(kStep);  // resumes at step 4: draws
  EXPECT_TRUE(loop.FrameDraws());
  ASSERT_TRUE(loop.NextFrameDemand().now);  // the colour was set at step 7
  loop.Frame(kStep);
  EXPECT_TRUE(loop.FrameDraws());
  Destroy(picture->Owner());
  loop.Frame(kStep);  // the destruction takes effect at step 7
  ASSERT_TRUE(loop.NextFrameDemand().now);
  loop.Frame(kStep);
  EXPECT_TRUE(loop.FrameDraws());
  Settle();
  ExpectStill();
}

}  // namespace
}  // namespace engine::ui
