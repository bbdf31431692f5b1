// The avatar records and their operations, the nine-layer download over a fake loader, the
// avatar requests on the wire, and against the seeded reference server.
#include "client/data/avatar.h"

#include <set>

#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/media/sprite.h"
#include "tests/client/data/data_test_support.h"
#ifdef PALMARES_HAVE_SERVER_LIB
#include "server/src/server.h"
#endif

using namespace datatest;

namespace {

// Writes one part as JSON. Without an image the address is derived from the id, so Element(101, 6)
// gets "/media/avatars/e101.png" and a download can be traced back to its part. The image text is
// inserted unescaped and must not contain quotes.
std::string Element(int id, int type, const std::string& image = "") {
  return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) + R"(, "image": ")" +
         (image.empty() ? "/media/avatars/e" + std::to_string(id) + ".png" : image) + R"("})";
}

// A complete avatar; base parts 101-103, elements 1-6 by slot.
std::string CompleteAvatar() {
  // The id of each element slot is its type plus one, from cloth (type 0, id 1) to mouth (type 5,
  // id 6). The base and its parts use ids outside that range, so a mix-up of slots or of base and
  // elements changes an expected number.
  return R"({"base": {"id": 7, "color": "F2C9A0", "body": )" + Element(101, 6) + R"(, "hair": )" + Element(102, 7) +
         R"(, "head": )" + Element(103, 8) + R"(}, "cloth": )" + Element(1, 0) + R"(, "eyes": )" + Element(2, 1) +
         R"(, "eyes_color": "3A7BD5", "face": )" + Element(3, 2) + R"(, "gadget": )" + Element(4, 3) +
         R"(, "hair": )" + Element(5, 4) + R"(, "hair_color": "2C1B10", "mouth": )" + Element(6, 5) +
         R"(, "mouth_color": "C0392B", "gender": 1, "thumbnail": "avatars/t.png"})";
}

// A failed parse is recorded with its reason and an empty avatar is returned, so the calling test
// runs on without dereferencing nothing.
Avatar ReadAvatar(const std::string& json) {
  std::string why;
  auto a = engine::json::Read<Avatar>(json, &why);
  EXPECT_TRUE(a) << why;
  return a ? *a : Avatar{};
}

}  // namespace

TEST(AvatarRecords, ContainsLooksOnlyAtTheSixElementSlots) {
  const Avatar a = ReadAvatar(CompleteAvatar());
  Customization c;
  for (int id : {1, 2, 3, 4, 5, 6}) {
    c.Id = id;
    EXPECT_TRUE(a.Contains(c)) << id;
  }
  // 7 is the id of the base and 101 to 103 are its parts; they belong to the avatar but sit in no
  // element slot.
  for (int id : {7, 101, 102, 103, 0}) {
    c.Id = id;
    EXPECT_FALSE(a.Contains(c)) << id;
  }
  // Empty slots hold no element, even for an id of 0.
  EXPECT_FALSE(Avatar{}.Contains(Customization{}));
}

TEST(AvatarRecords, ChangeElementFillsTheSlotOfItsTypeAndIgnoresOthers) {
  // The range goes past both ends of the slots 0 to 5. Types 6 to 8 are those of the base parts,
  // and they too must leave the slots and the base alone.
  for (int type = -1; type <= 9; ++type) {
    Avatar a = ReadAvatar(CompleteAvatar());
    const Avatar before = a;
    Customization c;
    c.Id = 50;
    c.Type = type;
    a.ChangeElement(c);
    for (int slot = 0; slot <= 5; ++slot)
      EXPECT_EQ(a.Slot(slot)->Id, slot == type ? 50 : before.Slot(slot)->Id) << type << " " << slot;
    // The slots are compared by id, but the base by its whole text, so a change to one of its
    // parts would show as well.
    EXPECT_EQ(a.Base.ToString(), before.Base.ToString());
  }
}

TEST(AvatarRecords, GetTypeColorByType) {
  const Avatar a = ReadAvatar(CompleteAvatar());
  // Indexed by type: eyes (1), hair (4) and mouth (5) have a colour of their own, while the face
  // (2) takes the skin colour of the base. The remaining types give empty text.
  const char* expected[] = {"", "3A7BD5", "F2C9A0", "", "2C1B10", "C0392B", "", "", "", ""};
  for (int type = 0; type <= 9; ++type) EXPECT_EQ(a.GetTypeColor(type), expected[type]) << type;
  // Without a base the skin colour is empty, not a crash.
  EXPECT_EQ(ReadAvatar(R"({"base": null})").GetTypeColor(2), "");
}

