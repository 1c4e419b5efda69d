#pragma once

#include "base/text.h"

#include <optional>
#include <vector>

// The commands a guide writes inside a body line between "@{" and "}": buttons
// («@{"Label" link Node 12}») and attribute commands («@{b}», «@{fg shine}», macro calls). Only how a
// command is written is read here; what it does is the body line conversion's.
namespace tessarine::convert {

struct CommandWord {
    Text text;
    // Written in double quotes: blanks belong to the word.
    bool quoted = false;
};

struct InlineCommand {
    // Index just past the command's "}" in the line.
    std::size_t end = 0;
    // The text between "@{" and "}", as written.
    Text body;
    // A button: the command began with a quoted label.
    bool isButton = false;
    // Buttons only: the label as written, without its quotes.
    Text label;
    // The first word after the label of a button, or the first word of an attribute command,
    // lower-cased; empty when there is none.
    Text name;
    // The words after the name, quoted ones without their quotes.
    std::vector<CommandWord> arguments;
};

// Reads the command whose "@{" starts at `at`. Quoted text may hold "}" and blanks. A quote left open
// runs to the command's first "}" instead, so «@{"Go" link "My Node}» still reads as a link. Returns
// nothing when the command has no "}" on its line or its label's quote is never closed: a guide
// that breaks a command so shows its text as written.
std::optional<InlineCommand> readInlineCommand(TextView line, std::size_t at);

// The words of `text`, split at blanks and tabs; double quotes group words and are dropped. Macro
// calls give their arguments this way.
std::vector<CommandWord> splitCommandWords(TextView text);

} // namespace tessarine::convert
