/*
 * Checks three escaping functions with one table: text for an alert, text for a script string and
 * a part of an address. Each row carries the function it tests, so a new case for any of them is
 * just another row.
 */
#include "convert/markupescape.h"

#include <gtest/gtest.h>

namespace tessarine::convert {
namespace {

struct EscapeCase {
    const char* name;
    // Called through this pointer by the test, so a function must take a TextView and return a
    // Text to fit in the table.
    Text (*escape)(TextView);
    const char16_t* input;
    const char16_t* output;
};

class MarkupEscapeTest : public ::testing::TestWithParam<EscapeCase> { };

TEST_P(MarkupEscapeTest, KeepsGuideTextInsideItsString)
{
    EXPECT_EQ(GetParam().escape(GetParam().input), Text(GetParam().output));
}

// The alert rows show that "&" is escaped too, so "&#39;" in a guide stays visible text and does
// not turn into a quote. In script strings only the end tag of a script is broken up, in any
// letter case, while "</a>" stays. Address parts are encoded from Windows-1252 bytes, so the euro
// sign becomes the single "%80".
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupEscapeTest,
    ::testing::Values(
        EscapeCase { "alertPlainName", escapeForAlertText, u"intro 12", u"intro 12" },
        EscapeCase { "alertQuotes", escapeForAlertText, u"it's \"x\"", u"it\\'s &quot;x&quot;" },
        EscapeCase { "alertEntity", escapeForAlertText, u"a&#39;b&apos;", u"a&amp;#39;b&amp;apos;" },
        EscapeCase { "alertBrackets", escapeForAlertText, u"a>b<c&gt;", u"a&gt;b&lt;c&amp;gt;" },
        EscapeCase { "alertSoftHyphen", escapeForAlertText, u"co\u00ADop", u"co-op" },
        EscapeCase { "alertBackslash", escapeForAlertText, u"dir\\new\\", u"dir\\\\new\\\\" },
        EscapeCase { "scriptPlain", escapeForScriptString, u"demo.guide", u"demo.guide" },
        EscapeCase { "scriptQuoteAndBackslash", escapeForScriptString, u"a\";alert(1);//\\",
                     u"a\\\";alert(1);//\\\\" },
        EscapeCase { "scriptEndTag", escapeForScriptString, u"x</SCRIPT><script>", u"x<\\/SCRIPT><script>" },
        EscapeCase { "scriptOtherEndTag", escapeForScriptString, u"</a>", u"</a>" },
        EscapeCase { "addressPageName", percentEncodeAddressPart, u"0012.html", u"0012.html" },
        EscapeCase { "addressNumber", percentEncodeAddressPart, u"12", u"12" },
        EscapeCase { "addressScheme", percentEncodeAddressPart, u"javascript:x('1')",
                     u"javascript%3Ax%28%271%27%29" },
        EscapeCase { "addressWindows1252", percentEncodeAddressPart, u"b\u00B4s\u20AC", u"b%B4s%80" },
        EscapeCase { "addressQuote", percentEncodeAddressPart, u"a\"b", u"a%22b" }),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessarine::convert