// The result is the lowest slot number that lacks an element, so missing eyes and mouth give 1.
// Any gap in the base gives 6, after the elements, and -1 means complete. An id of zero or below
// counts as missing.
TEST(AvatarRecords, CheckMissingElementGivesTheFirstMissingSlot) {
  struct Case {
    const char* name;
    std::function<void(Avatar&)> spoil;
    int expected;
  } cases[] = {
      {"complete", [](Avatar&) {}, -1},
      {"eyes and mouth", [](Avatar& a) { a.Eyes = {}; a.Mouth = {}; }, 1},
      {"cloth id 0", [](Avatar& a) { a.Cloth.Id = 0; }, 0},
      {"gadget id -3", [](Avatar& a) { a.Gadget.Id = -3; }, 3},
      {"base lacks its head", [](Avatar& a) { a.Base.Head = {}; }, 6},
      {"base id 0", [](Avatar& a) { a.Base.Id = 0; }, 6},
      {"only the hair", [](Avatar& a) { a.Hair = {}; }, 4},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh complete avatar, so the damage of one does not reach the
    // next.
    Avatar a = ReadAvatar(CompleteAvatar());
    c.spoil(a);
    EXPECT_EQ(a.CheckMissingElement(), c.expected) << c.name;
  }
  // With both cloth and base missing the cloth wins, because slot 0 comes before the base's 6.
  EXPECT_EQ(ReadAvatar(R"({"cloth": {}, "base": null})").CheckMissingElement(), 0);
  // A null avatar inside the player's details reads as an avatar with every slot missing.
  auto details = engine::json::Read<PlayerDetails>(R"({"id": 3, "avatar": null})");
  ASSERT_TRUE(details);
  EXPECT_EQ(details->Avatar.CheckMissingElement(), 0);
  EXPECT_FALSE(AvatarData::Of(details->Avatar));
}

TEST(AvatarRecords, ColourTextParsesAsAnHtmlColourAndElseIsOpaqueWhite) {
  // Digits may be in either case and each pair is divided by 255, so 3A gives 58/255. Three digits
  // are doubled, F00 standing for FF0000, and a fourth pair is the alpha, 80 giving 128/255. A
  // leading '#', five digits or a colour name are not accepted and give the default colour.
  struct Case {
    const char* text;
    AvatarColor expected;
  } cases[] = {
      {"3A7BD5", {58 / 255.f, 123 / 255.f, 213 / 255.f, 1}},
      {"3a7bd5", {58 / 255.f, 123 / 255.f, 213 / 255.f, 1}},
      {"000000", {0, 0, 0, 1}},
      {"F00", {1, 0, 0, 1}},
      {"FF000080", {1, 0, 0, 128 / 255.f}},
      {"", {}},
      {"GG0000", {}},
      {"#3A7BD5", {}},
      {"3A7BD", {}},
      {"red", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColorText(c.text), c.expected) << c.text;
  // The way back writes upper case, so lower-case input does not come back letter for letter.
  EXPECT_EQ(ColorText(ParseColorText("3a7bd5")), "3A7BD5");
}

TEST(AvatarRecords, ThePatchSendsTheElevenKeysInOrderInsideAvatar) {
  Avatar a = ReadAvatar(CompleteAvatar());
  // The whole text is compared, so reordering the fields of the patch breaks this test. Elements
  // travel as bare ids: the face with id 3 becomes "face_id":3 and the base becomes "base_id":7.
  // The thumbnail is not sent.
  EXPECT_EQ(engine::json::Write(PlayerDetailsPatch(AvatarPatch::Of(a))),
            R"({"avatar":{"gender":1,"face_id":3,"eyes_id":2,"mouth_id":6,"hair_id":5,"gadget_id":4,"cloth_id":1,)"
            R"("eyes_color":"3A7BD5","mouth_color":"C0392B","hair_color":"2C1B10","base_id":7}})");
}

TEST(AvatarRecords, AvatarDataFlattensTheAddressesAndParsesTheColours) {
  auto data = AvatarData::Of(ReadAvatar(CompleteAvatar()));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->BodyBase, "/media/avatars/e101.png");
  EXPECT_EQ(data->HairBase, "/media/avatars/e102.png");
  EXPECT_EQ(data->HeadBase, "/media/avatars/e103.png");
  EXPECT_EQ(data->Cloth, "/media/avatars/e1.png");
  EXPECT_EQ(data->Mouth, "/media/avatars/e6.png");
  EXPECT_EQ(data->EyesColor, ParseColorText("3A7BD5"));
  EXPECT_EQ(data->HairColor, ParseColorText("2C1B10"));
  Avatar lacking = ReadAvatar(CompleteAvatar());
  // One missing part makes the whole base count as missing: no data comes back, and the reason
  // names the base, not the body.
  lacking.Base.Body = {};
  std::string why;
  EXPECT_FALSE(AvatarData::Of(lacking, &why));
  EXPECT_EQ(why, "the base is missing");
}

