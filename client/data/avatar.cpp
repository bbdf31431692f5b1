/*
 * Implements colour parsing, slot look-up, picture loading and the conversions of an avatar for
 * saving and drawing. Slot maps type numbers to members, and the search, replace and completeness
 * checks all go through it. Picture loading builds one task per layer and hands them to the
 * coroutine group handler as one group; the tasks hold the avatar weakly and find their layer
 * again when a picture arrives. AvatarData::Of relies on the completeness check before it flattens
 * anything.
 */
#include "client/data/avatar.h"

#include <cctype>

#include "client/core/coroutine_group_handler.h"

namespace {

// Returns -1 for a character that is not a hexadecimal digit, which makes ParseColorText give up.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The picture of one of the nine layers, found again in the avatar when its download ends.
using PartOf = Customization& (*)(Avatar&);

struct Layer {
  PartOf part;
};

// Functions rather than pointers, so a layer can be looked up afresh in the avatar after a
// download. The order here is the order of the tasks.
constexpr Layer kLayers[] = {
    {[](Avatar& a) -> Customization& { return a.Base.Body; }}, {[](Avatar& a) -> Customization& { return a.Base.Head; }},
    {[](Avatar& a) -> Customization& { return a.Base.Hair; }}, {[](Avatar& a) -> Customization& { return a.Face; }},
    {[](Avatar& a) -> Customization& { return a.Eyes; }},      {[](Avatar& a) -> Customization& { return a.Mouth; }},
    {[](Avatar& a) -> Customization& { return a.Hair; }},      {[](Avatar& a) -> Customization& { return a.Gadget; }},
    {[](Avatar& a) -> Customization& { return a.Cloth; }},
};

engine::FrameTask NothingToFetch() { co_return; }

}  // namespace

AvatarColor ParseColorText(std::string_view text) {
  const size_t n = text.size();
  // Also keeps the index within d, which holds eight digits.
  if (n != 3 && n != 4 && n != 6 && n != 8) return {};
  int d[8] = {};
  for (size_t i = 0; i < n; ++i) {
    d[i] = HexDigit(text[i]);
    if (d[i] < 0) return {};
  }
  auto channel = [&](size_t i) -> float {
    // Short forms double each digit: "F80" gives 15*17=255, 8*17=136 and 0, the same as "FF8800".
    const int v = (n <= 4) ? d[i] * 17 : d[2 * i] * 16 + d[2 * i + 1];
    return static_cast<float>(v) / 255.0f;
  };
  AvatarColor c;
  c.r = channel(0);
  c.g = channel(1);
  c.b = channel(2);
  c.a = (n == 4 || n == 8) ? channel(3) : 1.0f;
  return c;
}

std::string ColorText(const AvatarColor& color) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (float f : {color.r, color.g, color.b}) {
    const float clamped = f < 0 ? 0 : (f > 1 ? 1 : f);
    // Adding 0.5 rounds to nearest: 0.5 becomes 128, written "80". Alpha is not written.
    const int v = static_cast<int>(clamped * 255.0f + 0.5f);
    out += kDigits[v / 16];
    out += kDigits[v % 16];
  }
  return out;
}

Customization* Avatar::Slot(int type) {
  switch (static_cast<CustomizationType>(type)) {
    case CustomizationType::Cloth: return &Cloth;
    case CustomizationType::Eyes: return &Eyes;
    case CustomizationType::Face: return &Face;
    case CustomizationType::Gadget: return &Gadget;
    case CustomizationType::Hair: return &Hair;
    case CustomizationType::Mouth: return &Mouth;
    default: return nullptr;
  }
}

const Customization* Avatar::Slot(int type) const { return const_cast<Avatar*>(this)->Slot(type); }

bool Avatar::Contains(const Customization& _customization) const {
  for (int type = 0; type <= 5; ++type) {
    const Customization* slot = Slot(type);
    // The presence test keeps an empty slot, whose id is 0, from matching an element with id 0.
    if (slot->IsPresent() && slot->Id == _customization.Id) return true;
  }
  return false;
}

void Avatar::ChangeElement(const Customization& _customization) {
  if (Customization* slot = Slot(_customization.Type)) *slot = _customization;
}

std::string Avatar::GetTypeColor(int _type) const {
  switch (_type) {
    case 1: return EyesColor;
    // Type 2 is the face, which has no colour of its own and takes the base's.
    case 2: return Base.Color;
    case 4: return HairColor;
    case 5: return MouthColor;
    default: return {};
  }
}

