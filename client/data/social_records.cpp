/*
 * Parses social answers into JSON without null members, and logs page items that could not be
 * read.
 */
#include "client/data/social_records.h"

#include "engine/core/log.h"

namespace social_read {

namespace {
void StripNulls(nlohmann::json& j) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end();) {
      if (it->is_null()) {
        // erase returns the following member, so only the other branch advances.
        it = j.erase(it);
      } else {
        StripNulls(*it);
        ++it;
      }
    }
  } else if (j.is_array()) {
    // Null elements stay, keeping indexes stable: [null, {"a": null}] becomes [null, {}].
    for (auto& element : j) StripNulls(element);
  }
}
}  // namespace

bool ParseWithoutNulls(std::string_view body, nlohmann::json& doc, std::string* reason) {
  doc = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  if (doc.is_discarded() || doc.is_null()) {
    // A body that is just null parses, but holds no record to read.
    if (reason) *reason = doc.is_null() ? "the body is JSON null" : "the body is not JSON";
    return false;
  }
  StripNulls(doc);
  return true;
}

void LogDroppedItem(const char* type, size_t index, const std::string& reason) {
  engine::Log::Warning(std::string(type) + " : item " + std::to_string(index) + " dropped (" + reason + ")");
}

}  // namespace social_read
