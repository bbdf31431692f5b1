/*
 * Turns parser events into writes through untyped pointers. SaxBinder keeps a stack of the open
 * containers, and Next() picks where each value goes: the root, the member chosen by the last key,
 * or a newly appended element. A scalar is stored at once, while an object or array pushes a frame
 * that stays until its end event. An event that returns false stops the parser, and Read then
 * discards the partly filled value.
 */
#pragma once
// Streaming reader: binds parser events straight to the record's members, with no
// document in between (about twice as fast as parse-then-bind; see bench/json).
// Same rules as the document reader (read.h); scalar rules are shared (scalar.h).
//
// Each bindable type has a table of operations (TypeOps); a record's members are found
// by key in a sorted table of (key, member offset, operations) built once per type.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json/scalar.h"
#include "engine/json/traits.h"

namespace engine::json::detail {

struct TypeOps;

// Where the next value goes; ops null means "skip it".
struct Slot {
  // Must point to an object of exactly the type ops was made for; nothing checks this at run time.
  void* target = nullptr;
  const TypeOps* ops = nullptr;
};

// Plain function pointers let SaxBinder, which is no template, handle every bindable type. A
// returned ScalarError that tests true is a failure.
struct TypeOps {
  ScalarError (*scalar)(void* target, const Scalar& value);
  // Prepares the target for an object / array; the frame's slot receives members / elements.
  ScalarError (*beginObject)(void* target, Slot* frame);
  ScalarError (*beginArray)(void* target, Slot* frame);
  // An empty Slot from here means the key is unknown and its value is to be skipped.
  Slot (*member)(void* target, std::string_view key);
  Slot (*element)(void* target);
};

template <class X>
const TypeOps& OpsOf();

struct MemberEntry {
  std::string_view key;
  std::ptrdiff_t offset;
  const TypeOps* ops;
};

template <Record X>
struct TableBuilder {
  const X* base;
  std::vector<MemberEntry> entries;
  template <class M>
  void operator()(std::string_view, std::string_view key, M& member) {
    // Measured once on a probe and later added to the address of any X. Visit must therefore bind
    // members that lie inside the object itself, and the same ones whatever their values.
    const auto offset = reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(base);
    // Only the address of the operations is taken and no member table is built here, so a record
    // may contain a list of its own type without endless recursion.
    entries.push_back({key, offset, &OpsOf<M>()});
  }
};

template <Record X>
const std::vector<MemberEntry>& MemberTable() {
  // Initialised on first use, which the language makes thread-safe. The entries keep views of the
  // keys, so Visit must pass text that lives as long as the program, such as literals.
  static const std::vector<MemberEntry> table = [] {
    X probe{};
    TableBuilder<X> builder{&probe, {}};
    probe.Visit(builder);
    // MemberOp searches this table by bisection and relies on this order.
    std::sort(builder.entries.begin(), builder.entries.end(),
              [](const MemberEntry& a, const MemberEntry& b) { return a.key < b.key; });
    return std::move(builder.entries);
  }();
  return table;
}

template <class X>
ScalarError ScalarOp(void* target, const Scalar& v) {
  X& out = *static_cast<X*>(target);
  if constexpr (kIsScalarType<X>) {
    return FromScalar(v, out);
  } else if constexpr (IsOptional<X>::value) {
    if (v.kind == Scalar::Kind::Null) {
      out.reset();
      return {};
    }
    // The inner value is created first and filled in place. If that fails the optional stays
    // engaged, but the whole result is dropped anyway.
    auto& inner = out.emplace();
    return OpsOf<typename X::value_type>().scalar(&inner, v);
  } else if constexpr (IsVector<X>::value || IsStringMap<X>::value) {
    // Scalars and null are all that arrive here; arrays and objects come through the begin
    // operations. So null empties the container and anything else is a wrong kind.
    if (v.kind != Scalar::Kind::Null) return {ExpectedName<X>(), nullptr};
    out.clear();
    return {};
  } else {
    if (v.kind != Scalar::Kind::Null) return {"object", nullptr};
    out = X{};
    return {};
  }
}

template <class X>
ScalarError BeginObjectOp(void* target, Slot* frame) {
  X& out = *static_cast<X*>(target);
  if constexpr (IsOptional<X>::value) {
    auto& inner = out.emplace();
    // The inner type sets the frame's slot, so later members go straight to the inner value and
    // the frame never deals with the optional.
    return OpsOf<typename X::value_type>().beginObject(&inner, frame);
  } else if constexpr (IsStringMap<X>::value) {
    out.clear();
    *frame = {target, &OpsOf<X>()};
    return {};
  } else if constexpr (Record<X> && !IsVector<X>::value) {
    if (const std::string& dup = DuplicateKeyError<X>(); !dup.empty()) return {nullptr, dup.c_str()};
    *frame = {target, &OpsOf<X>()};
    return {};
  } else {
    return {ExpectedName<X>(), nullptr};
  }
}

template <class X>
ScalarError BeginArrayOp(void* target, Slot* frame) {
  X& out = *static_cast<X*>(target);
  if constexpr (IsOptional<X>::value) {
    auto& inner = out.emplace();
    return OpsOf<typename X::value_type>().beginArray(&inner, frame);
  } else if constexpr (IsVector<X>::value) {
    out.clear();
    *frame = {target, &OpsOf<X>()};
    return {};
  } else {
    return {ExpectedName<X>(), nullptr};
  }
}

template <class X>
Slot MemberOp(void* target, std::string_view key) {
  if constexpr (IsStringMap<X>::value) {
    X& out = *static_cast<X*>(target);
    auto& value = out[std::string(key)];
    value = typename X::mapped_type{};  // a repeated key: the last one wins, as in a document
    return {&value, &OpsOf<typename X::mapped_type>()};
  } else if constexpr (Record<X> && !IsVector<X>::value && !IsOptional<X>::value) {
    const auto& table = MemberTable<X>();
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const MemberEntry& e, std::string_view k) { return e.key < k; });
    // lower_bound gives the first key not less than the one sought, which may be a different key
    // or the end.
    if (it == table.end() || it->key != key) return {};
    return {static_cast<char*>(target) + it->offset, it->ops};
  } else {
    return {};
  }
}