int Avatar::CheckMissingElement() const {
  for (int type = 0; type <= 5; ++type)
    if (!Slot(type)->IsPresent()) return type;
  // The numbers returned, 6 included, index kNames in AvatarData::Of, so both must change
  // together.
  return Base.IsComplete() ? -1 : 6;
}

int Avatar::LoadAllSprites(std::weak_ptr<Avatar> avatar, const SpriteLoader& loader,
                           std::function<void()> onComplete) {
  std::vector<engine::FrameTask> tasks;
  // Keeps the avatar alive only while the tasks are built; the callbacks hold the weak pointer.
  auto self = avatar.lock();
  for (const Layer& layer : kLayers) {
    if (!self) {
      tasks.push_back(NothingToFetch());
      continue;
    }
    Customization& part = layer.part(*self);
    // Cleared first, so an old picture does not remain if the new download brings nothing.
    part.ImageSprite.reset();
    if (!part.IsPresent() || part.ImageUrl.empty() || !loader) {
      tasks.push_back(NothingToFetch());
      continue;
    }
    // The sprite lands only in the part it was asked for: a part replaced meanwhile keeps
    // its own picture, and a gone avatar drops it.
    SpriteHandler store = [avatar, part = layer.part, id = part.Id, url = part.ImageUrl](
                              std::shared_ptr<engine::media::Sprite> sprite) {
      auto owner = avatar.lock();
      if (!owner) return;
      Customization& target = part(*owner);
      // Both id and address must still match. If the hair changes from id 3 to id 5 during the
      // download, the picture of 3 is discarded.
      if (target.Id == id && target.ImageUrl == url) target.ImageSprite = std::move(sprite);
    };
    tasks.push_back(loader(part.ImageUrl, std::move(store)));
  }
  std::function<void()> done = [avatar, onComplete = std::move(onComplete)] {
    if (!avatar.expired() && onComplete) onComplete();
  };
  CoroutineGroupHandler* groups = CoroutineGroupHandler::Instance();
  if (!groups) {
    // Without the handler no group is made: completion is reported before this returns, and the id
    // is 0.
    done();
    return 0;
  }
  return groups->CreateNewGroup(std::move(tasks), std::move(done), true);
}

namespace {
SpriteLoader& InstalledLoader() {
  // Built on first use, so installing a loader does not depend on static initialisation order.
  static SpriteLoader loader;
  return loader;
}
}  // namespace

void Avatar::InstallSpriteLoader(SpriteLoader loader) { InstalledLoader() = std::move(loader); }

int Avatar::LoadAllSprites(std::weak_ptr<Avatar> avatar, std::function<void()> onComplete) {
  return LoadAllSprites(std::move(avatar), InstalledLoader(), std::move(onComplete));
}

AvatarPatch AvatarPatch::Of(const Avatar& a) {
  // Arguments are matched by position, and the six neighbouring ids share a type, so a swapped
  // pair would still compile.
  return AvatarPatch(a.Gender, a.Face.Id, a.Eyes.Id, a.Mouth.Id, a.Hair.Id, a.Gadget.Id, a.Cloth.Id, a.EyesColor,
                     a.MouthColor, a.HairColor, a.Base.Id);
}

std::shared_ptr<AvatarData> AvatarData::Of(const Avatar& a, std::string* reason) {
  const int missing = a.CheckMissingElement();
  // All or nothing: a hair slot with id 0 gives 4 and the reason "the hair is missing". Only ids
  // are checked, so a picture address may still be empty. On success *reason is left untouched.
  if (missing >= 0) {
    static const char* kNames[] = {"cloth", "eyes", "face", "gadget", "hair", "mouth", "base"};
    if (reason) *reason = std::string("the ") + kNames[missing] + " is missing";
    return nullptr;
  }
  auto data = std::make_shared<AvatarData>();
  data->HairBase = a.Base.Hair.ImageUrl;
  data->HeadBase = a.Base.Head.ImageUrl;
  data->BodyBase = a.Base.Body.ImageUrl;
  data->Face = a.Face.ImageUrl;
  data->Eyes = a.Eyes.ImageUrl;
  data->Mouth = a.Mouth.ImageUrl;
  data->Hair = a.Hair.ImageUrl;
  data->Gadget = a.Gadget.ImageUrl;
  data->Cloth = a.Cloth.ImageUrl;
  data->EyesColor = ParseColorText(a.EyesColor);
  data->MouthColor = ParseColorText(a.MouthColor);
  data->HairColor = ParseColorText(a.HairColor);
  return data;
}
