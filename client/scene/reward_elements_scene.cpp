/*
 * Builds a card of reward lines and fills it once the session's data has loaded. The builder
 * creates the lines hidden, gives them to a filler component on the card, connects that filler to
 * the data handler's loaded event and then starts the automatic login. When the event fires, the
 * filler requests the prizes, shows one line for each that fits and is not Nothing, and adds
 * pictures as they arrive. The hidden object RewardElementsDone is switched on once the reply is
 * handled, even if pictures are still loading.
 */
#include "client/scene/reward_elements_scene.h"

#include <memory>

#include "client/core/app_config.h"
#include "client/data/data_handler.h"
#include "client/games/games_config.h"
#include "client/games/ui_reward_element.h"
#include "client/kit/scene_style.h"
#include "client/kit/scene_widgets.h"
#include "client/media/url_to_object.h"
#include "client/scene/shell_config.h"
#include "client/ui/string_concat_localize.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace {
using namespace scene;

constexpr int kLines = 8;
constexpr float kLineHeight = 150;

// Fills the lines with the prizes once the session is there; hides the lines left over.
class RewardElementsFiller : public engine::Component {
  ENGINE_COMPONENT(RewardElementsFiller)
 public:
  std::vector<engine::Ref<ui_RewardElement>> lines;
  std::string gameName;

  void Fill() {
    auto* data = DataHandler::Instance();
    if (!data) return;
    // The reply may come after this component is gone, so the callback holds a Ref it can test
    // instead of a bare this.
    engine::Ref<RewardElementsFiller> self(this);
    data->RequestListPrizesByBet(4, gameName, 1, [self](std::shared_ptr<std::vector<Prize>> prizes, HttpResponse*) {
      if (!self) return;
      size_t shown = 0;
      // A null list is read as an empty one. The conditional yields a temporary copy of the
      // vector, which lives only as long as the loop.
      for (const Prize& p : prizes ? *prizes : std::vector<Prize>()) {
        if (p.Type == PrizeType::Nothing || shown >= self->lines.size()) continue;
        engine::Ref<ui_RewardElement> line = self->lines[shown++];
        line->Owner()->SetActive(true);
        // The first call passes no picture, so the line need not wait for the download; a second
        // call follows if the sprite loads.
        line->Initialize(p.Name, p.QuantityMin, p.QuantityMax, nullptr);
        if (p.Icon.empty()) continue;
        // p refers into the loop's temporary vector, so the later callback needs a copy of its
        // own.
        const Prize prize = p;
        self->StartTask(UrlToObject::GetSprite(p.Icon, [line, prize](std::optional<engine::media::Sprite> s) {
          if (line && s) line->Initialize(prize.Name, prize.QuantityMin, prize.QuantityMax, &*s);
        }));
      }
      self->Owner()->Find("RewardElementsDone")->SetActive(true);
    });
  }
};
}  // namespace

void BuildRewardElementsScene(engine::Loop& loop) {
  engine::ui::Canvas* canvas = engine::ui::CreateCanvas("RewardElementsCanvas");
  engine::SceneObject* root = canvas->Owner();
  loop.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
  AddImage(Stretch("Background", root)->Owner(), Palette::Background);
  // The height follows the line count: 180 + 8 * 150 = 1380. The last line starts at 160 + 7 * 150
  // = 1210 and ends at 1344, inside the card.
  auto* card = Place("RewardElementsCard", root, {0.5f, 0.5f}, {0, 0}, {920, 180 + kLines * kLineHeight})->Owner();
  AddPanel(card, Palette::Surface);
  Label("RewardElementsTitle", Row("TitleRow", card, 40, 90, 40)->Owner(),
        StringConcatLocalize::Localize("GAME/GAME_REWARDS_TITLE"), TypeSize::Title, Palette::Text, true,
        engine::ui::TextAnchor::MiddleCenter);
  auto* filler = card->AddComponent<RewardElementsFiller>();
  filler->gameName = LoadGamesConfig(AssetsFolder() / "config" / "games.json", SoundsFolder()).FortuneWheel->GameName;
  for (int i = 0; i < kLines; ++i) {
    auto* row = Row("RewardElement" + std::to_string(i), card, 160 + i * kLineHeight, kLineHeight - 16, 48)->Owner();
    row->SetActive(false);
    AddPill(row, Palette::InputFill);
    auto* element = row->AddComponent<ui_RewardElement>();
    for (int k = 0; k < 2; ++k) {
      auto* icon = Place(k ? "IconRight" : "IconLeft", row, {k ? 1.f : 0.f, 0.5f}, {k ? -24.f : 24.f, 0}, {104, 104})->Owner();
      auto* image = AddImage(icon, Color::White());
      image->preserveAspect = true;
      image->sprite = Sprites().softDisc;
      element->rewardImages.emplace_back(image);
    }
    element->rewardText = Label("rewardText", Stretch("TextBox", row, 150, 0, 150, 0)->Owner(), "", TypeSize::Label,
                                Palette::Text, true, engine::ui::TextAnchor::MiddleCenter);
    // Fill takes the lines by index, so the order of adding them is the order on screen.
    filler->lines.emplace_back(element);
  }
  Stretch("RewardElementsDone", card, 0, 0, 0, 0, false);
  if (DataHandler* data = DataHandler::Instance()) {
    engine::Ref<RewardElementsFiller> ref(filler);
    // Connected before the login starts, so that a load that finishes early is not missed.
    data->OnAllDataLoaded.Connect([ref] {
      if (ref) ref->Fill();
    });
    data->AutoLogin_AutoLoad();
  }
}
