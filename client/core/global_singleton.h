#pragma once
// Long-lived services: one instance per type, found or created on first use,
// kept across scene loads.
//
// Instance() finds the first live object of type T (active objects of the loaded
// scene and of the kept set, not marked for destruction); duplicates found there
// are destroyed. Without one, it builds the resource template "Singleton/<T>" or,
// without a template, an empty object named after T with a T component.
// A service whose registered object was destroyed other than by ForceDestroy
// answers none for the rest of the run (usually at quit).
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/static_resets.h"
#include "engine/scene/loop.h"
#include "engine/scene/resources.h"

namespace Root::DesignPatterns {

template <class T>
concept HasFullTypeName = requires { T::FullTypeName(); };

template <class T>
std::string SingletonFullName() {
  if constexpr (HasFullTypeName<T>)
    return T::FullTypeName();
  else
    return T::StaticTypeName();
}

class GlobalSingletonBase : public engine::Component {
 public:
  bool IsInitialized() const { return m_isInitialized; }
  engine::SceneObject* CachedSceneObject() {
    if (!m_sceneObject) m_sceneObject = Owner();
    return m_sceneObject.Get();
  }
  // The owner object stands in for the transform: the UI transform lives on it.
  engine::SceneObject* CachedTransform() {
    if (!m_transform) m_transform = Owner();
    return m_transform.Get();
  }
  // Virtual slots, in order: reset, destruction handler (OnDestroyed), Init, ForceDestroy.
  virtual void Reset() {
    m_transform.Reset();
    m_sceneObject.Reset();
    m_isInitialized = false;
    m_isForcefullyDestroyed = false;
  }
  virtual void Init() = 0;
  virtual void ForceDestroy() = 0;

 protected:
  engine::Ref<engine::SceneObject> m_transform;
  engine::Ref<engine::SceneObject> m_sceneObject;
  bool m_isInitialized = false;
  bool m_isForcefullyDestroyed = false;
};

template <class T>
class GlobalSingleton : public GlobalSingletonBase {
 public:
  // Read: the service, or none after its destruction.
  static T* Instance() {
    auto& s = S();
    if (s.destroyedOnQuit) {
      engine::Log::Warning("[SingletonPattern] " + SingletonFullName<T>() + " instance is already destroyed.");
      return nullptr;
    }
    T* result = nullptr;
    {
      std::lock_guard lock(s.instanceLock);
      if (!s.instance) {
        auto* loop = engine::Loop::Current();
        auto found = loop->FindObjectsOfType<T>();
        if (!found.empty()) {
          s.instance = found.front();
          for (size_t i = 1; i < found.size(); ++i)
            if (found[i]->Owner() != found.front()->Owner()) loop->Destroy(found[i]->Owner());
        }
        if (!s.instance) {
          std::string shortName = T::StaticTypeName();
          T* created = nullptr;
          if (auto* tpl = engine::Resources::FindTemplate("Singleton/" + shortName)) {
            auto* o = engine::Instantiate(*tpl, nullptr);
            if (o) created = o->template GetComponentInChildren<T>(true);
          }
          if (!created) {
            auto* o = loop->CreateObject(shortName);
            created = o->template AddComponent<T>();
          }
          if (created && !s.instance) s.instance = created;
          if (s.instance) s.instance->Owner()->SetName(shortName);
        }
      }
      result = s.instance.Get();
    }
    if (result && !static_cast<GlobalSingletonBase*>(result)->IsInitialized()) result->Init();
    return s.instance.Get();
  }
  // Write: replaces the registration.
  static void SetInstance(T* value) { S().instance = value; }
  static bool DestroyedOnQuit() { return S().destroyedOnQuit; }

  void Init() override {
    m_isInitialized = true;
    auto& s = S();
    if (!s.instance) {
      s.instance = static_cast<T*>(this);
    } else if (s.instance.Get() != static_cast<T*>(this)) {
      engine::Loop::Current()->Destroy(Owner());  // a second copy removes itself
      return;
    }
    Owner()->KeepAcrossScenes();
  }

  void ForceDestroy() override {
    m_isForcefullyDestroyed = true;
    auto& s = S();
    if (s.instance.Get() == static_cast<T*>(this)) s.instance.Reset();
    engine::Loop::Current()->Destroy(Owner());
  }

 protected:
  // Created: initialise unless already done. Services that must wait for their first
  // Instance read override this without calling it.
  void OnCreate() override {
    if (!m_isInitialized) Init();
  }
  void OnDestroyed() override {
    auto& s = S();
    if (s.instance.Get() == static_cast<T*>(this) && !m_isForcefullyDestroyed) s.destroyedOnQuit = true;
  }

 private:
  struct State {
    engine::Ref<T> instance;
    std::recursive_mutex instanceLock;
    bool destroyedOnQuit = false;
  };
  static State& S() {
    static State* state = [] {
      auto* st = new State();
      engine::StaticResets::Add([st] {
        st->instance.Reset();
        st->destroyedOnQuit = false;
      });
      return st;
    }();
    return *state;
  }
};

// Screen-level handlers: a cached look-up of the one live object of type T in the
// loaded scene. Never creates an object, never keeps one across scenes.
template <class T>
class SceneSingleton : public engine::Component {
 public:
  static T* Instance() {
    auto& cache = Cache();
    if (!cache) cache = engine::Loop::Current()->FindObjectOfType<T>();
    return cache.Get();
  }
  // Whether a live object is cached (never searches).
  static bool Instantiated() { return static_cast<bool>(Cache()); }

 private:
  static engine::Ref<T>& Cache() {
    static engine::Ref<T>* cache = [] {
      auto* c = new engine::Ref<T>();
      engine::StaticResets::Add([c] { c->Reset(); });
      return c;
    }();
    return *cache;
  }
};

}  // namespace Root::DesignPatterns
