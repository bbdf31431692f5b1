/*
 * Holds the endpoint paths and joins them to the base URL on request. A visitor fills or reads the
 * raw fields through Visit, and callers then take complete addresses from the accessors. Nothing
 * is cached, so a changed jsonUrl or path shows in the next call.
 */
#pragma once
// The server's endpoint table (configuration asset). jsonUrl is the base URL; every other
// field is a path, and its property gives jsonUrl + that path (plain concatenation).
#include <string>

// A new endpoint needs three matching entries: the field, its accessor and its line in Visit.
// Without the Visit line a visitor never reaches the field, and the accessor keeps returning the
// bare base URL.
struct UrlData {
  // Must end with "/" when the paths do not start with one, since no separator is added: a base
  // ending in "/" and the path "players" join correctly, but without that slash the path would run
  // into the port number.
  std::string jsonUrl = "http://127.0.0.1:8765/";
  // Complete in itself: it is not joined to jsonUrl, has no accessor and is read directly. Moving
  // the server therefore means changing both URLs.
  std::string mediaUrl = "http://127.0.0.1:8765/media/";
  // These start empty, and an empty path makes its accessor return jsonUrl unchanged, with no
  // error to show that the entry was not configured.
  std::string authenticate, me, players, teams, units, centers, gauges, jobs, ranking, rankingFilters, pokes,
      getListItemsByBet, getRewardInformations, acceptPrize, rejectPrize, getCustomizations, getBase,
      getRandomAvatar, game, themes, getConversations, conversationsMessages, sendMessage, markMessageRead,
      sendPushToken, battles, allBattles, teamBattles, challenges, openBooster, rankingGameplay;

  // Each accessor builds a new string, so the result stays valid after the table changes but does
  // not follow the change.
  std::string Authenticate() const { return jsonUrl + authenticate; }
  std::string Me() const { return jsonUrl + me; }
  std::string Players() const { return jsonUrl + players; }
  std::string Teams() const { return jsonUrl + teams; }
  std::string Units() const { return jsonUrl + units; }
  std::string Centers() const { return jsonUrl + centers; }
  std::string Gauges() const { return jsonUrl + gauges; }
  std::string Jobs() const { return jsonUrl + jobs; }
  std::string Ranking() const { return jsonUrl + ranking; }
  std::string RankingFilters() const { return jsonUrl + rankingFilters; }
  std::string Pokes() const { return jsonUrl + pokes; }
  std::string GetListItemsByBet() const { return jsonUrl + getListItemsByBet; }
  std::string GetRewardInformations() const { return jsonUrl + getRewardInformations; }
  std::string AcceptPrize() const { return jsonUrl + acceptPrize; }
  std::string RejectPrize() const { return jsonUrl + rejectPrize; }
  std::string GetCustomizations() const { return jsonUrl + getCustomizations; }
  std::string GetBase() const { return jsonUrl + getBase; }
  std::string GetRandomAvatar() const { return jsonUrl + getRandomAvatar; }
  std::string Game() const { return jsonUrl + game; }
  std::string Themes() const { return jsonUrl + themes; }
  std::string GetConversations() const { return jsonUrl + getConversations; }
  std::string ConversationsMessages() const { return jsonUrl + conversationsMessages; }
  std::string SendMessage() const { return jsonUrl + sendMessage; }
  std::string MarkMessageRead() const { return jsonUrl + markMessageRead; }
  std::string SendPushToken() const { return jsonUrl + sendPushToken; }
  std::string Battles() const { return jsonUrl + battles; }
  std::string AllBattles() const { return jsonUrl + allBattles; }
  std::string TeamBattles() const { return jsonUrl + teamBattles; }
  std::string Challenges() const { return jsonUrl + challenges; }
  std::string OpenBooster() const { return jsonUrl + openBooster; }
  std::string RankingGameplay() const { return jsonUrl + rankingGameplay; }

  // Each call passes the property name, the field name and the field by reference, so one visitor
  // type can read the table and another can fill it. For the paths the two names differ in their
  // first letter.
  template <class V> void Visit(V& v) {
    v("jsonUrl", "jsonUrl", jsonUrl);
    v("mediaUrl", "mediaUrl", mediaUrl);
    // From here on the value is the bare path. A visitor that writes must store it without the
    // base URL, or the accessor would add the base twice.
    v("Authenticate", "authenticate", authenticate);
    v("Me", "me", me);
    v("Players", "players", players);
    v("Teams", "teams", teams);
    v("Units", "units", units);
    v("Centers", "centers", centers);
    v("Gauges", "gauges", gauges);
    v("Jobs", "jobs", jobs);
    v("Ranking", "ranking", ranking);
    v("RankingFilters", "rankingFilters", rankingFilters);
    v("Pokes", "pokes", pokes);
    v("GetListItemsByBet", "getListItemsByBet", getListItemsByBet);
    v("GetRewardInformations", "getRewardInformations", getRewardInformations);
    v("AcceptPrize", "acceptPrize", acceptPrize);
    v("RejectPrize", "rejectPrize", rejectPrize);
    v("GetCustomizations", "getCustomizations", getCustomizations);
    v("GetBase", "getBase", getBase);
    v("GetRandomAvatar", "getRandomAvatar", getRandomAvatar);
    v("Game", "game", game);
    v("Themes", "themes", themes);
    v("GetConversations", "getConversations", getConversations);
    v("ConversationsMessages", "conversationsMessages", conversationsMessages);
    v("SendMessage", "sendMessage", sendMessage);
    v("MarkMessageRead", "markMessageRead", markMessageRead);
    v("SendPushToken", "sendPushToken", sendPushToken);
    v("Battles", "battles", battles);
    v("AllBattles", "allBattles", allBattles);
    v("TeamBattles", "teamBattles", teamBattles);
    v("Challenges", "challenges", challenges);
    v("OpenBooster", "openBooster", openBooster);
    v("RankingGameplay", "rankingGameplay", rankingGameplay);
  }
};