template <class X>
Slot ElementOp(void* target) {
  if constexpr (IsVector<X>::value) {
    X& out = *static_cast<X*>(target);
    // Growth may move earlier elements, but their frames are closed by now; only the newest
    // element can still have a slot pointing at it.
    out.emplace_back();
    return {&out.back(), &OpsOf<typename X::value_type>()};
  } else {
    return {};
  }
}

template <class X>
const TypeOps& OpsOf() {
  static_assert(kIsScalarType<X> || IsOptional<X>::value || IsVector<X>::value || IsStringMap<X>::value ||
                    Record<X>,
                "engine::json cannot read this property type");
  // The order must match the fields of TypeOps. Types that lack an operation still get a function,
  // which returns an error or an empty Slot.
  static const TypeOps ops{&ScalarOp<X>, &BeginObjectOp<X>, &BeginArrayOp<X>, &MemberOp<X>, &ElementOp<X>};
  return ops;
}

// The parser's event handler (nlohmann's SAX interface).
class SaxBinder {
 public:
  using json = nlohmann::json;
  SaxBinder(Slot root, std::string* reason) : root_(root), reason_(reason) {}

  bool RootWasNull() const { return rootNull_; }

  bool null() { return Value(Scalar{}); }
  bool boolean(bool b) {
    Scalar v;
    v.kind = Scalar::Kind::Boolean;
    v.boolean = b;
    return Value(v);
  }
  bool number_integer(json::number_integer_t n) {
    Scalar v;
    v.kind = Scalar::Kind::Integer;
    v.integer = n;
    return Value(v);
  }
  bool number_unsigned(json::number_unsigned_t n) {
    Scalar v;
    v.kind = Scalar::Kind::Unsigned;
    v.unsignedInteger = n;
    return Value(v);
  }
  bool number_float(json::number_float_t d, const json::string_t&) {
    Scalar v;
    v.kind = Scalar::Kind::Float;
    v.number = d;
    return Value(v);
  }
  bool string(json::string_t& s) {
    Scalar v;
    v.kind = Scalar::Kind::String;
    // The string belongs to the parser, so it has to be used before this event returns.
    v.text = &s;
    return Value(v);
  }
  bool binary(json::binary_t&) { return Fail({nullptr, "binary values are not supported"}, "binary"); }
  bool start_object(std::size_t) { return Begin(false); }
  bool start_array(std::size_t) { return Begin(true); }
  bool key(json::string_t& k) {
    // A skipped container has no frame, so going on would overwrite the pending slot of the object
    // around it.
    if (skipDepth_) return true;
    Frame& f = frames_.back();
    // Copied for Path(), which may need it long after this event, when a nested value fails.
    f.key = k;
    f.pending = f.slot.ops->member(f.slot.target, k);
    return true;
  }
  bool end_object() { return End(); }
  bool end_array() { return End(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    if (reason_) *reason_ = std::string("the body is not JSON: ") + e.what();
    return false;
  }

 private:
  struct Frame {
    Slot slot;
    bool isArray = false;
    size_t count = 0;   // elements begun (arrays)
    std::string key;    // current key (objects)
    Slot pending;       // where the current key's value goes
  };

  // Call it once per value: in an array each call appends an element and raises the count.
  Slot Next() {
    if (frames_.empty()) return root_;
    Frame& f = frames_.back();
    if (f.isArray) {
      ++f.count;
      return f.slot.ops->element(f.slot.target);
    }
    return f.pending;
  }

  bool Value(const Scalar& v) {
    if (skipDepth_) return true;
    // A null root is only noted, not stored, so that Read can answer none instead of a default
    // value.
    if (frames_.empty() && v.kind == Scalar::Kind::Null) {
      rootNull_ = true;
      return true;
    }
    const Slot s = Next();
    if (!s.ops) return true;
    if (auto e = s.ops->scalar(s.target, v)) return Fail(e, KindName(v.kind));
    return true;
  }

  bool Begin(bool isArray) {
    if (skipDepth_) {
      // Counts nesting so the matching end is found: for an unknown key holding {"a":[1]} the
      // depth goes 1, 2, 1, 0.
      ++skipDepth_;
      return true;
    }
    const Slot s = Next();
    if (!s.ops) {
      skipDepth_ = 1;  // an unknown key's value: skip it whole
      return true;
    }
    Frame f;
    f.isArray = isArray;
    const ScalarError e = isArray ? s.ops->beginArray(s.target, &f.slot) : s.ops->beginObject(s.target, &f.slot);
    // Checked before the push, so Path() ends at the position of the rejected container and not
    // inside it.
    if (e) return Fail(e, isArray ? "array" : "object");
    frames_.push_back(std::move(f));
    return true;
  }

  bool End() {
    if (skipDepth_) {
      --skipDepth_;
      return true;
    }
    frames_.pop_back();
    return true;
  }

  std::string Path() const {
    std::string path;
    for (const Frame& f : frames_) {
      if (f.isArray) {
        path += '[';
        // Next() has already counted the current element, so the fourth one has count 4 and prints
        // as [3].
        path += std::to_string(f.count - 1);
        path += ']';
      } else {
        if (!path.empty()) path += '.';
        path += f.key;
      }
    }
    return path.empty() ? "(top level)" : path;
  }

  bool Fail(const ScalarError& e, const char* got) {
    if (!reason_) return false;
    // An error carries either the expected kind or a complete message; the second form does not
    // use got.
    if (e.expected)
      *reason_ = "wrong kind at " + Path() + ": expected " + e.expected + ", got " + got;
    else
      *reason_ = std::string(e.message) + " at " + Path();
    return false;
  }

  Slot root_;
  std::string* reason_;
  std::vector<Frame> frames_;
  int skipDepth_ = 0;
  bool rootNull_ = false;
};

}  // namespace engine::json::detail
