// Copying subtrees, component look-ups, parenting, kept objects, random.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/scene/resources.h"
#include "recorder.h"

using engine::Loop;
using engine::Ref;
using engine::SceneObject;

namespace {
// Holds the cases a copy must tell apart: a plain value, object refs into and out of the copied
// subtree, and a ref to another component.
struct Linker : engine::Component {
  ENGINE_COMPONENT(Linker)
 public:
  int configured = 0;
  Ref<SceneObject> inside;
  Ref<SceneObject> outside;
  Ref<Linker> sibling;
};
// An abstract base without an ENGINE_COMPONENT line of its own, so that look-ups by Base can
// succeed only by matching a derived type.
struct Base : engine::Component {
  virtual int Kind() const = 0;
};
struct Derived final : Base {
  ENGINE_COMPONENT(Derived)
 public:
  int Kind() const override { return 7; }
};
}  // namespace

TEST(Objects, InstantiateCopiesConfiguredValuesAndRemapsInternalRefs) {
  Loop loop;
  auto* world = loop.CreateObject("World");
  auto* original = loop.CreateObject("Card");
  auto* child = original->CreateChild("Label");
  auto* l = original->AddComponent<Linker>();
  l->configured = 42;
  l->inside = child;
  l->outside = world;
  auto* lc = child->AddComponent<Linker>();
  l->sibling = lc;
  auto* parent = loop.CreateObject("List");
  auto* copy = loop.Instantiate(*original, parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), parent);
  auto* cl = copy->GetComponent<Linker>();
  ASSERT_NE(cl, nullptr);
  EXPECT_NE(cl, l);
  EXPECT_EQ(cl->configured, 42);
  // Refs to something inside the copied subtree are moved to its twin in the copy, for objects and
  // components alike. The ref to World, outside the subtree, keeps its target.
  EXPECT_EQ(cl->inside.Get(), copy->Find("Label"));
  EXPECT_EQ(cl->outside.Get(), world);
  EXPECT_EQ(cl->sibling.Get(), copy->Find("Label")->GetComponent<Linker>());
  EXPECT_EQ(l->inside.Get(), child);  // the original is untouched
}

TEST(Objects, InstantiateRunsCreateThenActivateBeforeReturning) {
  Journal j;
  Loop loop;
  auto* original = loop.CreateObject("Proto", nullptr, false);
  AddRecorder(original, j, "p");
  AddRecorder(original->CreateChild("C"), j, "c");
  // The original has had its create hooks before it is copied. The copy must still get its own,
  // and it logs under the same tags because journal and tag are copied with the component.
  original->SetActive(true);
  j.Take();
  auto* parent = loop.CreateObject("Parent");
  auto* copy = loop.Instantiate(*original, parent);
  EXPECT_EQ(j.Take(), (std::vector<std::string>{"p.create", "c.create", "p.activate", "c.activate"}));
  EXPECT_TRUE(copy->ActiveInHierarchy());
}

TEST(Objects, TemplatesBuildAwayFromTheSceneThenActivate) {
  Journal j;
  Loop loop;
  // The build function makes its object under the parent it is handed and returns it. Hooks wait
  // until Instantiate has placed the result in the list, so fields may be set after AddComponent.
  engine::Resources::AddTemplate({"Row", [&](SceneObject* parent) {
                                    auto* o = parent->CreateChild("Row");
                                    auto* r = o->AddComponent<Recorder>();
                                    r->journal = &j;  // configured after adding: no hook has run yet
                                    r->tag = "row";
                                    return o;
                                  }});
  auto* list = loop.CreateObject("List");
  auto* row = engine::Instantiate(*engine::Resources::FindTemplate("Row"), list);
  EXPECT_EQ(row->Parent(), list);
  EXPECT_EQ(j.Take(), (std::vector<std::string>{"row.create", "row.activate"}));
  // Templates are held outside the loop, and this one captures the local journal by reference, so
  // it has to go before the test returns.
  engine::Resources::Clear();
}