// ---- the nine downloads ----

namespace {

// Hands out each download as a frame task that ends when the test releases it.
struct FakeLoader {
  // One download held back by the test. Setting released lets it end; clearing give beforehand
  // makes it end without a picture, as a failed download would.
  struct Pending {
    std::string address;
    SpriteHandler handler;
    bool released = false;
    bool give = true;
  };
  std::vector<std::shared_ptr<Pending>> pending;

  SpriteLoader Loader() {
    // The lambda is no coroutine itself: it copies the address and records the download during the
    // call, and only Wait suspends. A test can therefore read the list right after starting a
    // load. It holds a pointer to this FakeLoader, which must outlive every use of the loader.
    return [this](const std::string& address, SpriteHandler onSprite) -> engine::FrameTask {
      auto p = std::make_shared<Pending>(Pending{address, std::move(onSprite)});
      pending.push_back(p);
      return Wait(p);
    };
  }
  // Static, with the shared pointer passed by value, so the suspended task keeps its own hold on
  // the entry and does not depend on the FakeLoader or its vector.
  static engine::FrameTask Wait(std::shared_ptr<Pending> p) {
    std::function<bool()> released = [p] { return p->released; };
    auto wait = engine::Until(released);
    co_await wait;
    std::shared_ptr<engine::media::Sprite> sprite;
    // Looked at after the wait, so a test may still change it once the download has started. The
    // handler runs in both cases, with a null sprite when no picture came.
    if (p->give) {
      sprite = std::make_shared<engine::media::Sprite>();
      sprite->SetName(p->address);
    }
    p->handler(std::move(sprite));
  }
  // Only sets flags. The handlers run in later frames, so a test must run frames before it looks
  // at the pictures, and downloads started afterwards stay held.
  void ReleaseAll() {
    for (auto& p : pending) p->released = true;
  }
};

struct SpriteGroup : SessionFixture {
  FakeLoader fake;
  int completions = 0;
};

}  // namespace

TEST_F(SpriteGroup, NineDownloadsInLayerOrderEachIntoItsPartThenOneCompletion) {
  auto avatar = std::make_shared<Avatar>(ReadAvatar(CompleteAvatar()));
  Avatar::LoadAllSprites(avatar, fake.Loader(), [&] { ++completions; });
  std::vector<std::string> addresses;
  for (auto& p : fake.pending) addresses.push_back(p->address);
  // The order is that of the layers, not of the slot numbers: body, head and hair of the base,
  // then face, eyes, mouth, hair, gadget and cloth. No frame has run yet, so the nine downloads
  // start together without waiting for one another.
  const std::vector<std::string> expected = {"/media/avatars/e101.png", "/media/avatars/e103.png",
                                             "/media/avatars/e102.png", "/media/avatars/e3.png",
                                             "/media/avatars/e2.png",   "/media/avatars/e6.png",
                                             "/media/avatars/e5.png",   "/media/avatars/e4.png",
                                             "/media/avatars/e1.png"};
  EXPECT_EQ(addresses, expected);
  fake.pending[3]->give = false;  // the face's picture does not come
  RunFor(0.05);
  EXPECT_EQ(completions, 0);  // nothing has ended yet
  fake.ReleaseAll();
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
  // More frames after the first completion give a wrongly repeated one the time to show up.
  RunFor(0.05);
  EXPECT_EQ(completions, 1);
  ASSERT_TRUE(avatar->Base.Body.ImageSprite);
  EXPECT_EQ(avatar->Base.Body.ImageSprite->Name(), "/media/avatars/e101.png");
  EXPECT_EQ(avatar->Cloth.ImageSprite->Name(), "/media/avatars/e1.png");
  EXPECT_EQ(avatar->Base.Hair.ImageSprite->Name(), "/media/avatars/e102.png");
  EXPECT_FALSE(avatar->Face.ImageSprite);
}

