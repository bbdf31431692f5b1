#pragma once
// Sequences: tweens and callbacks placed on one timeline that plays as a single tween.
//
//   auto seq = engine::tween::NewSequence();
//   seq.Append(moveIn).AppendInterval(0.5).Join(fade).AppendCallback([] { ... });
//   seq.SetLoops(2);
//
// - Append puts an element after the end of the timeline; Join at the start of the
//   element placed last; Insert at an absolute time. A tween added to a sequence is no
//   longer advanced on its own (its delay counts inside the sequence; an infinite one
//   plays one loop). Build a sequence before it begins (the first frame after it was
//   created); later additions are ignored with a warning.
// - Each member reads its start value when the sequence reaches it. Restart loops put
//   the members back to their start values in reverse order; Yoyo plays odd loops
//   backwards (callbacks run only while playing forwards).
// - A sequence's default ease is Linear.
#include <functional>

#include "engine/tween/tween.h"

namespace engine::tween {

class Sequence : public Tween {
 public:
  Sequence() = default;

  Sequence& Append(const Tween& t);
  Sequence& Join(const Tween& t);
  Sequence& Insert(double at, const Tween& t);
  Sequence& AppendInterval(double seconds);
  Sequence& PrependInterval(double seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(double at, std::function<void()> fn);

 private:
  friend Sequence NewSequence();
  explicit Sequence(std::shared_ptr<detail::TweenState> s) : Tween(std::move(s)) {}
};

Sequence NewSequence();

}  // namespace engine::tween
