// Writes JSON text straight into a string, for answers built on every request (a ranking page
// has some 900 fields): no tree, no map nodes. Output reads exactly as nlohmann's dump() of the
// same values: whole doubles keep their ".0", strings are UTF-8 with invalid bytes replaced by
// U+FFFD and control characters escaped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace palmares::server {

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view key);
  JsonWriter& Int(int64_t value);
  JsonWriter& Double(double value);
  JsonWriter& String(std::string_view value);
  JsonWriter& Null();
  // A value already written as JSON text.
  JsonWriter& Raw(std::string_view json);

  template <typename T>
  JsonWriter& Field(std::string_view key, const T& value) {
    Key(key);
    return Value(value);
  }

  std::string& Text() { return out_; }

 private:
  JsonWriter& Value(int64_t v) { return Int(v); }
  JsonWriter& Value(int v) { return Int(v); }
  JsonWriter& Value(double v) { return Double(v); }
  JsonWriter& Value(std::string_view v) { return String(v); }
  JsonWriter& Value(const std::string& v) { return String(v); }
  JsonWriter& Value(const char* v) { return String(v); }
  JsonWriter& Value(std::nullptr_t) { return Null(); }
  void Separate();

  std::string out_;
  std::vector<bool> first_;  // per open object or array: nothing written in it yet
  bool afterKey_ = false;
};

}  // namespace palmares::server