TEST_F(SpriteGroup, MissingPartsAreNotFetchedAndTheCompletionStillRunsOnce) {
  auto avatar = std::make_shared<Avatar>(ReadAvatar(R"({"cloth": {}, "eyes": )" + Element(2, 1) + "}"));
  avatar->Hair.ImageSprite = std::make_shared<engine::media::Sprite>();  // a stale picture of an empty slot
  Avatar::LoadAllSprites(avatar, fake.Loader(), [&] { ++completions; });
  ASSERT_EQ(fake.pending.size(), 1u);
  EXPECT_EQ(fake.pending[0]->address, "/media/avatars/e2.png");
  // Checked before anything is released: the old picture is removed when the load starts, not when
  // it ends.
  EXPECT_FALSE(avatar->Hair.ImageSprite);
  fake.ReleaseAll();
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
  RunFor(0.05);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(avatar->Eyes.ImageSprite);
  // A null avatar: nothing fetched, one completion.
  auto empty = std::make_shared<Avatar>();
  int emptyDone = 0;
  Avatar::LoadAllSprites(empty, fake.Loader(), [&] { ++emptyDone; });
  ASSERT_TRUE(RunUntil([&] { return emptyDone > 0; }));
  // Still the one download from before, since the list is never emptied; the empty avatar added
  // none.
  EXPECT_EQ(fake.pending.size(), 1u);
}

TEST_F(SpriteGroup, AGoneAvatarDropsItsPicturesAndAReplacedPartKeepsItsOwn) {
  auto avatar = std::make_shared<Avatar>(ReadAvatar(CompleteAvatar()));
  std::weak_ptr<engine::media::Sprite> delivered;
  Avatar::LoadAllSprites(avatar, fake.Loader(), [&] { ++completions; });
  Customization other;
  other.Id = 60;
  other.Type = 4;
  other.ImageUrl = "/media/avatars/e60.png";
  // The new hair has another address than the one being fetched. The late picture of e5 must be
  // dropped, or it would be shown for element 60; the other parts still get theirs and the
  // completion still runs.
  avatar->ChangeElement(other);  // the hair changes while its old picture downloads
  fake.ReleaseAll();
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
  EXPECT_FALSE(avatar->Hair.ImageSprite);
  EXPECT_TRUE(avatar->Mouth.ImageSprite);

  auto gone = std::make_shared<Avatar>(ReadAvatar(CompleteAvatar()));
  // A loader of its own, so that its list and its release concern the second avatar alone.
  FakeLoader second;
  int goneDone = 0;
  Avatar::LoadAllSprites(gone, second.Loader(), [&] { ++goneDone; });
  // Drops the last owner while the downloads are pending. The load must not keep the avatar alive,
  // and without it the completion is not called.
  gone.reset();
  second.ReleaseAll();
  // A call that must not happen cannot be waited for, so a fixed stretch of frames is run instead.
  RunFor(0.1);
  EXPECT_EQ(goneDone, 0);
  for (auto& p : second.pending) EXPECT_TRUE(p->released);
}

TEST_F(SpriteGroup, TheInstalledLoaderServesTheShortFormAndWithoutOneNothingIsFetched) {
  auto avatar = std::make_shared<Avatar>(ReadAvatar(CompleteAvatar()));
  Avatar::InstallSpriteLoader(fake.Loader());
  Avatar::LoadAllSprites(avatar, [&] { ++completions; });
  EXPECT_EQ(fake.pending.size(), 9u);
  fake.ReleaseAll();
  ASSERT_TRUE(RunUntil([&] { return completions == 1; }));
  EXPECT_TRUE(avatar->Face.ImageSprite);
  // The installed loader is shared by all avatars and points to this test's fake, so it is taken
  // out before the fake is destroyed. The next load then clears the old pictures, fetches nothing
  // and still completes once.
  Avatar::InstallSpriteLoader(nullptr);
  Avatar::LoadAllSprites(avatar, [&] { ++completions; });
  ASSERT_TRUE(RunUntil([&] { return completions == 2; }));
  EXPECT_EQ(fake.pending.size(), 9u);
  EXPECT_FALSE(avatar->Face.ImageSprite);
}

