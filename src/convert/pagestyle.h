#pragma once

#include "base/text.h"
#include "convert/inlinecommand.h"

#include <cstdint>
#include <vector>

// Attribute commands («@{b}», «@{fg shine}», «@{apen 3}», ...) as HTML. A guide switches a style on
// in one place and off in another, often lines later, and not always in the order it switched them
// on. The page's open elements are tracked so that every closing tag closes what it should: a colour
// replaces the colour in effect, and a command that switches off what is not on writes nothing.
// Bold, italics and underline may close out of order, as the browser rebuilds them around the
// closing tag; a colour span may not (a browser would end the spans inside it too), so the spans
// opened inside the element that ends are closed before it and opened again after it, when text
// follows.
namespace tessarine::convert {

// The HTML of the highlight colours, as pages have always had them (inline styles; the stylesheet
// gives the page colours on which they read), and the name «@{amigaguide}» writes.
namespace attributehtml {
inline constexpr TextView ShineText = u"<span style=\"color:#ffffff;font-weight:bold;\">"sv;
inline constexpr TextView HighlightText = u"<span style=\"color:#ffffff;\">"sv;
inline constexpr TextView FillText = u"<span style=\"color:#6688bb;font-weight:bold;\">"sv;
inline constexpr TextView ShadowBackground
    = u"<span style=\"background:#000000;color:#ffffff;font-weight:bold;\">"sv;
inline constexpr TextView ShineBackground
    = u"<span style=\"background:#FFFFFF;color:#000000;font-weight:bold;\">"sv;
inline constexpr TextView HighlightBackground
    = u"<span style=\"background:#000000;color:#FFFFFF;font-weight:bold;\">"sv;
inline constexpr TextView AmigaGuideName = u"Amigaguide\u00A9"sv;
} // namespace attributehtml

class PageStyle {
public:
    enum class Element : std::uint8_t { Bold, Italic, Underline, Foreground, Background };

    // Writes the opening tag; bold, italics and underline already on write nothing, a colour of the
    // same kind is closed first.
    void open(Element element, TextView openingTag, Text& html);
    // Writes the closing tag, with the spans opened inside it closed before; nothing when the
    // element is not open.
    void close(Element element, Text& html);
    [[nodiscard]] bool isOpen(Element element) const;

    // Spans a closing tag ended that are still in effect, to open again before the next text or
    // button (which may be on a later line).
    [[nodiscard]] bool hasSpansToReopen() const { return m_reopenFrom < m_open.size(); }
    void reopenSpans(Text& html);

private:
    struct OpenElement {
        Element element;
        Text openingTag;
    };
    // In the order they were opened; the spans from m_reopenFrom on are closed in the page.
    std::vector<OpenElement> m_open;
    std::size_t m_reopenFrom = 0;
};

enum class AttributeOutcome {
    Applied, // the command's HTML (possibly none) went into `html`
    LineBreak, // «@{line}»: a break, written only when the line goes on after it
    ParagraphBreak, // «@{par}»
    Unknown, // no attribute command of this name
};

// Applies an attribute command that is not a button: tags go to `html`, and what the command writes
// as text («@{tab}», «@{amigaguide}») to `text`, which the caller escapes with the text around it.
// Layout commands HTML cannot show within a line of preformatted text (justification, indents, tab
// stops, fonts) write nothing.
AttributeOutcome applyAttributeCommand(const InlineCommand& command, PageStyle& style, Text& html,
                                       Text& text);

} // namespace tessarine::convert
