#pragma once
// The avatar records as they travel in JSON, and the small operations on them.
//
// An avatar is a base (body, head and base hair in one skin colour) and six elements
// (cloth, eyes, face, gadget, hair, mouth); eyes, hair and mouth carry a colour text.
//
// Rules:
// - A slot is missing when it is absent from the JSON or its id is 0 or below; the base is
//   missing also when one of its three parts is. Reading "avatar": null or "cloth": {} gives
//   records whose slots are missing; no operation here dereferences a missing part.
// - Colour text is six hexadecimal digits RRGGBB without "#"; it is parsed as the HTML colour
//   "#" + text (3, 4, 6 or 8 digits); anything else reads as opaque white.
// - LoadAllSprites downloads the nine layer pictures through the sprite loader it is given;
//   a gone avatar (its weak pointer expired) drops the pictures and is not touched.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/a_serialization_class.h"
#include "engine/core/frame_task.h"

namespace engine::media {
class Sprite;
}

// The element types; the base parts carry 6 to 8 in the same "type" field.
enum class CustomizationType : int32_t {
  Cloth = 0,
  Eyes = 1,
  Face = 2,
  Gadget = 3,
  Hair = 4,
  Mouth = 5,
  BaseBody = 6,
  BaseHair = 7,
  BaseHead = 8,
};

// A parsed colour, red-green-blue-alpha in [0, 1].
struct AvatarColor {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const AvatarColor&) const = default;
};

// "#" + text read as an HTML colour; opaque white when it does not parse.
AvatarColor ParseColorText(std::string_view text);
// Six upper-case hexadecimal digits of the colour's red, green and blue.
std::string ColorText(const AvatarColor& color);

// One element picture of the catalogue (also the three base parts).
struct Customization : SerializedRecord<Customization> {
  PALMARES_RECORD(Customization)
  bool CanBuy = false;
  bool CanWin = false;
  int64_t Cost = 0;
  std::string EndTime;
  int64_t Gender = 0;
  std::string Icon;
  int64_t Id = 0;
  std::string ImageUrl;
  std::string Name;
  std::string StartTime;
  int32_t Type = 0;
  bool Unlocked = false;
  // The downloaded layer picture (not serialised); empty until LoadAllSprites fills it.
  std::shared_ptr<engine::media::Sprite> ImageSprite;

  bool IsPresent() const { return Id > 0; }

  template <class V> void Visit(V& v) {
    v("CanBuy", "can_buy", CanBuy);
    v("CanWin", "can_win", CanWin);
    v("Cost", "cost", Cost);
    v("EndTime", "end_time", EndTime);
    v("Gender", "gender", Gender);
    v("Icon", "icon", Icon);
    v("Id", "id", Id);
    v("ImageUrl", "image", ImageUrl);
    v("Name", "name", Name);
    v("StartTime", "start_time", StartTime);
    v("Type", "type", Type);
    v("Unlocked", "unlocked", Unlocked);
  }
};

// One body in one skin colour.
struct Base : SerializedRecord<Base> {
  PALMARES_RECORD(Base)
  int64_t Id = 0;
  std::string Color;
  Customization Body;
  Customization Hair;
  Customization Head;

  // Present with its three parts.
  bool IsComplete() const { return Id > 0 && Body.IsPresent() && Hair.IsPresent() && Head.IsPresent(); }

  template <class V> void Visit(V& v) {
    v("Id", "id", Id);
    v("Color", "color", Color);
    v("Body", "body", Body);
    v("Hair", "hair", Hair);
    v("Head", "head", Head);
  }
};

// Gives a frame task that fetches the picture at `address` and ends after calling
// `onSprite` exactly once, with the sprite or with null when there is none.
using SpriteHandler = std::function<void(std::shared_ptr<engine::media::Sprite>)>;
using SpriteLoader = std::function<engine::FrameTask(const std::string& address, SpriteHandler onSprite)>;

// A player's avatar (PlayerDetails.Avatar).
struct Avatar : SerializedRecord<Avatar> {
  PALMARES_RECORD(Avatar)
  ::Base Base;
  Customization Cloth;
  Customization Eyes;
  std::string EyesColor;
  Customization Face;
  Customization Gadget;
  Customization Hair;
  std::string HairColor;
  Customization Mouth;
  std::string MouthColor;
  int32_t Gender = 0;
  std::string Thumbnail;

  template <class V> void Visit(V& v) {
    v("Base", "base", Base);
    v("Cloth", "cloth", Cloth);
    v("Eyes", "eyes", Eyes);
    v("EyesColor", "eyes_color", EyesColor);
    v("Face", "face", Face);
    v("Gadget", "gadget", Gadget);
    v("Hair", "hair", Hair);
    v("HairColor", "hair_color", HairColor);
    v("Mouth", "mouth", Mouth);
    v("MouthColor", "mouth_color", MouthColor);
    v("Gender", "gender", Gender);
    v("Thumbnail", "thumbnail", Thumbnail);
  }

