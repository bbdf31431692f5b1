#pragma once
// The line templates of the performance pages (recipes that build one line under a parent)
// and the soft rank line of the home page.
#include <string>

#include "engine/scene/resources.h"
#include "engine/scene/scene_object.h"

class ui_LineRankingSoft;
class ui_LineGaugeRanking;

namespace perfui {

constexpr float GaugeLineHeight = 320;
constexpr float PlayerLineHeight = 200;

engine::Template GaugeLineTemplate();   // a ui_LineGauge card
engine::Template PlayerLineTemplate();  // a ui_LinePlayer card
engine::Template LineNoGaugeTemplate();
engine::Template SelectionLineTemplate();  // a LineSelection row
engine::Template SearchRowTemplate();      // a ui_SearchResult row

ui_LineRankingSoft* MakeRankingSoftLine(engine::SceneObject* parent, const std::string& name, const std::string& label);
ui_LineGaugeRanking* MakePlacementLine(engine::SceneObject* parent, const std::string& name);

}  // namespace perfui
