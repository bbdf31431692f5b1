/*
 * Checks the life cycle of two singleton bases: one that builds its object on demand and keeps it
 * across scenes, and one that finds an object already in the scene. Small component types stand in
 * for real services and count or delay their initialisation. Each test creates a loop first, then
 * places, reads or destroys objects and compares what Instance() answers.
 */
#include <gtest/gtest.h>

#include "client/core/global_singleton.h"

using Root::DesignPatterns::GlobalSingleton;
using Root::DesignPatterns::SceneSingleton;

namespace {
// Counts its initialisations, so a test can tell one set-up from two, and carries a field that a
// template can fill.
struct Service : GlobalSingleton<Service> {
  ENGINE_COMPONENT(Service)
 public:
  int configured = 0;
  int inits = 0;
  void Init() override {
    ++inits;
    // The base version must still run, as this override replaces it.
    GlobalSingleton::Init();
  }
};
struct LazyService : GlobalSingleton<LazyService> {
  ENGINE_COMPONENT(LazyService)
 protected:
  void OnCreate() override {}  // initialised by the first Instance read
};
struct Handler : SceneSingleton<Handler> {
  ENGINE_COMPONENT(Handler)
};
}  // namespace

TEST(GlobalSingleton, BuiltEmptyUnderItsNameWhenNoTemplateAndKeptAcrossScenes) {
  engine::Loop loop;
  auto* s = Service::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Owner()->Name(), "Service");
  EXPECT_EQ(s->inits, 1);
  EXPECT_TRUE(s->Owner()->IsKeptAcrossScenes());
  EXPECT_EQ(Service::Instance(), s);
  // A load followed by a reload would drop an ordinary scene object; the same pointer must come
  // back after both.
  loop.LoadScene([](engine::Loop&) {});
  loop.ReloadScene();
  EXPECT_EQ(Service::Instance(), s);
}

TEST(GlobalSingleton, BuiltFromTheSingletonTemplateWithItsConfiguredFields) {
  engine::Loop loop;
  engine::Resources::AddTemplate({"Singleton/Service", [](engine::SceneObject* parent) {
                                    auto* o = parent->CreateChild("FromTemplate");
                                    o->AddComponent<Service>()->configured = 9;
                                    return o;
                                  }});
  auto* s = Service::Instance();
  engine::Resources::Clear();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->configured, 9);
  // The template named its object "FromTemplate", so the object is renamed after the type when it
  // is adopted.
  EXPECT_EQ(s->Owner()->Name(), "Service");
  EXPECT_EQ(s->inits, 1);
}

TEST(GlobalSingleton, TwoInTheFirstSceneKeepTheFirstAndTheOtherRemovesItself) {
  engine::Loop loop;
  // These references turn false once their object is destroyed, which makes the removal of the
  // second one visible.
  engine::Ref<Service> first, second;
  loop.LoadScene([&](engine::Loop& l) {
    first = l.CreateObject("One")->AddComponent<Service>();
    second = l.CreateObject("Two")->AddComponent<Service>();
  });
  EXPECT_EQ(Service::Instance(), first.Get());
  // The duplicate is gone after this frame, whereas Instance() already settled on the first one
  // before it.
  loop.Frame(0.016);
  EXPECT_FALSE(second);
  EXPECT_EQ(loop.FindObjectsOfType<Service>().size(), 1u);
}

TEST(GlobalSingleton, DestroyedServiceAnswersNoneWithAWarningButForceDestroyAllowsARebuild) {
  engine::Loop loop;
  auto* s = Service::Instance();
  s->ForceDestroy();
  auto* rebuilt = Service::Instance();
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_NE(rebuilt, s);
  // Gives any clean-up left over from ForceDestroy a frame to run; it must not make the class
  // forget the rebuilt service.
  loop.Frame(0.016);
  EXPECT_EQ(Service::Instance(), rebuilt);

  engine::LogCapture log;
  // Destroyed without ForceDestroy, so no rebuild is allowed: each of the two reads answers null
  // and logs one warning, hence the count of 2.
  loop.DestroyNow(rebuilt->Owner());
  EXPECT_EQ(Service::Instance(), nullptr);
  EXPECT_EQ(Service::Instance(), nullptr);
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, "[SingletonPattern] Service instance is already destroyed."),
            2);
}

TEST(GlobalSingleton, LazyServiceIsInitialisedByTheFirstRead) {
  engine::Loop loop;
  engine::Ref<LazyService> placed;
  // Placing the component leaves it uninitialised because its OnCreate is empty; the read of
  // Instance() below both finds it and initialises it.
  loop.LoadScene([&](engine::Loop& l) { placed = l.CreateObject("Placed")->AddComponent<LazyService>(); });
  EXPECT_FALSE(placed->IsInitialized());
  EXPECT_EQ(LazyService::Instance(), placed.Get());
  EXPECT_TRUE(placed->IsInitialized());
}

TEST(SceneSingleton, CachesTheLiveObjectNeverCreatesAndForgetsItWhenDestroyed) {
  engine::Loop loop;
  EXPECT_EQ(Handler::Instance(), nullptr);
  EXPECT_TRUE(loop.FindObjectsOfType<Handler>().empty());
  auto* h = loop.CreateObject("H")->AddComponent<Handler>();
  // Instantiated() reports the cached object and does not search, so it stays false until
  // Instance() has found the handler.
  EXPECT_FALSE(Handler::Instantiated());
  EXPECT_EQ(Handler::Instance(), h);
  EXPECT_TRUE(Handler::Instantiated());
  loop.DestroyNow(h->Owner());
  EXPECT_FALSE(Handler::Instantiated());
  EXPECT_EQ(Handler::Instance(), nullptr);
}
