#pragma once
// Enumerations of the session and reference data (the numbers are the JSON values).
#include <cstdint>

enum class e_Role : int { None = -1, Cons = 1, Equi = 2, Unit = 3, Cent = 4, Boss = 5 };

enum class e_PrimarySecondaryRank : int { Value = 0, Ratio = 1, Objective = 2 };

enum class e_DisplayChoice : int { Value = 0, Ratio = 1, Objective = 2, Any = 99 };

enum class e_Criterion : int {
  Value = 0,
  Objective = 1,
  Ratio = 2,
  Total = 3,
  MinValue = 4,
  MinTotal = 5,
  MinRatio = 6,
  MinObjective = 7
};

enum class e_ErrorType : int { EmptyToken = 0, UnableToLoadJSON = 1 };

// Names as sent to the server in lower case ("value", "ratio", "objective").
const char* ToWireName(e_PrimarySecondaryRank rank);