// ---- the requests on the wire ----

namespace {

// A session connected to a small stub server. The PATCH route reads patchStatus and patchAnswer
// when a request arrives, so a test sets them before it sends.
struct AvatarWire : SessionFixture {
  std::unique_ptr<TestServer> server;
  std::string patchAnswer = R"({"id": 4, "coins": 9, "avatar": )" + CompleteAvatar() + "}";
  int patchStatus = 200;
  void SetUp() override {
    SessionFixture::SetUp();
    server = std::make_unique<TestServer>([this](httplib::Server& s) {
      s.Get(R"(/.*customizations.*)", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(R"({"count": 1, "next": null, "previous": null, "results": [)" + Element(9, 4) + "]}",
                      "application/json");
      });
      s.Get(R"(/.*bases.*)", [](const httplib::Request& q, httplib::Response& r) {
        // The colour picks the answer: FFFFFF gives an empty array, other colours give two bases,
        // so that taking the wrong one of them would show.
        r.set_content(q.get_param_value("color") == "FFFFFF" ? "[]" :
                      R"([{"id": 7, "color": "F2C9A0"}, {"id": 8}])", "application/json");
      });
      s.Get(R"(/.*random.*)", [](const httplib::Request& q, httplib::Response& r) {
        r.set_content(q.get_param_value("gender") == "0" ? R"({"id": 4, "avatar": null})"
                                                         : R"({"id": 4, "avatar": )" + CompleteAvatar() + "}",
                      "application/json");
      });
      s.Patch(R"(/.*)", [this](const httplib::Request&, httplib::Response& r) {
        r.status = patchStatus;
        r.set_content(patchAnswer, "application/json");
      });
    });
    UseServer(server->Base());
    Handler().GameData().Token.token = "tok";
  }
  // What a callback was given. A status of -1 means it has not run, while the callbacks store 0
  // when there was no response.
  template <class T>
  struct Result {
    bool done = false;
    std::shared_ptr<T> record;
    int status = -1;
  };
};

}  // namespace

TEST_F(AvatarWire, TheThreeGetsSendTheirFieldsInOrder) {
  // A gender of -1 means no filter: the first request carries just the type, the second adds
  // gender=1.
  Result<CustomizationsGroup> mixed, hair;
  Handler().RequestCustomizations(4, -1, [&](auto g, HttpResponse* r, const HttpRequest&) {
    mixed = {true, g, r ? r->statusCode : 0};
  });
  Handler().RequestCustomizations(4, 1, [&](auto g, HttpResponse* r, const HttpRequest&) {
    hair = {true, g, r ? r->statusCode : 0};
  });
  Result<Base> base, none;
  Handler().RequestBase("F2C9A0", 0, [&](auto b, HttpResponse* r, const HttpRequest&) {
    base = {true, b, r ? r->statusCode : 0};
  });
  Handler().RequestBase("FFFFFF", 0, [&](auto b, HttpResponse* r, const HttpRequest&) {
    none = {true, b, r ? r->statusCode : 0};
  });
  Result<Avatar> random, nullAvatar;
  Handler().RequestRandomAvatar(1, [&](auto a, HttpResponse* r, const HttpRequest&) {
    random = {true, a, r ? r->statusCode : 0};
  });
  Handler().RequestRandomAvatar(0, [&](auto a, HttpResponse* r, const HttpRequest&) {
    nullAvatar = {true, a, r ? r->statusCode : 0};
  });
  ASSERT_TRUE(RunUntil([&] { return mixed.done && hair.done && base.done && none.done && random.done && nullAvatar.done; }));
  // A set, because the requests may reach the server in any order. The order of fields within each
  // address is still checked, since whole strings are compared.
  std::set<std::string> targets;
  for (const Seen& s : server->Requests()) {
    targets.insert(s.target);
    EXPECT_EQ(s.authorization, "Token tok");
  }
  EXPECT_EQ(targets, (std::set<std::string>{"/api/avatar/customizations/?type=4",
                                            "/api/avatar/customizations/?type=4&gender=1",
                                            "/api/avatar/bases/?color=F2C9A0&body__gender=0",
                                            "/api/avatar/bases/?color=FFFFFF&body__gender=0",
                                            "/api/avatar/random/?gender=1", "/api/avatar/random/?gender=0"}));
  ASSERT_TRUE(hair.record);
  EXPECT_EQ(hair.record->Customizations.at(0).Id, 9);
  ASSERT_TRUE(base.record);
  EXPECT_EQ(base.record->Id, 7);  // the first of the array
  ASSERT_TRUE(none.record);       // an empty array: a new empty base
  EXPECT_EQ(none.record->Id, 0);
  EXPECT_EQ(none.status, 200);
  ASSERT_TRUE(random.record);
  EXPECT_EQ(random.record->CheckMissingElement(), -1);
  // A null avatar gives no record although the request succeeded, unlike the empty array above,
  // which gives a new base.
  EXPECT_FALSE(nullAvatar.record);
}

