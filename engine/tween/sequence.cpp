/*
 * Plays tweens and callbacks from one timeline that is itself a tween. The Sequence methods place
 * items in a SequenceState, whose duration grows to cover them. During play, Apply scales the
 * eased progress to a timeline position and moves each child there with Goto. The last position is
 * kept in local, so callbacks and children can be judged by the step just taken.
 */
#include "engine/tween/sequence.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"

namespace engine::tween {
namespace detail {

class SequenceState final : public TweenState {
 public:
  struct Item {
    double at = 0;
    std::shared_ptr<TweenState> tween;  // or a callback
    std::function<void()> call;
  };
  std::vector<Item> items;
  // Where Join places its tween. Place sets it; callbacks and appended intervals leave it alone.
  double lastStart = 0;
  double local = -1;  // timeline position last applied; -1 before the first

  void Place(double at, std::shared_ptr<TweenState> t) {
    // An endless child would leave the timeline without a finite length.
    if (t->loops < 0) t->loops = 1;
    t->inSequence = true;
    t->paused = false;
    items.push_back({at, t, {}});
    lastStart = at;
    // max keeps an early insert from shortening the timeline: with duration 2, a 1 s tween at 0.5
    // leaves it at 2.
    duration = std::max(duration, at + t->TotalDuration());
  }
  void PlaceCall(double at, std::function<void()> fn) {
    items.push_back({at, nullptr, std::move(fn)});
    duration = std::max(duration, at);
  }

 protected:
  void Apply(double e, double) override {
    double to = e * duration;
    double from = local;
    local = to;
    if (to >= from) {
      for (auto& item : items) {
        // A callback or child update may kill this sequence, which must stop the rest of the step.
        if (killed) return;
        if (item.call) {
          // Open at the start, closed at the end: steps 0.4 to 0.5 and 0.5 to 0.6 run a callback
          // at 0.5 once, in the first.
          if (item.at > from && item.at <= to) item.call();
        } else if (!item.tween->killed) {
          GotoChild(*item.tween, to - item.at, from - item.at);
        }
      }
    } else {
      // Backwards, later items are undone before earlier ones, and callbacks are skipped because
      // they have no tween.
      for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->tween && it->tween->begun) GotoChild(*it->tween, to - it->at, from - it->at);
    }
  }
  void OnLoopRestart() override {
    // Back to the start values: last placed first, so earlier members win.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      if (it->tween && it->tween->begun) it->tween->Goto(0);
    // Below 0 again, so a callback placed at 0 passes `item.at > from` in the next loop.
    local = -1;
  }

 private:
  // Times are relative to the child's start: for a child at 1, a step from 0.9 to 1.2 gives -0.1
  // to 0.2. A child not yet reached is left alone, while a begun one is clamped to 0 and so
  // returns to its start.
  static void GotoChild(TweenState& child, double to, double from) {
    double end = child.TotalDuration();
    to = std::min(to, end);
    if (from >= end && to >= end) return;  // already at its end
    if (to < 0 && !child.begun) return;
    if (child.killed) return;
    child.Goto(std::max(to, 0.0));
  }
};

}  // namespace detail

namespace {
// The cast holds because a Sequence is either empty or made by NewSequence. An empty one gives
// null without a warning.
detail::SequenceState* Seq(const std::shared_ptr<detail::TweenState>& s) {
  auto* q = static_cast<detail::SequenceState*>(s.get());
  if (q && q->begun) {
    Log::Warning("tween: a sequence cannot change once it has begun");
    return nullptr;
  }
  return q;
}
// Tweens that are empty, inactive, begun or already in a sequence are passed over silently.
bool Usable(const Tween& t) {
  return t && t.State()->Active() && !t.State()->begun && !t.State()->inSequence;
}
}  // namespace

Sequence NewSequence() {
  auto s = std::make_shared<detail::SequenceState>();
  s->ease = Ease::Linear;
  detail::Register(s);
  return Sequence(s);
}

Sequence& Sequence::Append(const Tween& t) {
  if (auto* q = Seq(s_); q && Usable(t)) q->Place(q->duration, t.State());
  return *this;
}
Sequence& Sequence::Join(const Tween& t) {
  if (auto* q = Seq(s_); q && Usable(t)) q->Place(q->lastStart, t.State());
  return *this;
}
Sequence& Sequence::Insert(double at, const Tween& t) {
  if (auto* q = Seq(s_); q && Usable(t)) q->Place(std::max(0.0, at), t.State());
  return *this;
}
Sequence& Sequence::AppendInterval(double seconds) {
  // No item is added; the longer duration moves the next Append back, or leaves a pause at the
  // end.
  if (auto* q = Seq(s_)) q->duration += std::max(0.0, seconds);
  return *this;
}
Sequence& Sequence::PrependInterval(double seconds) {
  if (auto* q = Seq(s_)) {
    double d = std::max(0.0, seconds);
    // Items at 0 and 2 move to 1 and 3 for one second; lastStart moves along so that Join still
    // lines up.
    for (auto& item : q->items) item.at += d;
    q->lastStart += d;
    q->duration += d;
  }
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto* q = Seq(s_)) q->PlaceCall(q->duration, std::move(fn));
  return *this;
}
Sequence& Sequence::InsertCallback(double at, std::function<void()> fn) {
  if (auto* q = Seq(s_)) q->PlaceCall(std::max(0.0, at), std::move(fn));
  return *this;
}

}  // namespace engine::tween
