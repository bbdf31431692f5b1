#pragma once
// Configuration asset of the push topics (used by the push notifications).
#include <string>

struct NotificationParameters {
  std::string TopicType;
  std::string Performance;
  template <class V> void Visit(V& v) {
    v("TopicType", "TopicType", TopicType);
    v("Performance", "Performance", Performance);
  }
};