TEST_F(AvatarWire, TheSavePatchesThePlayerThenCopiesTheAnswerIntoTheSession) {
  Handler().GameData().Me = std::make_shared<PlayerDetails>();
  Handler().GameData().Me->Id = 4;
  // Kept to compare after the save: the answer must be copied into this very object, or pointers
  // held elsewhere would go stale.
  Avatar* own = Handler().LoadAvatar();
  ASSERT_EQ(own, &Handler().GameData().Me->Avatar);  // the session's object itself
  const Avatar sent = ReadAvatar(CompleteAvatar());
  Result<PlayerDetails> saved;
  Handler().EditPlayerDetails(PlayerDetailsPatch(AvatarPatch::Of(sent)), 4,
                              [&](HttpResponse* r, std::shared_ptr<PlayerDetails> d) {
                                saved = {true, d, r ? r->statusCode : 0};
                              });
  ASSERT_TRUE(RunUntil([&] { return saved.done; }));
  auto seen = server->Requests();
  // Exactly one request: the session is updated from the answer to the PATCH, without a second
  // read.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "PATCH");
  EXPECT_EQ(seen[0].target, "/api/players/4/");
  EXPECT_EQ(seen[0].contentType, "application/json");
  EXPECT_EQ(seen[0].authorization, "Token tok");
  EXPECT_EQ(seen[0].body, engine::json::Write(PlayerDetailsPatch(AvatarPatch::Of(sent))));
  ASSERT_TRUE(saved.record);
  EXPECT_EQ(Handler().LoadAvatar(), own);
  EXPECT_EQ(own->Thumbnail, "avatars/t.png");
  // The coins come from the answer too, so the whole player is taken over and not just the avatar.
  EXPECT_EQ(Handler().GameData().Me->Coins, 9);
  ASSERT_TRUE(Handler().LoadAvatarData());
}

TEST_F(AvatarWire, ASuccessfulAnswerWithoutPlayerAndAvatarIsAFailedSaveAndTheSessionIsUntouched) {
  struct Case {
    const char* name;
    int status;
    std::string body;
  } cases[] = {
      {"not JSON", 200, "<html>ok</html>"},
      {"empty", 204, ""},
      {"no avatar", 200, R"({"id": 4, "coins": 1})"},
      {"a null avatar", 200, R"({"id": 4, "coins": 1, "avatar": null})"},
      {"a list", 200, "[]"},
      {"a refusal", 400, R"({"detail": "no"})"},
  };
  for (const Case& c : cases) {
    // 77 and "old.png" occur in none of the answers, so any part of a rejected answer that leaked
    // into the session would show. The cases with "coins": 1 are the telling ones: the player is
    // readable, but without an avatar nothing of it may be applied.
    Handler().GameData().Me = std::make_shared<PlayerDetails>();
    Handler().GameData().Me->Coins = 77;
    Handler().GameData().Me->Avatar.Thumbnail = "old.png";
    patchStatus = c.status;
    patchAnswer = c.body;
    Result<PlayerDetails> saved;
    Handler().EditPlayerDetails(PlayerDetailsPatch(), 4, [&](HttpResponse* r, std::shared_ptr<PlayerDetails> d) {
      saved = {true, d, r ? r->statusCode : 0};
    });
    ASSERT_TRUE(RunUntil([&] { return saved.done; })) << c.name;
    EXPECT_FALSE(saved.record) << c.name;
    // The status is passed on even though the record is withheld, so a caller can tell a refusal
    // (400) from an unusable success (200).
    EXPECT_EQ(saved.status, c.status) << c.name;
    EXPECT_EQ(Handler().GameData().Me->Coins, 77) << c.name;
    EXPECT_EQ(Handler().GameData().Me->Avatar.Thumbnail, "old.png") << c.name;
  }
}

