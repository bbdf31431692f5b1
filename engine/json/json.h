#pragma once
// Binding of records to JSON: engine::json::Read<T>, Write, ToText.
//
//   struct Job {
//     bool Enabled = false;
//     int64_t Id = 0;
//     std::string Name;
//     template <class V> void Visit(V& v) {
//       v("Enabled", "enabled", Enabled);
//       v("Id", "id", Id);
//       v("Name", "name", Name);
//     }
//   };
//   std::string why;
//   std::optional<Job> job = engine::json::Read<Job>(body, &why);
//   std::string text = engine::json::Write(*job);
//   std::string form = engine::json::ToText(*job);
//
// The rules of each direction are written in read.h, write.h and text.h.
#include "engine/json/read.h"
#include "engine/json/text.h"
#include "engine/json/traits.h"
#include "engine/json/write.h"
