#pragma once
// The records of the games: the prizes a bet can win, the outcome of one play, the store's
// products and the cards of a booster. Keys not listed are ignored; missing keys keep the
// defaults.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/core/a_serialization_class.h"
#include "client/data/avatar.h"
#include "client/data/player_details.h"
#include "client/data/reference_records.h"
#include "client/data/theme.h"

// The token a bet uses; the same numbers select the counters of PlayerDetails::ModifyTokenAmount.
enum class e_BetType { Undefined = -1, Green = 0, Blue = 1, Red = 2, Purple = 3, Gold = 4, Dcoin = 5 };

// The enumerator's name ("Red", "Purple", ...); "Undefined" for any other value.
const char* BetTypeName(int _bet);

struct Prize : SerializedRecord<Prize> {
  PALMARES_RECORD(Prize)
  std::string Icon;  // empty: the games screen's default picture
  bool IsStockLimited = false;
  std::string Name;
  int64_t QuantityMax = 0;
  int64_t QuantityMin = 0;
  int64_t Stock = 0;
  int64_t Type = 0;  // a prize type code (PrizeType)
  template <class V> void Visit(V& v) {
    v("Icon", "icon", Icon);
    v("IsStockLimited", "is_stock_limited", IsStockLimited);
    v("Name", "name", Name);
    v("QuantityMax", "quantity_max", QuantityMax);
    v("QuantityMin", "quantity_min", QuantityMin);
    v("Stock", "stock", Stock);
    v("Type", "type", Type);
  }
};

// Prize type codes as the client treats them.
namespace PrizeType {
constexpr int64_t GreenTokens = 0, BlueTokens = 1, Coins = 2, Element = 3, ToAccept = 4, Nothing = 5, RedTokens = 6,
                  PurpleTokens = 7, GoldTokens = 8, Theme = 9, Poke = 10, Booster = 11;
}

struct RewardInformations : SerializedRecord<RewardInformations> {
  PALMARES_RECORD(RewardInformations)
  std::vector<Customization> CustomizationsWon;
  std::vector<::Theme> ThemesWon;
  std::vector<::Poke> PokesWon;
  int64_t DCoinsCompensation = 0;
  std::vector<::Prize> PossiblePrizes;
  std::optional<::Prize> Prize;  // none: the answer names no prize (a failed outcome)
  int64_t QuantityWon = 0;
  int64_t PrizeLog = 0;
  template <class V> void Visit(V& v) {
    v("CustomizationsWon", "customizations_won", CustomizationsWon);
    v("ThemesWon", "themes_won", ThemesWon);
    v("PokesWon", "pokes_won", PokesWon);
    v("DCoinsCompensation", "d_coins_compensation", DCoinsCompensation);
    v("PossiblePrizes", "possible_prizes", PossiblePrizes);
    v("Prize", "prize", Prize);
    v("QuantityWon", "quantity_won", QuantityWon);
    v("PrizeLog", "prize_log", PrizeLog);
  }
};

struct Product : SerializedRecord<Product> {
  PALMARES_RECORD(Product)
  int64_t Id = 0;
  bool Unlocked = false;
  std::string Name;
  std::string IconUrl;
  std::string ImageUrl;
  int32_t Cost = 0;
  std::optional<int32_t> Gender;
  int32_t Type = 0;
  std::string StoreName;  // not serialised
  template <class V> void Visit(V& v) {
    v("Id", "id", Id);
    v("Unlocked", "unlocked", Unlocked);
    v("Name", "name", Name);
    v("IconUrl", "icon", IconUrl);
    v("ImageUrl", "image", ImageUrl);
    v("Cost", "cost", Cost);
    v("Gender", "gender", Gender);
    v("Type", "type", Type);
  }
};

struct ProductGroup : SerializedRecord<ProductGroup> {
  PALMARES_RECORD(ProductGroup)
  std::vector<Product> ProductsList;
  template <class V> void Visit(V& v) { v("ProductsList", "results", ProductsList); }
};

struct BoosterCard : SerializedRecord<BoosterCard> {
  PALMARES_RECORD(BoosterCard)
  PlayerDetails player;
  int32_t Count = 0;
  template <class V> void Visit(V& v) {
    v("player", "owned_player", player);
    v("Count", "count", Count);
  }
};
