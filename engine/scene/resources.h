#pragma once
// Built-in resources: named templates (recipes that build a subtree) and named
// assets of any type (sprites, clips, fonts, configuration). Filled when the
// application is assembled; looked up by name ("Singleton/DataHandler").
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace engine {

class SceneObject;

// A named recipe: builds its object under `parent` and returns it.
struct Template {
  std::string name;
  std::function<SceneObject*(SceneObject* parent)> build;
};

class Resources {
 public:
  static void AddTemplate(Template t);
  static const Template* FindTemplate(const std::string& name);

  template <class T> static void Add(const std::string& name, std::shared_ptr<T> asset) {
    Assets()[{std::type_index(typeid(T)), name}] = std::move(asset);
  }
  template <class T> static std::shared_ptr<T> Get(const std::string& name) {
    auto it = Assets().find({std::type_index(typeid(T)), name});
    if (it == Assets().end()) return nullptr;
    return std::any_cast<std::shared_ptr<T>>(it->second);
  }

  // Frees what nothing holds any more: each module that caches assets registers an
  // unloader (textures: GPU memory of textures without holders). Runs after the frame's
  // deferred destructions when called from a frame task or a hook.
  // Returns an id for RemoveUnloader.
  static int AddUnloader(std::function<int()> unloader);
  static void RemoveUnloader(int id);
  static int UnloadUnusedAssets();

  // Empties every registry, unloaders included (tests).
  static void Clear();

 private:
  static std::map<std::pair<std::type_index, std::string>, std::any>& Assets();
};

// Instantiates a template under parent through the current loop (see Loop::Instantiate).
SceneObject* Instantiate(const Template& t, SceneObject* parent);

}  // namespace engine
