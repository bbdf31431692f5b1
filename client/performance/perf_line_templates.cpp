/*
 * Builds the rows of the performance lists in code instead of loading them from a scene. Each
 * template pairs a name with a function that creates a new row under the given parent, adds its
 * component, stores the child widgets in that component's fields and returns the row's root
 * object. The two Make functions at the end build a line at once and return its component instead.
 * Most texts start empty and bars carry no figures here; the row components hold the references
 * needed to fill them. Text, Coin and Bar are the shared pieces, and most offsets are measured
 * from a row's corner.
 */
#include "client/performance/perf_line_templates.h"

#include "client/kit/scene_style.h"
#include "client/kit/scene_widgets.h"
#include "client/performance/gauge_text_format.h"
#include "client/performance/perf_widgets.h"
#include "client/performance/ui_line_gauge.h"
#include "client/performance/ui_line_player.h"
#include "client/performance/ui_panel_selection_id.h"
#include "client/performance/ui_search_popup.h"
#include "engine/ui/image.h"

namespace perfui {

using engine::ui::Color;
using engine::ui::TextAnchor;
using scene::Palette;
using ts = scene::TypeSize;

namespace {

const Color kCard = Color::FromBytes(0x1F, 0x4E, 0x79);  // gauge cards: white text on the brand blue
const Color kBlue = Color::FromBytes(0x3B, 0x82, 0xF6);
const Color kRed = Color::FromBytes(0xE0, 0x4F, 0x4F);
const Color kYellow = Color::FromBytes(0xF2, 0xB1, 0x34);

// Places a label by its top left corner, with `top` counted downwards from the parent's upper
// edge. The y axis points up, hence the minus sign: top 24 becomes y -24.
engine::ui::Text* Text(engine::SceneObject* parent, const std::string& name, float x, float top, float w, float h,
                       float size, Color c, bool bold = false, TextAnchor a = TextAnchor::MiddleLeft) {
  auto* t = scene::Place(name, parent, {0, 1}, {x, -top}, {w, h});
  t->SetPivot({0, 1});
  // The position is given again after the pivot change, so that it refers to the top left corner
  // of the label; the other placements below follow the same order.
  t->SetAnchoredPosition({x, -top});
  auto* text = scene::AddText(t->Owner(), "", size, c, bold, a);
  // Labels lie over clickable cards, so they must not catch the pointer themselves.
  text->raycastTarget = false;
  return text;
}

// Builds one coin: a grey ring with a coloured disc over it that shows when the toggle is on, and
// two texts to the right. The 56 wide disc leaves a gap of 8 before the texts at x 64; TextToggle
// sits above the middle line and the multiplier below it.
ui_ToggleCoin* Coin(engine::SceneObject* parent, int i, Color c, float x) {
  auto* t = scene::Place("Coin" + std::to_string(i), parent, {0, 0.5f}, {x, 0}, {150, 70});
  t->SetPivot({0, 0.5f});
  t->SetAnchoredPosition({x, 0});
  auto* coin = t->Owner()->AddComponent<ui_ToggleCoin>();
  auto* toggle = t->Owner()->AddComponent<engine::ui::Toggle>();
  // The toggle only displays a state. It cannot be clicked, and without a transition the ring is
  // not tinted for being non-interactable.
  toggle->transition = engine::ui::Selectable::Transition::None;
  toggle->SetInteractable(false);
  auto* disc = scene::Place("Disc", t->Owner(), {0, 0.5f}, {0, 0}, {56, 56});
  disc->SetPivot({0, 0.5f});
  disc->SetAnchoredPosition({0, 0});
  auto* ring = disc->Owner()->AddComponent<engine::ui::Image>();
  ring->sprite = scene::Sprites().token;
  ring->color = Color::FromBytes(0x8A, 0xA4, 0xBF);
  toggle->targetGraphic = ring;
  auto* on = scene::Stretch("On", disc->Owner())->Owner()->AddComponent<engine::ui::Image>();
  on->sprite = scene::Sprites().token;
  on->color = c;
  toggle->graphic = on;
  coin->Toggle = toggle;
  coin->ImageToggle = ring;
  auto* text = scene::Place("TextToggle", t->Owner(), {0, 0.5f}, {64, 12}, {90, 40});
  text->SetPivot({0, 0.5f});
  text->SetAnchoredPosition({64, 12});
  coin->TextToggle = scene::AddText(text->Owner(), "", 28, Color::White(), true);
  auto* mult = scene::Place("Multiplier", t->Owner(), {0, 0.5f}, {64, -20}, {90, 34});
  mult->SetPivot({0, 0.5f});
  mult->SetAnchoredPosition({64, -20});
  coin->multiplier = scene::AddText(mult->Owner(), "", 24, Color::FromBytes(0xC9, 0xD6, 0xE6));
  // The delay grows with the index: coin 2 gets 1.30, coin 3 gets 1.45 and coin 4 gets 1.60.
  coin->Delay = 1.0f + 0.15f * i;
  return coin;
}

// Wraps MakeBar with the same top left placement as Text. Both anchors are put on one point, so
// the size delta is the bar's real size and does not stretch with the parent.
engine::ui::Slider* Bar(engine::SceneObject* parent, const std::string& name, float x, float top, float w, float h,
                        Color fill, bool handle = true) {
  auto* slider = MakeBar(parent, name, fill, h, handle);
  auto* t = slider->GetTransform();
  t->SetAnchors({0, 1}, {0, 1});
  t->SetPivot({0, 1});
  t->SetSizeDelta({w, h});
  t->SetAnchoredPosition({x, -top});
  return slider;
}

}  // namespace

// The whole card is one button whose graphic is the card's own background. The info button is a
// separate child with its own listener.
engine::Template GaugeLineTemplate() {
  return {"GaugeLine", [](engine::SceneObject* parent) {
            auto* t = LayoutChild(parent, "GaugeLine", GaugeLineHeight);
            engine::SceneObject* o = t->Owner();
            auto* bg = scene::AddPanel(o, kCard);
            auto* line = o->AddComponent<ui_LineGauge>();
            line->GaugeButton = o->AddComponent<engine::ui::Button>();
            line->GaugeButton->targetGraphic = bg;
            line->TextGaugeName = Text(o, "TextGaugeName", 36, 24, 640, 56, ts::Heading, Color::White(), true);
            line->TextGaugeDesc = Text(o, "TextGaugeDesc", 36, 80, 640, 40, ts::Small, Color::FromBytes(0xC9, 0xD6, 0xE6));
            line->TextGaugeValue =
                Text(o, "TextGaugeValue", 540, 20, 420, 80, ts::Heading, Color::White(), false, TextAnchor::MiddleRight);
            line->TextValueDiff =
                Text(o, "TextValueDiff", 540, 96, 420, 40, ts::Small, Color::White(), false, TextAnchor::MiddleRight);
            // The width works out to 888, so the bar runs from x 36 to 924.
            line->Slider = Bar(o, "Slider", 36, 140, 1000 - 72 - 40, 30, kBlue);
            // This is the image of the bar's filled part, so changing its colour recolours the
            // fill and leaves the rest of the bar alone.
            line->ImageSlider = line->Slider->fillRect->GetComponent<engine::ui::Image>();
            line->SpriteSliderColors = {kBlue, kRed, kYellow};
            line->TextGaugeRatio = Text(o, "TextGaugeRatio", 36, 180, 600, 36, ts::Small, Color::White());
            auto* coins = scene::Place("CoinsPanel", o, {0, 0}, {36, 24}, {900, 76});
            coins->SetPivot({0, 0});
            coins->SetAnchoredPosition({36, 20});
            line->CoinsPanel = coins->Owner();
            const Color coinColors[5] = {Palette::Accent, kBlue, Palette::TokenRed, Palette::TokenPurple,
                                         Palette::TokenGold};
            for (int i = 0; i < 5; ++i) {
              // Spacing is counted from coin 2: the three visible coins stand at x 0, 190 and 380.
              // Each is 150 wide, which leaves 40 between them. Coins 0 and 1 would land left of
              // the panel, at -380 and -190, but are inactive.
              auto* coin = Coin(coins->Owner(), i, coinColors[i], (i - 2) * 190.f);
              // Only the red, purple and gold coins are driven; the first two stay hidden.
              if (i < 2) coin->Owner()->SetActive(false);
              // The hidden coins are added too, so an index in ToggleCoins stays the coin's number
              // from 0 to 4.
              line->ToggleCoins.emplace_back(coin);
            }
            auto* info = MakeRoundButton(o, "ButtonInfo", "i", Color::FromBytes(0x2C, 0x66, 0x9A), Color::White());
            auto* it = info->GetTransform();
            it->SetAnchors({1, 0}, {1, 0});
            it->SetPivot({1, 0});
            it->SetSizeDelta({72, 72});
            it->SetAnchoredPosition({-28, 24});
            // The listener holds a Ref and tests it on each click, so a click does nothing once
            // the reference is empty.
            engine::Ref<ui_LineGauge> ref(line);
            info->onClick.AddListener([ref] {
              if (ref) ref->DisplayMoreInfos();
            });
            o->AddComponent<LineCulling>();
            return o;
          }};
}

// From left to right the row holds the rank with the cup under it, the logo, then the title above
// the values and the bar. The change pill sits in the top right corner and the two buttons in the
// bottom right one.
engine::Template PlayerLineTemplate() {
  return {"PlayerLine", [](engine::SceneObject* parent) {
            auto* t = LayoutChild(parent, "PlayerLine", PlayerLineHeight);
            engine::SceneObject* o = t->Owner();
            auto* line = o->AddComponent<ui_LinePlayer>();
            line->PanelImage = scene::AddPanel(o, Palette::Surface);
            line->TextRank = Text(o, "TextRank", 24, 30, 150, 90, ts::Label, Palette::Primary, true, TextAnchor::MiddleCenter);
            auto* cup = scene::Place("Cup", o, {0, 1}, {0, 0}, {44, 44});
            // The cup is placed by its centre. The rank text runs from x 24 to 174, so 99 is its
            // middle; at 145 down, the 44 high cup starts at 123, just below the text's end at
            // 120.
            cup->SetPivot({0.5f, 0.5f});
            cup->SetAnchoredPosition({99, -145});
            line->Cup = cup->Owner()->AddComponent<engine::ui::Image>();
            line->Cup->sprite = scene::Sprites().disc;
            // The order is that of GaugeTextFormat::CupIndex: gold for rank 1, then silver, then
            // bronze.
            line->CupsSprites = {Palette::TokenGold, Color::FromBytes(0xB8, 0xC2, 0xCC), Color::FromBytes(0xCD, 0x7F, 0x32)};
            auto* logo = scene::Place("ImageLogo", o, {0, 1}, {0, 0}, {110, 110});
            logo->SetPivot({0, 1});
            logo->SetAnchoredPosition({184, -24});
            auto* logoImage = logo->Owner()->AddComponent<engine::ui::Image>();
            logoImage->sprite = scene::Sprites().softDisc;
            line->ImageLogo = logo->Owner()->AddComponent<ui_LoadingImage>();
            // ui_LoadingImage works on the image of its own object, which already shows the soft
            // disc that is also set as the default sprite.
            line->ImageLogo->image = logoImage;
            line->ImageLogo->defaultSprite = scene::Sprites().softDisc;
            line->TextTitle = Text(o, "TextTitle", 316, 16, 480, 80, ts::Label, Palette::Text, true);
            // A long name must stay on one line: the title ends at 96 and the values begin at 100.
            line->TextTitle->wrap = false;
            line->Slider = Bar(o, "Slider", 316, 150, 300, 26, Palette::Accent, false);
            // Both values share one rectangle above the bar and differ only in alignment, so they
            // sit at its two ends. Two long texts would meet in the middle of the 300 width.
            line->SliderValueLeft = Text(o, "SliderValueLeft", 316, 100, 300, 44, ts::Small, Palette::Primary, true,
                                         TextAnchor::MiddleLeft);
            line->SliderValueRight = Text(o, "SliderValueRight", 316, 100, 300, 44, ts::Small, Palette::Primary, true,
                                          TextAnchor::MiddleRight);
            auto* diff = scene::Place("DiffPill", o, {1, 1}, {0, 0}, {130, 52});
            diff->SetPivot({1, 1});
            diff->SetAnchoredPosition({-24, -24});
            scene::AddPill(diff->Owner(), Palette::PrimaryDark)->raycastTarget = false;
            line->TextValueDiff = scene::Label("TextValueDiff", diff->Owner(), "", ts::Small, Color::White(), true,
                                               TextAnchor::MiddleCenter);
            line->TextValueDiff->raycastTarget = false;
            // DiffBadge is the pill object itself, and the text is its child, so deactivating it
            // hides both.
            line->DiffBadge = diff->Owner();
            auto* profileT = scene::Place("ButtonProfile", o, {1, 0}, {-200, 20}, {150, 64});
            profileT->SetPivot({1, 0});
            profileT->SetAnchoredPosition({-200, 20});
            line->ButtonProfile = scene::MakeButton(profileT->Owner(), "Profil", scene::ButtonStyle::Secondary);
            // Both buttons are placed by their right edge. This one reaches from -24 to -184,
            // which leaves 16 before the profile button's edge at -200; widening it means moving
            // the other.
            auto* focusT = scene::Place("ButtonFocus", o, {1, 0}, {-24, 20}, {160, 64});
            focusT->SetPivot({1, 0});
            focusT->SetAnchoredPosition({-24, 20});
            line->ButtonFocus = scene::MakeButton(focusT->Owner(), "Cibler", scene::ButtonStyle::Primary);
            o->AddComponent<LineCulling>();
            return o;
          }};
}

// A plain notice with a fixed text and no row component, so there is nothing to fill in after it
// is created.
engine::Template LineNoGaugeTemplate() {
  return {"LineNoGauge", [](engine::SceneObject* parent) {
            auto* t = LayoutChild(parent, "LineNoGauge", 200);
            scene::AddPanel(t->Owner(), Palette::Surface);
            scene::Label("Text", t->Owner(), "Aucun résultat pour cette période", ts::Body, Palette::TextMuted, false,
                         TextAnchor::MiddleCenter);
            return t->Owner();
          }};
}

engine::Template SelectionLineTemplate() {
  return {"LineSelection", [](engine::SceneObject* parent) {
            auto* t = LayoutChild(parent, "LineSelection", 110);
            auto* line = t->Owner()->AddComponent<LineSelection>();
            line->Button = t->Owner()->AddComponent<engine::ui::Button>();
            line->Button->targetGraphic = scene::AddPanel(t->Owner(), Palette::InputFill);
            line->TextTitle = scene::Label("TextTitle", t->Owner(), "", ts::Body, Palette::Text);
            // The label fills the row with a margin of 36 on the left and right, so it follows the
            // row's width.
            line->TextTitle->GetTransform()->StretchToParent(36, 0, 36, 0);
            return t->Owner();
          }};
}

// Same build as the selection line, but with ui_SearchResult as its component, so the two keep
// separate fields and behaviour.
engine::Template SearchRowTemplate() {
  return {"SearchRow", [](engine::SceneObject* parent) {
            auto* t = LayoutChild(parent, "SearchRow", 110);
            auto* row = t->Owner()->AddComponent<ui_SearchResult>();
            row->button = t->Owner()->AddComponent<engine::ui::Button>();
            row->button->targetGraphic = scene::AddPanel(t->Owner(), Palette::InputFill);
            row->resultName = scene::Label("ResultName", t->Owner(), "", ts::Body, Palette::Text);
            row->resultName->GetTransform()->StretchToParent(36, 0, 36, 0);
            return t->Owner();
          }};
}

// The caption is not stored in the component, so its text has to be given here. Only the value and
// the bar can be reached through the returned line.
ui_LineRankingSoft* MakeRankingSoftLine(engine::SceneObject* parent, const std::string& name, const std::string& label) {
  auto* t = LayoutChild(parent, name, 110);
  auto* line = t->Owner()->AddComponent<ui_LineRankingSoft>();
  // The card's body is 920 wide.
  auto* caption = Text(t->Owner(), "Caption", 0, 0, 560, 50, ts::Label, Palette::TextMuted);
  caption->SetText(label);
  // Caption and value split the width without overlapping: 560 + 360 = 920, the same as the bar
  // below.
  line->TextValue = Text(t->Owner(), "TextValue", 560, 0, 360, 60, ts::Label, Palette::Primary, false,
                         TextAnchor::MiddleRight);
  line->Slider = Bar(t->Owner(), "Slider", 0, 66, 920, 24, Palette::Accent, false);
  return line;
}

// Laid out on the same 920 width, here split 520 + 400 because the value is in the larger heading
// size. Unlike the line above, the name is kept in the component and starts empty, and the bar has
// a handle.
ui_LineGaugeRanking* MakePlacementLine(engine::SceneObject* parent, const std::string& name) {
  auto* t = LayoutChild(parent, name, 170);
  auto* line = t->Owner()->AddComponent<ui_LineGaugeRanking>();
  line->TextGaugeName = Text(t->Owner(), "TextGaugeName", 0, 0, 520, 70, ts::Body, Palette::Text, true);
  line->TextGaugeValue = Text(t->Owner(), "TextGaugeValue", 520, 0, 400, 80, ts::Heading, Palette::Primary, false,
                              TextAnchor::MiddleRight);
  line->Slider = Bar(t->Owner(), "Slider", 0, 100, 920, 34, Palette::Primary);
  return line;
}

}  // namespace perfui