TEST_F(AvatarWire, WithoutPlayerTheSessionHasNoAvatarAndNoAvatarData) {
  // Must exist before the calls below, whose log lines it collects.
  engine::LogCapture log;
  Handler().GameData().Me = nullptr;
  EXPECT_EQ(Handler().LoadAvatar(), nullptr);
  EXPECT_FALSE(Handler().LoadAvatarShared());
  EXPECT_FALSE(Handler().LoadAvatarData());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[DEBUG] Unable to get Customizations for avatar : no player"));
  // A new player has an avatar with every slot empty, so the reason changes from the player to the
  // cloth, the first slot checked.
  Handler().GameData().Me = std::make_shared<PlayerDetails>();
  EXPECT_FALSE(Handler().LoadAvatarData());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "[DEBUG] Unable to get Customizations for avatar : the cloth is missing"));
}

TEST_F(AvatarWire, NoAnswerGivesNoRecordAndNoResponse) {
  UseServer("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
  Handler().GameData().Me = std::make_shared<PlayerDetails>();
  int ended = 0;
  Handler().RequestCustomizations(1, 0, [&](auto g, HttpResponse* r, const HttpRequest&) {
    EXPECT_FALSE(g);
    EXPECT_FALSE(r);
    ++ended;
  });
  Handler().RequestBase("F2C9A0", 0, [&](auto b, HttpResponse* r, const HttpRequest&) {
    // The base request differs from the others: even without an answer it gives a new base with id
    // 0, so the null response is the sign of failure. A failed ASSERT here leaves just the lambda,
    // before the count, and the wait for four ends then fails as well.
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Id, 0);
    EXPECT_FALSE(r);
    ++ended;
  });
  Handler().RequestRandomAvatar(0, [&](auto a, HttpResponse* r, const HttpRequest&) {
    EXPECT_FALSE(a);
    EXPECT_FALSE(r);
    ++ended;
  });
  Handler().EditPlayerDetails(PlayerDetailsPatch(), 4, [&](HttpResponse* r, std::shared_ptr<PlayerDetails> d) {
    EXPECT_FALSE(r);
    EXPECT_FALSE(d);
    ++ended;
  });
  ASSERT_TRUE(RunUntil([&] { return ended == 4; }));
}

#ifdef PALMARES_HAVE_SERVER_LIB

namespace {

// A logged-in session against the real server. The order of the setup matters: the database is
// opened, then seeded, and only then does the server start and the client log in to the seeded
// data.
struct AvatarRealServer : SessionFixture {
  std::unique_ptr<palmares::server::Server> server;
  void SetUp() override {
    SessionFixture::SetUp();
    palmares::server::Options options;
    // Port 0 lets the system pick a free port, which is why the address is read from the server
    // after its start.
    options.port = 0;
    options.passwordIterations = 1000;
    server = std::make_unique<palmares::server::Server>(options);
    std::string error;
    ASSERT_TRUE(server->Open(error)) << error;
    palmares::server::SeedOrganisation(server->Db(), palmares::server::FixtureSeedOptions());
    ASSERT_TRUE(server->Start(error)) << error;
    UseServer(server->BaseUrl());
    int loaded = 0;
    // Connected before the login, so the signal cannot come before there is a listener.
    Handler().OnAllDataLoaded.Connect([&] { ++loaded; });
    Handler().Login_AutoLoad("AGENT01", "palmares", nullptr);
    ASSERT_TRUE(RunUntil([&] { return loaded > 0; }, 20));
  }
  void TearDown() override {
    // The client side is torn down while the server still exists, and the server goes last.
    SessionFixture::TearDown();
    server.reset();
  }
};

}  // namespace

