#pragma once

// The two outcome messages of a search.
inline constexpr char foundMessage[] = "Substring was found. Congratulations!";
inline constexpr char notFoundMessage[] = "Substring not found. I present my condolences.";
