#pragma once

#include "base/text.h"

#include <optional>
#include <string>
#include <string_view>

// The search and the export read every byte of every page, so they work on the page lines as the
// files hold them: Windows-1252 bytes, one byte per character, decoded only for what they keep. This
// gives the same results as working on the decoded text, because decoding is one-to-one and the
// lower case of every Windows-1252 character is again a Windows-1252 character.
namespace tessarine::searchexport::pagebytes {

// The byte of the lower-case form of the character the byte stands for.
unsigned char lowerByte(unsigned char byte);
void lowerInPlace(std::string& bytes);

// The text as page bytes; nullopt when it holds a character Windows-1252 cannot hold, which therefore
// occurs in no page.
std::optional<std::string> encodeExactly(convert::TextView text);

} // namespace tessarine::searchexport::pagebytes
