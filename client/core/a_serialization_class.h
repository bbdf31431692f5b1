#pragma once
// The common base of every record read from or written to the server.
//
// A record derives from SerializedRecord<Itself> and lists its properties once in Visit
// (property name, JSON key, member). ToString() gives its text form: a line break, then
// " - Name : value" and a line break per property, in declaration order; nested records
// appear with their own multi-line text.
#include <string>
#include <vector>

#include "engine/json/text.h"

class ASerializationClass {
 public:
  virtual ~ASerializationClass() = default;
  virtual std::string ToString() const = 0;
};

template <class T>
class SerializedRecord : public ASerializationClass {
 public:
  std::string ToString() const override { return engine::json::ToText(static_cast<const T&>(*this)); }
};

// Short name of a record type for the loader's log lines ("Job", "List<Job>").
template <class T>
struct RecordTypeName {
  static std::string Get() {
    if constexpr (requires { T::StaticTypeName(); })
      return T::StaticTypeName();
    else
      return "object";
  }
};
template <class X, class A>
struct RecordTypeName<std::vector<X, A>> {
  static std::string Get() { return "List<" + RecordTypeName<X>::Get() + ">"; }
};

template <class T>
std::string ShortTypeName() {
  return RecordTypeName<T>::Get();
}

// Declares the record's short type name; put first in the record's body.
#define PALMARES_RECORD(Class) \
 public:                       \
  static constexpr const char* StaticTypeName() { return #Class; }