TEST_F(AvatarRealServer, ARandomAvatarOfTheOtherGenderIsSavedAndTheSessionHoldsTheServersVersion) {
  Avatar* own = Handler().LoadAvatar();
  ASSERT_TRUE(own);
  EXPECT_EQ(own->CheckMissingElement(), -1);
  // Genders are 0 and 1, so this gives the other one. Thumbnail and coins are copied now because
  // the save rewrites the session's objects in place.
  const int other = 1 - own->Gender;
  const std::string oldThumbnail = own->Thumbnail;
  const int coins = Handler().GameData().Me->Coins;

  std::shared_ptr<CustomizationsGroup> hair;
  std::shared_ptr<Base> base;
  std::shared_ptr<Avatar> random;
  int ended = 0;
  Handler().RequestCustomizations(4, other, [&](auto g, HttpResponse*, const HttpRequest&) { hair = g; ++ended; });
  // The colour is asked for in lower case and must still find a complete base.
  Handler().RequestBase("f2c9a0", other, [&](auto b, HttpResponse*, const HttpRequest&) { base = b; ++ended; });
  Handler().RequestRandomAvatar(other, [&](auto a, HttpResponse*, const HttpRequest&) { random = a; ++ended; });
  ASSERT_TRUE(RunUntil([&] { return ended == 3; }));
  ASSERT_TRUE(hair && !hair->Customizations.empty());
  for (const Customization& c : hair->Customizations) EXPECT_EQ(c.Type, 4);
  ASSERT_TRUE(base);
  EXPECT_TRUE(base->IsComplete());
  ASSERT_TRUE(random);
  ASSERT_EQ(random->CheckMissingElement(), -1);
  EXPECT_EQ(random->Gender, other);

  // Replacing base and hair mixes the three answers, so the save has to carry a combination chosen
  // here and not merely the avatar the server drew.
  random->Base = *base;
  random->ChangeElement(hair->Customizations.back());
  std::shared_ptr<PlayerDetails> saved;
  bool done = false;
  Handler().EditPlayerDetails(PlayerDetailsPatch(AvatarPatch::Of(*random)), Handler().GameData().Me->Id,
                              [&](HttpResponse*, std::shared_ptr<PlayerDetails> d) { saved = d; done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  ASSERT_TRUE(saved);
  EXPECT_EQ(Handler().LoadAvatar(), own);
  EXPECT_EQ(own->Gender, other);
  EXPECT_EQ(own->Base.Id, base->Id);
  EXPECT_EQ(own->Hair.Id, hair->Customizations.back().Id);
  EXPECT_NE(own->Thumbnail, oldThumbnail);
  EXPECT_EQ(Handler().GameData().Me->Coins, coins);
  // What the server now holds.
  bool read = false;
  std::shared_ptr<PlayerDetails> me;
  // A separate read shows what was stored, where the session might just repeat what was sent.
  // Comparing by way of AvatarPatch limits the check to the eleven sent fields and leaves out the
  // thumbnail, which changes with the save.
  Handler().RequestPlayerDetails([&](std::shared_ptr<PlayerDetails> d, HttpResponse*) { me = d; read = true; });
  ASSERT_TRUE(RunUntil([&] { return read; }));
  ASSERT_TRUE(me);
  EXPECT_EQ(engine::json::Write(AvatarPatch::Of(me->Avatar)), engine::json::Write(AvatarPatch::Of(*random)));
}

TEST_F(AvatarRealServer, IncompleteAvatarsOfOtherPlayersReadWithTheirMissingSlot) {
  // The seed puts its incomplete avatars on the players with the highest ids: the last has a null
  // avatar, the one before has eyes but no cloth.
  auto last = server->Db().Prepare("SELECT MAX(id) FROM players");
  ASSERT_TRUE(last.Step());
  const int64_t id = last.Int(0);
  // Sized beforehand, so each answer goes to its own index whichever arrives first.
  std::vector<std::shared_ptr<PlayerDetails>> players(2);
  int ended = 0;
  for (int i = 0; i < 2; ++i)
    Handler().LoadPlayerDetailsById(id - i, [&, i](std::shared_ptr<PlayerDetails> d) { players[i] = d; ++ended; });
  ASSERT_TRUE(RunUntil([&] { return ended == 2; }));
  ASSERT_TRUE(players[0] && players[1]);
  EXPECT_EQ(players[0]->Avatar.CheckMissingElement(), 0);  // a null avatar: the cloth comes first
  EXPECT_EQ(players[1]->Avatar.CheckMissingElement(), 0);
  // The eyes show that this avatar was really read in part; the missing slot alone would look the
  // same as for the null avatar.
  EXPECT_EQ(players[1]->Avatar.Eyes.Type, 1);
  EXPECT_FALSE(AvatarData::Of(players[0]->Avatar));
  EXPECT_EQ(players[0]->Avatar.GetTypeColor(2), "");
}

#endif
