#pragma once

namespace engine::locale {

// Numbered as the calendar of the application expects: Sunday is 0.
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

}  // namespace engine::locale
