/*
 * Finds where a command ends, then cuts the text before that point into label, name and arguments.
 * readInlineCommand takes off a leading quoted label itself and passes the rest to
 * splitCommandWords, whose first word becomes the name. No state is kept between calls.
 */
#include "convert/inlinecommand.h"

namespace tessarine::convert {

namespace {

constexpr std::size_t npos = TextView::npos;

bool isCommandBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

// The command's "}" that stands outside double quotes; npos when a quote stays open to the end of the
// line or there is no such "}".
std::size_t findCloseOutsideQuotes(TextView line, std::size_t from)
{
    bool inQuotes = false;
    for (std::size_t i = from; i < line.size(); ++i) {
        if (line[i] == u'"')
            inQuotes = !inQuotes;
        else if (line[i] == u'}' && !inQuotes)
            return i;
    }
    return npos;
}

} // namespace

std::vector<CommandWord> splitCommandWords(TextView text)
{
    std::vector<CommandWord> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isCommandBlank(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == u'"') {
            std::size_t close = findPart(text, u'"', i + 1);
            // An unclosed quote takes the rest of the text as its word; i then lands past the end
            // and the loop stops.
            if (close == npos)
                close = text.size();
            words.push_back({ Text(text.substr(i + 1, close - i - 1)), true });
            i = close + 1;
            continue;
        }
        // A quote also ends a bare word, so a"b c" gives two words: a, then b c.
        std::size_t end = i;
        while (end < text.size() && !isCommandBlank(text[end]) && text[end] != u'"')
            ++end;
        words.push_back({ Text(text.substr(i, end - i)), false });
        i = end;
    }
    return words;
}

std::optional<InlineCommand> readInlineCommand(TextView line, std::size_t at)
{
    // `at` must index the "@" of "@{", since both characters are skipped unchecked. For @{"A}B"
    // link X} at 0, start is 2, close 14 and end 15.
    const std::size_t start = at + 2;
    std::size_t close = findCloseOutsideQuotes(line, start);
    if (close == npos)
        close = findPart(line, u'}', start);
    if (close == npos)
        return std::nullopt;

    InlineCommand command;
    command.end = close + 1;
    command.body = Text(line.substr(start, close - start));
    // This views command.body, which must stay unchanged until the words are split.
    const TextView body = command.body;
    std::size_t i = 0;
    while (i < body.size() && isCommandBlank(body[i]))
        ++i;
    if (i < body.size() && body[i] == u'"') {
        // After the fallback above, the body may stop inside the label, as in @{"Go}, and no
        // closing quote is found.
        const std::size_t labelEnd = findPart(body, u'"', i + 1);
        if (labelEnd == npos)
            return std::nullopt;
        command.isButton = true;
        command.label = Text(body.substr(i + 1, labelEnd - i - 1));
        i = labelEnd + 1;
    }
    std::vector<CommandWord> words = splitCommandWords(body.substr(i));
    if (!words.empty()) {
        command.name = toLower(words.front().text);
        command.arguments.assign(std::make_move_iterator(words.begin() + 1),
                                 std::make_move_iterator(words.end()));
    }
    return command;
}

} // namespace tessarine::convert
