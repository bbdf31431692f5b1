#pragma once
// The standard easing table. Eases map progress t in [0, 1] to an eased value that
// starts at 0 and ends at 1 (Back and Elastic overshoot in between).
//
// Configuration names an ease by its enumerator's name ("Linear", "OutQuad",
// "InOutBack", ...), compared without regard to case. The default ease of a tween is
// OutQuad; an unknown name falls back to it with a logged warning.
#include <optional>
#include <string_view>

namespace engine::tween {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  Count
};

inline constexpr Ease DefaultEase = Ease::OutQuad;

// Eased value of t (t is clamped to [0, 1]; Evaluate(e, 0) == 0 and Evaluate(e, 1) == 1).
double Evaluate(Ease ease, double t);

const char* EaseName(Ease ease);
// The ease of that name, or nothing.
std::optional<Ease> FindEase(std::string_view name);
// The ease of that name; an empty name gives `fallback` quietly, an unknown one gives
// `fallback` and logs "Unknown ease name: <name>".
Ease EaseFromName(std::string_view name, Ease fallback = DefaultEase);

}  // namespace engine::tween
