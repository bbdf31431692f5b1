// Tween timing on the manual clock: each Advance(s) runs 60 Hz frames landing on s.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/loop.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace engine::tween {
namespace {

// Defines no arithmetic operators, so tweening it shows that To can interpolate x and y of a plain
// struct.
struct P {
  float x = 0, y = 0;
};

class TweenTest : public ::testing::Test {
 protected:
  Loop loop;
  float value = 0;
  // The tween starts by itself and is kept going by the loop's manager, so callers may drop the
  // returned handle. Both lambdas capture the fixture, so value can be changed by a test between
  // frames and is seen when the tween reads its start.
  Tween FloatTo(float end, double duration) {
    return To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
};

TEST_F(TweenTest, LinearReachesEndExactlyAtDuration) {
  bool done = false;
  FloatTo(10, 1).SetEase(Ease::Linear).OnComplete([&] { done = true; });
  loop.Advance(0.5);
  EXPECT_NEAR(value, 5, 1e-3);
  EXPECT_FALSE(done);
  loop.Advance(0.5);
  // The end value must be reached exactly, not just approached, and a finished tween must leave
  // the manager.
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_TRUE(done);
  EXPECT_EQ(TweenManager::Current().ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  auto t = FloatTo(1, 1);
  EXPECT_EQ(t.State()->ease, Ease::OutQuad);
  loop.Advance(0.5);
  // OutQuad at half time is 1 - (1 - 0.5)^2 = 0.75, where a linear tween would give 0.5.
  EXPECT_NEAR(value, 0.75, 1e-3);
}

TEST_F(TweenTest, DelayReadsStartValueWhenItEnds) {
  value = 0;
  int starts = 0;
  FloatTo(10, 1).SetDelay(0.5).SetEase(Ease::Linear).OnStart([&] { ++starts; });
  loop.Advance(0.25);
  EXPECT_EQ(value, 0);  // nothing moves during the delay
  value = 6;            // changed during the delay: the tween starts from here
  // The first 0.25 uses up the delay and the other 0.5 is half the duration. Reading the start at
  // creation would give 5 here instead of 6 + 0.5 * 4 = 8.
  loop.Advance(0.25 + 0.5);
  EXPECT_NEAR(value, 8, 1e-3);  // half way from 6 to 10
  loop.Advance(0.5);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, LoopsCountAndPerLoopCallback) {
  std::vector<int> steps;
  int completes = 0;
  FloatTo(1, 0.5)
      .SetEase(Ease::Linear)
      .SetLoops(3)
      .OnStepComplete([&](int n) { steps.push_back(n); })
      .OnComplete([&] { ++completes; });
  // 0.75 is one and a half loops of 0.5, so just the first step has been reported. Steps are
  // numbered from 1, and the last one fires as well as OnComplete.
  loop.Advance(0.75);
  EXPECT_EQ(steps, (std::vector<int>{1}));
  EXPECT_NEAR(value, 0.5, 1e-3);  // restarted: half way through loop 2
  loop.Advance(0.75);
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(completes, 1);
  EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(TweenTest, YoyoRunsOddLoopsBackwards) {
  auto t = FloatTo(1, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  // A quarter into the second loop, which runs from 1 back to 0, hence 1 - 0.25. With an even
  // number of loops a yoyo tween completes at its start value.
  loop.Advance(1.25);
  EXPECT_NEAR(value, 0.75, 1e-3);
  loop.Advance(0.75);
  EXPECT_FLOAT_EQ(value, 0);
  EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilled) {
  int steps = 0;
  auto t = FloatTo(1, 0.1).SetLoops(-1).OnStepComplete([&](int n) { steps = n; });
  // Stops halfway through the eleventh loop, well away from a loop boundary where rounding of the
  // frame times could change the count.
  loop.Advance(1.05);
  EXPECT_EQ(steps, 10);
  EXPECT_TRUE(t.IsActive());
  t.Kill();
  loop.Advance(0.5);
  EXPECT_EQ(steps, 10);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillStopsWithoutCompletionCompleteJumpsToEnd) {
  struct Case {
    bool complete;
    float expected;
    int completions;
  };
  // The -1 in the kill case is never compared: a killed tween must stay at the value it had when
  // stopped, which is known only at run time and held in mid.
  for (Case c : {Case{false, -1, 0}, Case{true, 10, 1}}) {
    value = 0;
    int completions = 0;
    auto t = FloatTo(10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    loop.Advance(0.5);
    float mid = value;
    if (c.complete)
      t.Complete();
    else
      t.Kill();
    loop.Advance(1);
    EXPECT_EQ(completions, c.completions) << c.complete;
    EXPECT_FLOAT_EQ(value, c.complete ? c.expected : mid) << c.complete;
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, CompleteDuringDelayStillReadsStartAndLandsOnEnd) {
  value = 3;
  int completions = 0;
  auto t = FloatTo(10, 1).SetDelay(5).OnComplete([&] { ++completions; });
  // The start value has not been read yet, because the delay is still running. Completing has to
  // skip the delay, land on the end value and fire the callback at once, without a frame.
  t.Complete();
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(completions, 1);
  t.Complete();  // a second time does nothing
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, IntegersRoundHalfAwayFromZero) {
  struct Case {
    int end;
    double at;
    int expected;
  };
  // 0 -> 3 at t=0.5 is 1.5 -> 2; 0 -> -3 is -1.5 -> -2; 0 -> 5 at 0.3 is 1.5 -> 2.
  for (Case c : {Case{3, 0.5, 2}, Case{-3, 0.5, -2}, Case{5, 0.3, 2}, Case{1, 0.49, 0}}) {
    EXPECT_EQ(Interpolate(0, c.end, c.at), c.expected) << c.end << " at " << c.at;
  }
  int n = 0;
  To<int>([&] { return n; }, [&](int v) { n = v; }, 100, 1).SetEase(Ease::Linear);
  // 0.505 lies between two 60 Hz frames, so the check depends on Advance landing on the exact
  // time. The neighbouring whole frames, at 0.5 and about 0.517, would give 50 and 52.
  loop.Advance(0.505);
  EXPECT_EQ(n, 51);  // 50.5 rounds up
}

TEST_F(TweenTest, TwoDimensionalValue) {
  P p{0, 10};
  To<P>([&] { return p; }, [&](P v) { p = v; }, P{4, 2}, 1).SetEase(Ease::Linear);
  loop.Advance(0.25);
  EXPECT_NEAR(p.x, 1, 1e-3);
  EXPECT_NEAR(p.y, 8, 1e-3);
}

TEST_F(TweenTest, PunchOscillatesAndReturnsToStart) {
  value = 5;
  float maxV = 5, minV = 5;
  int signChanges = 0;
  float prevOffset = 0;
  // The arguments are a strength of 2, a duration of 1 s, 4 oscillations and an elasticity of 1.
  // The value may therefore swing both ways around 5 but never above 5 + 2 = 7.
  auto t = Punch<float>([&] { return value; }, [&](float v) { value = v; }, 2.0f, 1, 4, 1)
               .OnUpdate([&] {
                 maxV = std::max(maxV, value);
                 minV = std::min(minV, value);
                 float off = value - 5;
                 // The product is negative only when the offset changed sides. Zero offsets are
                 // not stored, so a frame landing exactly on the start value does not hide a
                 // crossing.
                 if (off * prevOffset < 0) ++signChanges;
                 if (off != 0) prevOffset = off;
               });
  loop.Advance(1);
  EXPECT_FLOAT_EQ(value, 5);  // exactly back
  EXPECT_GT(maxV, 6.0f);
  EXPECT_LE(maxV, 7.0f);
  EXPECT_LT(minV, 4.5f);
  EXPECT_GE(signChanges, 6);  // 4 oscillations
  EXPECT_TRUE(t.IsComplete());

  // No elasticity: never swings below the start.
  value = 5;
  minV = 5;
  Punch<float>([&] { return value; }, [&](float v) { value = v; }, 2.0f, 1, 4, 0).OnUpdate([&] {
    minV = std::min(minV, value);
  });
  loop.Advance(1);
  EXPECT_GE(minV, 5.0f);
  EXPECT_FLOAT_EQ(value, 5);
}

TEST(EasingTest, ByNameCaseInsensitiveWithFallback) {
  EXPECT_EQ(EaseFromName("OutBounce"), Ease::OutBounce);
  EXPECT_EQ(EaseFromName("inoutback"), Ease::InOutBack);
  EXPECT_EQ(EaseFromName(""), DefaultEase);
  // Has to exist before the lookup to record its message. An unknown name is reported and falls
  // back to OutQuad rather than failing.
  LogCapture capture;
  EXPECT_EQ(EaseFromName("Wobbly"), Ease::OutQuad);
  EXPECT_TRUE(capture.AnyContaining("Unknown ease name: Wobbly"));
  // Covers the whole enum up to Count, so a newly added ease is checked too: its name must map
  // back to it, and its curve must run from exactly 0 to exactly 1.
  for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
    auto e = static_cast<Ease>(i);
    EXPECT_EQ(FindEase(EaseName(e)), e);
    EXPECT_DOUBLE_EQ(Evaluate(e, 0), 0) << EaseName(e);
    EXPECT_DOUBLE_EQ(Evaluate(e, 1), 1) << EaseName(e);
  }
  // A few known mid points.
  EXPECT_NEAR(Evaluate(Ease::InQuad, 0.5), 0.25, 1e-9);
  EXPECT_NEAR(Evaluate(Ease::InOutSine, 0.5), 0.5, 1e-9);
  EXPECT_LT(Evaluate(Ease::InBack, 0.2), 0);        // pulls back first
  EXPECT_GT(Evaluate(Ease::OutElastic, 0.1), 1.0);  // overshoots
  // The end of the first bounce: 7.5625 * (1 / 2.75)^2 = 1, where the curve touches its end value
  // for the first time.
  EXPECT_NEAR(Evaluate(Ease::OutBounce, 1 / 2.75), 1, 1e-9);
}

TEST_F(TweenTest, EaseByNameOnTween) {
  auto t = FloatTo(1, 1).SetEase("InQuad");
  loop.Advance(0.5);
  EXPECT_NEAR(value, 0.25, 1e-3);
  EXPECT_EQ(t.State()->ease, Ease::InQuad);
}

TEST_F(TweenTest, BoundObjectDestroyedStopsTween) {
  SceneObject* o = loop.CreateObject("Target");
  int completions = 0;
  auto t = FloatTo(10, 1).SetEase(Ease::Linear).BindTo(o).OnComplete([&] { ++completions; });
  loop.Advance(0.5);
  float mid = value;
  Destroy(o);  // takes effect at the end of the frame
  loop.Advance(1);
  // Destruction is deferred, so the tween may still run for the current frame. One 60 Hz frame
  // moves it by 10 / 60, about 0.17, which the tolerance allows.
  EXPECT_NEAR(value, mid, 0.2f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(TweenManager::Current().ActiveCount(), 0);
  EXPECT_EQ(Kill(o), 0);
}

TEST_F(TweenTest, KillByTarget) {
  SceneObject* o = loop.CreateObject("Target");
  int completions = 0;
  FloatTo(10, 1).BindTo(o).OnComplete([&] { ++completions; });
  // The flag asks for completion, so the value jumps to its end and the callback fires inside this
  // call. The result is the number of tweens affected.
  EXPECT_EQ(Kill(o, true), 1);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(value, 10);
}

// A component that records what it sees in OnLateFrame, and a hook after it (layout's slot).
class Probe : public Component {
  ENGINE_COMPONENT(Probe)
 public:
  // Must be set before the first late frame, since OnLateFrame dereferences it without a check.
  float* watched = nullptr;
  std::vector<float> late;

 protected:
  void OnLateFrame() override { late.push_back(*watched); }
};

TEST_F(TweenTest, UpdatesRunBeforeLateFrameAndLayoutPass) {
  auto* probe = loop.CreateObject("Probe")->AddComponent<Probe>();
  probe->watched = &value;
  std::vector<float> layoutSaw;
  // The order value of 100 places this hook after the components' late step. It must see the value
  // the tween wrote in the same frame, not the one from the frame before.
  loop.AddStepHook(FrameStep::Late, [&] { layoutSaw.push_back(value); }, 100);
  std::vector<float> updates;
  FloatTo(1, 0.1).SetEase(Ease::Linear).OnUpdate([&] { updates.push_back(value); });
  // Two frames of 0.05 finish the 0.1 tween, so the third brings no further update.
  loop.RunFrames(3, 0.05);
  ASSERT_EQ(updates.size(), 2u);
  // The first frame is the probe's start frame: OnLateFrame from then on.
  ASSERT_GE(probe->late.size(), 2u);
  EXPECT_EQ(layoutSaw[0], updates[0]);
  EXPECT_EQ(layoutSaw[1], updates[1]);
  EXPECT_EQ(probe->late.back(), 1.0f);
}

TEST_F(TweenTest, SequenceAppendJoinIntervalCallbacks) {
  float a = 0, b = 0;
  std::vector<std::string> log;
  auto ta = To<float>([&] { return a; }, [&](float v) { a = v; }, 1, 1).SetEase(Ease::Linear);
  auto tb = To<float>([&] { return b; }, [&](float v) { b = v; }, 1, 0.5).SetEase(Ease::Linear);
  auto tc = To<float>([&] { return a; }, [&](float v) { a = v; }, 0, 1).SetEase(Ease::Linear);
  // The timeline is ta from 0 to 1, tb from 0 to 0.5 beside it, a gap until 1.5, then tc until
  // 2.5. The inserted callback uses an absolute time and does not lengthen the sequence.
  auto seq = NewSequence();
  seq.AppendCallback([&] { log.push_back("begin"); })
      .Append(ta)
      .Join(tb)
      .AppendInterval(0.5)
      .AppendCallback([&] { log.push_back("middle"); })
      .Append(tc)
      .InsertCallback(0.25, [&] { log.push_back("quarter"); });
  seq.OnComplete([&] { log.push_back("done"); });
  EXPECT_DOUBLE_EQ(seq.State()->duration, 2.5);
  loop.Advance(0.5);
  EXPECT_NEAR(a, 0.5, 1e-3);
  EXPECT_NEAR(b, 1, 1e-3);
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "quarter"}));
  // tc was created while a was 0 but must read its start when its turn comes. From 1 towards 0, a
  // quarter of the way gives 0.75.
  loop.Advance(1.25);  // t = 1.75: interval, tc just begun at 1.5 from a = 1
  EXPECT_NEAR(a, 0.75, 1e-3);
  EXPECT_EQ(log.back(), "middle");
  loop.Advance(1);
  EXPECT_FLOAT_EQ(a, 0);
  EXPECT_EQ(log.back(), "done");
  EXPECT_FALSE(ta.IsActive());
}

TEST_F(TweenTest, SequenceRestartLoopsResetMembers) {
  auto t = FloatTo(10, 1).SetEase(Ease::Linear);
  int loops = 0;
  auto seq = NewSequence();
  seq.Append(t).SetLoops(2).OnStepComplete([&](int n) { loops = n; });
  // Halfway through the second loop. The member has to go back to its original start of 0; reading
  // the start again from the current value would leave it at 10.
  loop.Advance(1.5);
  EXPECT_EQ(loops, 1);
  EXPECT_NEAR(value, 5, 1e-3);
  loop.Advance(0.5);
  EXPECT_EQ(loops, 2);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_TRUE(seq.IsComplete());
}

TEST_F(TweenTest, DelayedCall) {
  int calls = 0;
  DelayedCall(0.5, [&] { ++calls; });
  // The two checks sit just before and just after 0.5 s, and the last one shows that the call does
  // not repeat.
  loop.Advance(0.49);
  EXPECT_EQ(calls, 0);
  loop.Advance(0.02);
  EXPECT_EQ(calls, 1);
  loop.Advance(1);
  EXPECT_EQ(calls, 1);
}

TEST(TweenManagerTest, EachLoopStartsEmpty) {
  // Declared outside both loops because the tween's lambdas refer to it.
  float v = 0;
  {
    Loop first;
    To<float>([&] { return v; }, [&](float x) { v = x; }, 1, 10);
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 1);
  }
  // Created after the first loop is gone, so Current now belongs to this one. The unfinished 10 s
  // tween must not be carried over, or v would change when this loop advances.
  Loop second;
  EXPECT_EQ(TweenManager::Current().ActiveCount(), 0);
  second.Advance(1);
  EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace engine::tween
