#pragma once

#include "base/text.h"

// Names and addresses the program shows and writes into its pages.
namespace tessarine::convert {

inline constexpr char16_t ApplicationName[] = u"Tessarine";
inline const Text TitlePrefix = Text(u"Brindlewick (") + ApplicationName + u") by Hollowmere - ";
inline constexpr char16_t VersionText[] = u"v1.36 (16 Apr 2017)";

// The project's home page, used wherever the program names its maker's web pages.
inline constexpr char16_t ProjectHomePage[] = u"https://tessarine.example.org/";
inline constexpr char16_t ProjectDonationPage[] = u"https://tessarine.example.org/donate";
inline constexpr char16_t ProjectContactAddress[] = u"tessarine@example.org";

} // namespace tessarine::convert
