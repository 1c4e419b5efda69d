#include "convert/pagestyle.h"

#include <algorithm>
#include <array>

namespace tessarine::convert {

namespace {

using Element = PageStyle::Element;

TextView closingTag(Element element)
{
    switch (element) {
    case Element::Bold:
        return u"</b>"sv;
    case Element::Italic:
        return u"</i>"sv;
    case Element::Underline:
        return u"</u>"sv;
    case Element::Foreground:
    case Element::Background:
        return u"</span>"sv;
    }
    return {};
}

bool isColour(Element element)
{
    return element == Element::Foreground || element == Element::Background;
}

struct ColourRow {
    TextView name;
    // Empty: the colour the page has without the command, which closes the one in effect.
    TextView openingTag;
};

// Colours the Workbench's pens give, on the page's own palette (see guide.css). The inline styles
// are the forms pages have always had; colours added later are classes, so the stylesheet alone
// decides how they look.
constexpr std::array<ColourRow, 8> kForegrounds { {
    { u"shine"sv, attributehtml::ShineText },
    { u"highlight"sv, attributehtml::HighlightText },
    { u"fill"sv, attributehtml::FillText },
    { u"text"sv, {} },
    { u"shadow"sv, u"<span class=\"fg-shadow\">"sv },
    { u"filltext"sv, u"<span class=\"fg-filltext\">"sv },
    { u"background"sv, u"<span class=\"fg-background\">"sv },
    { u"back"sv, u"<span class=\"fg-background\">"sv },
} };

constexpr std::array<ColourRow, 8> kBackgrounds { {
    { u"shadow"sv, attributehtml::ShadowBackground },
    { u"shine"sv, attributehtml::ShineBackground },
    { u"highlight"sv, attributehtml::HighlightBackground },
    { u"back"sv, {} },
    { u"background"sv, {} },
    { u"text"sv, u"<span class=\"bg-text\">"sv },
    { u"fill"sv, u"<span class=\"bg-fill\">"sv },
    { u"filltext"sv, u"<span class=\"bg-filltext\">"sv },
} };

// Commands that shape paragraphs, tabs and fonts, which the preformatted page keeps as the guide
// lays its lines out.
constexpr std::array<TextView, 13> kLayoutCommands { {
    u"body"sv,
    u"code"sv,
    u"jleft"sv,
    u"jcenter"sv,
    u"jright"sv,
    u"lindent"sv,
    u"pari"sv,
    u"pard"sv,
    u"settabs"sv,
    u"cleartabs"sv,
    u"font"sv,
    u"wordwrap"sv,
    u"smartwrap"sv,
} };

void applyColour(const std::array<ColourRow, 8>& rows, Element element, const InlineCommand& command,
                 PageStyle& style, Text& html)
{
    if (command.arguments.empty())
        return;
    const Text colour = toLower(command.arguments.front().text);
    for (const ColourRow& row : rows) {
        if (row.name != colour)
            continue;
        if (row.openingTag.empty())
            style.close(element, html);
        else
            style.open(element, row.openingTag, html);
        return;
    }
}

// «@{apen 3}»: pen numbers as the Workbench counts them; the default pen (1 for text, 0 for the
// background) goes back to the page's colours.
void applyPen(Element element, std::int64_t defaultPen, TextView className, const InlineCommand& command,
              PageStyle& style, Text& html)
{
    if (command.arguments.empty())
        return;
    const TextView number = command.arguments.front().text;
    if (number.empty() || !std::all_of(number.begin(), number.end(), [](char16_t unit) {
            return unit >= u'0' && unit <= u'9';
        }))
        return;
    const std::int64_t pen = std::min<std::int64_t>(numericValue(number), 255);
    if (pen == defaultPen) {
        style.close(element, html);
        return;
    }
    style.open(element, u"<span class=\"" + Text(className) + u"-" + decimal(pen) + u"\">", html);
}

} // namespace

void PageStyle::open(Element element, TextView openingTag, Text& html)
{
    if (isOpen(element)) {
        if (!isColour(element))
            return;
        close(element, html);
    }
    reopenSpans(html);
    html += openingTag;
    m_open.push_back({ element, Text(openingTag) });
    m_reopenFrom = m_open.size();
}

void PageStyle::close(Element element, Text& html)
{
    const auto found = std::find_if(m_open.rbegin(), m_open.rend(),
                                    [&](const OpenElement& open) { return open.element == element; });
    if (found == m_open.rend())
        return;
    const auto at = static_cast<std::size_t>(std::distance(m_open.begin(), std::prev(found.base())));
    if (at >= m_reopenFrom) {
        // Closed in the page already, waiting to be opened again: it just stays closed.
        m_open.erase(m_open.begin() + static_cast<std::ptrdiff_t>(at));
        return;
    }
    // Spans above it that are open in the page close first; the rest of the elements above it are
    // bold, italics and underline, which the browser carries past the closing tag itself.
    std::vector<OpenElement> reopen;
    for (std::size_t above = m_reopenFrom; above-- > at + 1;) {
        if (isColour(m_open[above].element))
            html += closingTag(m_open[above].element);
    }
    html += closingTag(element);
    std::vector<OpenElement> kept(m_open.begin(), m_open.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t above = at + 1; above < m_reopenFrom; ++above) {
        if (isColour(m_open[above].element))
            reopen.push_back(std::move(m_open[above]));
        else
            kept.push_back(std::move(m_open[above]));
    }
    for (std::size_t waiting = m_reopenFrom; waiting < m_open.size(); ++waiting)
        reopen.push_back(std::move(m_open[waiting]));
    m_reopenFrom = kept.size();
    kept.insert(kept.end(), std::make_move_iterator(reopen.begin()), std::make_move_iterator(reopen.end()));
    m_open = std::move(kept);
}

void PageStyle::reopenSpans(Text& html)
{
    for (; m_reopenFrom < m_open.size(); ++m_reopenFrom)
        html += m_open[m_reopenFrom].openingTag;
}

bool PageStyle::isOpen(Element element) const
{
    return std::any_of(m_open.begin(), m_open.end(),
                       [&](const OpenElement& open) { return open.element == element; });
}

AttributeOutcome applyAttributeCommand(const InlineCommand& command, PageStyle& style, Text& html, Text& text)
{
    const TextView name = command.name;
    if (name == u"b"sv) {
        style.open(Element::Bold, u"<b>"sv, html);
    } else if (name == u"ub"sv) {
        style.close(Element::Bold, html);
    } else if (name == u"i"sv) {
        style.open(Element::Italic, u"<i>"sv, html);
    } else if (name == u"ui"sv) {
        style.close(Element::Italic, html);
    } else if (name == u"u"sv) {
        style.open(Element::Underline, u"<u>"sv, html);
    } else if (name == u"uu"sv) {
        style.close(Element::Underline, html);
    } else if (name == u"plain"sv) {
        style.close(Element::Underline, html);
        style.close(Element::Italic, html);
        style.close(Element::Bold, html);
    } else if (name == u"fg"sv) {
        applyColour(kForegrounds, Element::Foreground, command, style, html);
    } else if (name == u"bg"sv) {
        applyColour(kBackgrounds, Element::Background, command, style, html);
    } else if (name == u"apen"sv) {
        applyPen(Element::Foreground, 1, u"apen"sv, command, style, html);
    } else if (name == u"bpen"sv) {
        applyPen(Element::Background, 0, u"bpen"sv, command, style, html);
    } else if (name == u"amigaguide"sv) {
        text += attributehtml::AmigaGuideName;
    } else if (name == u"tab"sv) {
        text += u'\t';
    } else if (name == u"line"sv) {
        return AttributeOutcome::LineBreak;
    } else if (name == u"par"sv) {
        return AttributeOutcome::ParagraphBreak;
    } else if (std::find(kLayoutCommands.begin(), kLayoutCommands.end(), name) == kLayoutCommands.end()) {
        return AttributeOutcome::Unknown;
    }
    return AttributeOutcome::Applied;
}

} // namespace tessarine::convert
