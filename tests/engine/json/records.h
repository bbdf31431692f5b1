#pragma once
// Small records shaped like the server's, shared by the JSON tests.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace jsontest {

enum class Role { None = -1, Cons = 1, Equi = 2, Unit = 3, Cent = 4, Boss = 5 };

struct User {
  std::string FirstName;
  std::string LastName;
  template <class V>
  void Visit(V& v) {
    v("FirstName", "first_name", FirstName);
    v("LastName", "last_name", LastName);
  }
};

struct Player {
  int64_t Id = 0;
  bool Enabled = false;
  int Coins = 7;  // non-zero default shows that absent keys leave it
  jsontest::Role Role = jsontest::Role::None;  // qualified: the member shares the type's name
  double Ratio = 0;
  float Score = 0;
  std::string Pseudo = "anonyme";
  std::optional<int64_t> Team;
  jsontest::User User;
  std::vector<int64_t> Customizations;
  template <class V>
  void Visit(V& v) {
    v("Id", "id", Id);
    v("Enabled", "enabled", Enabled);
    v("Coins", "coins", Coins);
    v("Role", "role", Role);
    v("Ratio", "ratio", Ratio);
    v("Score", "score", Score);
    v("Pseudo", "pseudo", Pseudo);
    v("Team", "team", Team);
    v("User", "user", User);
    v("Customizations", "customizations", Customizations);
  }
};

struct Page {
  int64_t Count = 0;
  std::string Next;
  std::vector<Player> Results;
  std::optional<Player> Me;
  std::map<std::string, int> Tags;
  template <class V>
  void Visit(V& v) {
    v("Count", "count", Count);
    v("Next", "next", Next);
    v("Results", "results", Results);
    v("Me", "me", Me);
    v("Tags", "tags", Tags);
  }
};

// Two properties on one key: reading must refuse it.
struct Colliding {
  double Total4 = 0;
  double Value4 = 0;
  template <class V>
  void Visit(V& v) {
    v("Total4", "s_value_4", Total4);
    v("Value4", "s_value_4", Value4);
  }
};

}  // namespace jsontest