  // The element slot of a type 0 to 5; null for any other type.
  Customization* Slot(int type);
  const Customization* Slot(int type) const;

  // True when one of the six element slots (not the base) holds an element of that id.
  bool Contains(const Customization& _customization) const;
  // Puts the element into the slot of its type (0 to 5); other types are ignored.
  void ChangeElement(const Customization& _customization);
  // 1: eyes colour, 2: the base's skin colour, 4: hair colour, 5: mouth colour; else "".
  std::string GetTypeColor(int _type) const;
  // The first missing slot: Cloth 0, Eyes 1, Face 2, Gadget 3, Hair 4, Mouth 5, Base 6; -1 if none.
  int CheckMissingElement() const;

  // Starts one group of nine downloads (base body, base head, base hair, face, eyes, mouth,
  // hair, gadget, cloth) on CoroutineGroupHandler; each stores its sprite, or nothing, into
  // that part's ImageSprite, and `onComplete` runs once when all nine have ended. A missing
  // part is not fetched: its picture is cleared and its download ends at once. When the
  // avatar is gone by then its pictures are dropped and `onComplete` is not called.
  // Returns the group's id.
  static int LoadAllSprites(std::weak_ptr<Avatar> avatar, const SpriteLoader& loader,
                            std::function<void()> onComplete);
  // The same with the installed picture loader.
  static int LoadAllSprites(std::weak_ptr<Avatar> avatar, std::function<void()> onComplete);
  // The picture loader of the application, installed once at start (an empty one removes it).
  // Without one every download ends at once with nothing.
  static void InstallSpriteLoader(SpriteLoader loader);
};

// One page of the catalogue; only Customizations is used (the first page, "next" not followed).
struct CustomizationsGroup : SerializedRecord<CustomizationsGroup> {
  PALMARES_RECORD(CustomizationsGroup)
  int64_t Count = 0;
  std::string Next;
  std::string Previous;
  std::vector<Customization> Customizations;

  template <class V> void Visit(V& v) {
    v("Count", "count", Count);
    v("Next", "next", Next);
    v("Previous", "previous", Previous);
    v("Customizations", "results", Customizations);
  }
};

// What is sent to save an avatar, keys in this order.
struct AvatarPatch : SerializedRecord<AvatarPatch> {
  PALMARES_RECORD(AvatarPatch)
  int32_t GenderId = 0;
  int64_t FaceId = 0;
  int64_t EyesId = 0;
  int64_t MouthId = 0;
  int64_t HairId = 0;
  int64_t GadgetId = 0;
  int64_t ClothId = 0;
  std::string EyesColor;
  std::string MouthColor;
  std::string HairColor;
  int64_t BaseId = 0;

  AvatarPatch() = default;
  AvatarPatch(int32_t genderId, int64_t faceId, int64_t eyesId, int64_t mouthId, int64_t hairId, int64_t gadgetId,
              int64_t clothId, std::string eyesColor, std::string mouthColor, std::string hairColor, int64_t baseId)
      : GenderId(genderId), FaceId(faceId), EyesId(eyesId), MouthId(mouthId), HairId(hairId), GadgetId(gadgetId),
        ClothId(clothId), EyesColor(std::move(eyesColor)), MouthColor(std::move(mouthColor)),
        HairColor(std::move(hairColor)), BaseId(baseId) {}
  // The patch of an avatar's ids and colours.
  static AvatarPatch Of(const Avatar& avatar);

  template <class V> void Visit(V& v) {
    v("GenderId", "gender", GenderId);
    v("FaceId", "face_id", FaceId);
    v("EyesId", "eyes_id", EyesId);
    v("MouthId", "mouth_id", MouthId);
    v("HairId", "hair_id", HairId);
    v("GadgetId", "gadget_id", GadgetId);
    v("ClothId", "cloth_id", ClothId);
    v("EyesColor", "eyes_color", EyesColor);
    v("MouthColor", "mouth_color", MouthColor);
    v("HairColor", "hair_color", HairColor);
    v("BaseId", "base_id", BaseId);
  }
};

struct PlayerDetailsPatch : SerializedRecord<PlayerDetailsPatch> {
  PALMARES_RECORD(PlayerDetailsPatch)
  AvatarPatch Avatar;

  PlayerDetailsPatch() = default;
  explicit PlayerDetailsPatch(AvatarPatch avatar) : Avatar(std::move(avatar)) {}

  template <class V> void Visit(V& v) { v("Avatar", "avatar", Avatar); }
};

// The player's avatar flattened for drawing (not serialised).
struct AvatarData {
  std::string HairBase, HeadBase, BodyBase;
  std::string Face, Eyes, Mouth, Hair, Gadget, Cloth;
  AvatarColor EyesColor, MouthColor, HairColor;

  // Null, with what is missing in *reason, when a part is missing.
  static std::shared_ptr<AvatarData> Of(const Avatar& avatar, std::string* reason = nullptr);
};
