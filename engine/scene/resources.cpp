/*
 * Keeps three process-wide registries: templates by name, assets by type and name, unloaders by
 * id. Each map is a function-local static, so it is built on first use. Instantiate hands a
 * template's recipe to the current loop, which must exist by then.
 */
#include "engine/scene/resources.h"

#include <vector>

#include "engine/scene/loop.h"

namespace engine {
namespace {
std::map<std::string, Template>& Templates() {
  static std::map<std::string, Template> t;
  return t;
}
std::map<int, std::function<int()>>& Unloaders() {
  static std::map<int, std::function<int()>> u;
  return u;
}
// Clear leaves this counter alone, so an id handed out before it cannot remove a later unloader.
int nextUnloaderId = 1;
}  // namespace

std::map<std::pair<std::type_index, std::string>, std::any>& Resources::Assets() {
  static std::map<std::pair<std::type_index, std::string>, std::any> a;
  return a;
}

void Resources::AddTemplate(Template t) {
  auto name = t.name;
  // A known name is overwritten in place, so pointers from FindTemplate then see the new recipe.
  Templates()[name] = std::move(t);
}

const Template* Resources::FindTemplate(const std::string& name) {
  auto it = Templates().find(name);
  return it == Templates().end() ? nullptr : &it->second;
}

int Resources::AddUnloader(std::function<int()> unloader) {
  int id = nextUnloaderId++;
  Unloaders()[id] = std::move(unloader);
  return id;
}

void Resources::RemoveUnloader(int id) { Unloaders().erase(id); }

int Resources::UnloadUnusedAssets() {
  int freed = 0;
  auto unloaders = Unloaders();  // an unloader may remove itself
  // Walking the copy also means that an unloader removed by another one during this pass still
  // runs.
  for (auto& [id, u] : unloaders) freed += u();
  return freed;
}

void Resources::Clear() {
  Templates().clear();
  Assets().clear();
  Unloaders().clear();
}

SceneObject* Instantiate(const Template& t, SceneObject* parent) {
  return Loop::Current()->Instantiate([&](SceneObject* staging) { return t.build(staging); }, parent);
}

}  // namespace engine
