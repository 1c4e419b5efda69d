// The pages' stylesheet against the colours the pages write themselves: every text colour stays
// readable on the colour behind it. Highlighted headings once came out white on a light page.
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Relative luminance as WCAG defines it, from 0 for #000000 to 1 for #ffffff. The colour must have
// the form "#rrggbb": the offsets 1, 3 and 5 skip the "#" and take two digits each.
double relativeLuminance(const std::string& hex)
{
    const auto channel = [&](std::size_t at) {
        const double value = std::stoi(hex.substr(at, 2), nullptr, 16) / 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
}

// The order of the colours does not matter. Black and white give 1.05 / 0.05 = 21, equal colours
// give 1.
double contrast(const std::string& a, const std::string& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// An empty string means that the rule does not set that colour.
struct Colours {
    std::string color;
    std::string background;
};

// Selector -> the colours its rule sets, for rules of the form "selector { ... }".
std::map<std::string, Colours> rulesOf(const std::string& css)
{
    std::map<std::string, Colours> rules;
    const std::regex rule(R"(([^{}]+)\{([^}]*)\})");
    // The character before "color:" must be a semicolon or white space, unless it starts the body;
    // otherwise "background-color:" would be taken for the text colour. That makes the value group
    // 2.
    const std::regex color(R"((^|[;\s])color:\s*(#[0-9a-fA-F]{6}))");
    const std::regex background(R"(background:\s*(#[0-9a-fA-F]{6}))");
    const std::string withoutComments = std::regex_replace(css, std::regex(R"(/\*[\s\S]*?\*/)"), "");
    for (auto it = std::sregex_iterator(withoutComments.begin(), withoutComments.end(), rule);
         it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[2];
        Colours colours;
        std::smatch match;
        if (std::regex_search(body, match, color))
            colours.color = match[2];
        if (std::regex_search(body, match, background))
            colours.background = match[1];
        std::stringstream selectors((*it)[1]);
        // A rule for "h1, h2" is stored under both names, with surrounding spaces and line breaks
        // trimmed.
        for (std::string selector; std::getline(selectors, selector, ',');) {
            selector.erase(0, selector.find_first_not_of(" \n"));
            selector.erase(selector.find_last_not_of(" \n") + 1);
            // A later rule for the same selector replaces the earlier entry as a whole.
            rules[selector] = colours;
        }
    }
    return rules;
}

TEST(Stylesheet, EveryColourOfThePagesIsReadable)
{
    std::ifstream in(TESSARINE_DATA_DIR "/guide.css");
    std::stringstream css;
    css << in.rdbuf();
    const auto rules = rulesOf(css.str());
    ASSERT_TRUE(rules.count("body"));
    const std::string page = rules.at("body").background;
    ASSERT_FALSE(page.empty());
    // The text colours the pages write inline: highlights, the fill pen, links.
    for (const std::string& text : { rules.at("body").color, std::string("#ffffff"), std::string("#6688bb"),
                                     rules.at("a").color, rules.at("a:visited").color })
        EXPECT_GE(contrast(text, page), 4.5) << text << " on " << page;
    // Only class rules that set a text colour are checked here. Without a background of their own
    // they are judged against the page's; 4.5 is the WCAG AA minimum for normal text.
    for (const auto& [selector, colours] : rules) {
        if (selector.front() != '.' || colours.color.empty())
            continue;
        const std::string behind = colours.background.empty() ? page : colours.background;
        EXPECT_GE(contrast(colours.color, behind), 4.5) << selector;
    }
}

} // namespace