TEST(Objects, LookupsMatchBaseClassesAndHonourInactiveObjects) {
  Loop loop;
  auto* root = loop.CreateObject("Root");
  auto* hidden = root->CreateChild("Hidden", false);
  hidden->AddComponent<Derived>();
  // Look-ups skip inactive objects unless true is passed.
  EXPECT_EQ(root->GetComponentInChildren<Base>(), nullptr);
  ASSERT_NE(root->GetComponentInChildren<Base>(true), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Base>(true)->Kind(), 7);
  EXPECT_EQ(root->GetComponentsInChildren<Derived>(true).size(), 1u);
  // The search starts at the object itself: the component found with true below sits on hidden, as
  // root has none.
  EXPECT_EQ(hidden->GetComponentInParent<Derived>(), nullptr);
  EXPECT_NE(hidden->GetComponentInParent<Derived>(true), nullptr);
  EXPECT_TRUE(loop.FindObjectsOfType<Base>().empty());
  EXPECT_EQ(loop.FindObjectsOfType<Base>(true).size(), 1u);
}

TEST(Objects, RemovingAComponentAtRunTime) {
  Journal j;
  Loop loop;
  auto* o = loop.CreateObject("O");
  auto* r = AddRecorder(o, j, "r");
  j.Take();
  // Destroying a component leaves its object in place. Look-ups stop finding it at once, but it
  // stays in the object's list until the end of the frame.
  loop.Destroy(r);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);  // no longer live
  loop.Frame(0.016);
  // Marked components run until the end of the frame, their start included.
  EXPECT_EQ(j.Take(), (std::vector<std::string>{"r.start", "r.deactivate", "r.destroyed"}));
  EXPECT_TRUE(o->Components().empty());
}

TEST(Objects, SetParentUnderInactiveParentDeactivatesAndFindUsesNamePaths) {
  Journal j;
  Loop loop;
  auto* a = loop.CreateObject("A");
  auto* b = loop.CreateObject("B", nullptr, false);
  auto* item = a->CreateChild("Item");
  AddRecorder(item, j, "item");
  j.Take();
  item->SetParent(b);
  // The item's own active flag has not changed; it is inactive only through its new parent, and
  // activating b below brings it back.
  EXPECT_FALSE(item->ActiveInHierarchy());
  EXPECT_EQ(j.Take(), (std::vector<std::string>{"item.deactivate"}));
  EXPECT_EQ(loop.Find("B/Item"), item);
  EXPECT_EQ(loop.Find("A/Item"), nullptr);
  // Here true narrows the search to active objects, the opposite of true in
  // GetComponentInChildren, which adds inactive ones.
  EXPECT_EQ(loop.Find("B/Item", true), nullptr);
  b->SetActive(true);
  EXPECT_EQ(loop.Find("B/Item", true), item);
  // An object as its own parent is the smallest cycle. The call leaves the present parent in
  // place.
  item->SetParent(item);  // cycles are refused
  EXPECT_EQ(item->Parent(), b);
}

TEST(Random, SeededGeneratorsRepeatAndUuidsAreVersion4) {
  engine::Random a(5), b(5);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
  // A range whose ends are equal gives that value.
  EXPECT_EQ(a.Range(3, 3), 3);
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    auto u = a.UuidV4();
    ASSERT_EQ(u.size(), 36u);
    // With dashes at 8, 13, 18 and 23, index 14 is the version digit and index 19 the variant
    // digit, which can only be 8, 9, a or b.
    EXPECT_EQ(u[14], '4');
    EXPECT_NE(std::string("89ab").find(u[19]), std::string::npos);
    seen.insert(u);
  }
  // The set drops duplicates, so 50 entries mean 50 different ids. The seed is fixed, so the
  // outcome is the same on every run.
  EXPECT_EQ(seen.size(), 50u);
}
