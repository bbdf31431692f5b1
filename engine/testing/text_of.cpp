#include "engine/scene/scene_object.h"
#include "engine/testing/driver.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace engine::testing {

namespace {
// The parser leaves U+FFFC where a sprite sits; a reader of the screen sees no letter there.
std::string WithoutObjectReplacement(std::string s) {
  static const std::string mark = "\xEF\xBF\xBC";
  for (size_t at; (at = s.find(mark)) != std::string::npos;) s.erase(at, mark.size());
  return s;
}
}  // namespace

std::optional<std::string> Driver::TextOf(std::string_view path) const {
  SceneObject* o = Find(path);
  if (!o) return std::nullopt;
  if (auto* field = o->GetComponent<ui::InputField>()) return field->GetText();
  if (auto* text = o->GetComponentInChildren<ui::Text>())
    return WithoutObjectReplacement(text->Parse().plainText);
  return std::nullopt;
}

}  // namespace engine::testing
