#pragma once
// Reading JSON into records.
//
// Rules:
// - A key absent from an object leaves the property at its default; unknown keys are ignored.
// - An empty (or blank) body and the JSON literal null give none.
// - A body that is not JSON, or a value of the wrong kind anywhere, gives none; the
//   reason (with the path of the offending key, e.g. "results[3].rank") goes to *reason.
//   No exception leaves Read.
// - null for a std::optional makes it empty; null for a string, list, map or nested
//   record sets it to its default (empty); null for a bool, number or enum is a wrong kind.
// - Integer and enum properties accept fractional JSON numbers, rounded to the nearest
//   integer with ties to even (std::nearbyint): servers send e.g. 12.0 or 3.5 for
//   integer columns, and one such value must not lose the whole answer. A value outside
//   the property's range is a wrong kind.
// - Float and double properties accept any JSON number.
// - A record whose Visit binds one key twice is rejected with a reason.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json/sax_read.h"
#include "engine/json/scalar.h"
#include "engine/json/traits.h"

namespace engine::json {

namespace detail {

// Path of the value being read, kept as a stack so that nothing is formatted on success.
class ReadContext {
 public:
  explicit ReadContext(std::string* reason) : reason_(reason) {}
  void PushKey(std::string_view key) { path_.push_back({key, 0, true}); }
  void PushIndex(size_t index) { path_.push_back({{}, index, false}); }
  void Pop() { path_.pop_back(); }
  // Records "expected <what>, got <kind of j>" at the current path; returns false.
  bool WrongKind(const nlohmann::json& j, const char* expected);
  bool WrongKind(const char* got, const char* expected);
  bool Fail(std::string_view message);

 private:
  struct Segment {
    std::string_view key;
    size_t index;
    bool isKey;
  };
  std::string Path() const;
  std::vector<Segment> path_;
  std::string* reason_;
};

template <class X>
bool ReadValue(const nlohmann::json& j, X& out, ReadContext& ctx);

// The scalar view of a document node (strings are referenced, not copied).
Scalar ScalarOf(const nlohmann::json& j);

template <class X>
bool ReadScalar(const nlohmann::json& j, X& out, ReadContext& ctx) {
  if (j.is_structured()) return ctx.WrongKind(j, ExpectedName<X>());
  const Scalar v = ScalarOf(j);
  const ScalarError e = FromScalar(v, out);
  if (!e) return true;
  if (e.expected) return ctx.WrongKind(KindName(v.kind), e.expected);
  return ctx.Fail(e.message);
}

template <Record T>
struct ReadVisitor {
  const nlohmann::json& object;
  ReadContext& ctx;
  bool ok = true;
  template <class X>
  void operator()(std::string_view, std::string_view key, X& member) {
    if (!ok) return;
    auto it = object.find(key);
    if (it == object.end()) return;
    ctx.PushKey(key);
    ok = ReadValue(*it, member, ctx);
    ctx.Pop();
  }
};

template <class X>
bool ReadValue(const nlohmann::json& j, X& out, ReadContext& ctx) {
  if constexpr (kIsScalarType<X>) {
    return ReadScalar(j, out, ctx);
  } else if constexpr (IsOptional<X>::value) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    typename X::value_type value{};
    if (!ReadValue(j, value, ctx)) return false;
    out = std::move(value);
    return true;
  } else if constexpr (IsVector<X>::value) {
    out.clear();
    if (j.is_null()) return true;
    if (!j.is_array()) return ctx.WrongKind(j, "array");
    out.reserve(j.size());
    size_t index = 0;
    for (const auto& element : j) {
      ctx.PushIndex(index++);
      out.emplace_back();
      const bool ok = ReadValue(element, out.back(), ctx);
      ctx.Pop();
      if (!ok) return false;
    }
    return true;
  } else if constexpr (IsStringMap<X>::value) {
    out.clear();
    if (j.is_null()) return true;
    if (!j.is_object()) return ctx.WrongKind(j, "object");
    for (const auto& [key, element] : j.items()) {
      ctx.PushKey(key);
      typename X::mapped_type value{};
      const bool ok = ReadValue(element, value, ctx);
      ctx.Pop();
      if (!ok) return false;
      out.emplace(key, std::move(value));
    }
    return true;
  } else if constexpr (Record<X>) {
    if (j.is_null()) {
      out = X{};
      return true;
    }
    if (!j.is_object()) return ctx.WrongKind(j, "object");
    if (const std::string& dup = DuplicateKeyError<X>(); !dup.empty()) return ctx.Fail(dup);
    ReadVisitor<X> visitor{j, ctx};
    out.Visit(visitor);
    return visitor.ok;
  } else {
    static_assert(kUnsupported<X>, "engine::json cannot read this property type");
    return false;
  }
}

// Parses the text; false with the parser's message in *reason when it is not JSON.
bool Parse(std::string_view body, nlohmann::json& doc, std::string* reason);
bool IsBlank(std::string_view body);
void SetReason(std::string* reason, std::string text);

}  // namespace detail

// Reads an already parsed document. null gives none.
template <class T>
std::optional<T> ReadDocument(const nlohmann::json& doc, std::string* reason = nullptr) {
  if (doc.is_null()) {
    detail::SetReason(reason, "the body is JSON null");
    return std::nullopt;
  }
  try {
    T value{};
    detail::ReadContext ctx(reason);
    if (!detail::ReadValue(doc, value, ctx)) return std::nullopt;
    return value;
  } catch (const std::exception& e) {
    detail::SetReason(reason, e.what());
    return std::nullopt;
  }
}

// Reads a whole body (a record, a list of records, or any supported type) into T,
// streaming: parser events go straight into T's members.
template <class T>
std::optional<T> Read(std::string_view body, std::string* reason = nullptr) {
  if (detail::IsBlank(body)) {
    detail::SetReason(reason, "the body is empty");
    return std::nullopt;
  }
  try {
    std::optional<T> value(std::in_place);
    detail::SaxBinder binder(detail::Slot{&*value, &detail::OpsOf<T>()}, reason);
    if (!nlohmann::json::sax_parse(body.begin(), body.end(), &binder)) return std::nullopt;
    if (binder.RootWasNull()) {
      detail::SetReason(reason, "the body is JSON null");
      return std::nullopt;
    }
    return value;
  } catch (const std::exception& e) {
    detail::SetReason(reason, e.what());
    return std::nullopt;
  }
}

// The same result as Read, through a whole parsed document first (slower; for callers
// that also need the document, and to check one path against the other).
template <class T>
std::optional<T> ReadViaDocument(std::string_view body, std::string* reason = nullptr) {
  if (detail::IsBlank(body)) {
    detail::SetReason(reason, "the body is empty");
    return std::nullopt;
  }
  nlohmann::json doc;
  if (!detail::Parse(body, doc, reason)) return std::nullopt;
  return ReadDocument<T>(doc, reason);
}

}  // namespace engine::json
