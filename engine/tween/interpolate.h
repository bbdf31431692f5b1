#pragma once
// How a tween moves a value of type T between two values.
//
//   floating point   a + (b - a) * t
//   integers         the same in double, rounded half away from zero (std::lround):
//                    from 0 to 3, t = 0.5 gives 2 (1.5 rounds up) and from 0 to -3 gives -2
//   {x, y} structs   each member (the ui Vector2, media::Vec2, ...)
//   {r, g, b, a}     each channel (colours)
// AddScaled(a, d, s) is a + d * s with the same rules (the punch offsets use it).
#include <cmath>
#include <concepts>
#include <type_traits>

namespace engine::tween {

template <class T>
concept XY = requires(T v) {
  v.x;
  v.y;
} && !requires(T v) { v.z; };

template <class T>
concept Rgba = requires(T v) {
  v.r;
  v.g;
  v.b;
  v.a;
};

template <std::floating_point T> T AddScaled(T a, T d, double s) { return static_cast<T>(a + d * s); }
template <std::integral T> T AddScaled(T a, T d, double s) {
  return static_cast<T>(std::lround(static_cast<double>(a) + static_cast<double>(d) * s));
}
template <XY T> T AddScaled(const T& a, const T& d, double s) {
  T out = a;
  out.x = static_cast<decltype(out.x)>(a.x + d.x * s);
  out.y = static_cast<decltype(out.y)>(a.y + d.y * s);
  return out;
}
template <Rgba T> T AddScaled(const T& a, const T& d, double s) {
  T out = a;
  out.r = static_cast<decltype(out.r)>(a.r + d.r * s);
  out.g = static_cast<decltype(out.g)>(a.g + d.g * s);
  out.b = static_cast<decltype(out.b)>(a.b + d.b * s);
  out.a = static_cast<decltype(out.a)>(a.a + d.a * s);
  return out;
}

template <class T> T Difference(const T& b, const T& a) {
  if constexpr (std::is_arithmetic_v<T>) {
    return static_cast<T>(b - a);
  } else if constexpr (XY<T>) {
    T out = b;
    out.x = b.x - a.x;
    out.y = b.y - a.y;
    return out;
  } else {
    T out = b;
    out.r = b.r - a.r;
    out.g = b.g - a.g;
    out.b = b.b - a.b;
    out.a = b.a - a.a;
    return out;
  }
}

template <class T> T Interpolate(const T& a, const T& b, double t) {
  if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * t));
  } else {
    return AddScaled(a, Difference(b, a), t);
  }
}

}  // namespace engine::tween
