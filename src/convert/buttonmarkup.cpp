/*
 * Builds the HTML of guide buttons as strings. A button is put together from two prepared parts: a
 * label escaped by buttonLabelHtml, and either a page reference or a script from one of the alert
 * functions. Those escape the guide text they insert and pass the finished message to alertScript,
 * so the button functions insert both parts as they are.
 */
#include "convert/buttonmarkup.h"

#include "convert/markupescape.h"
#include "convert/pageformat.h"
#include "convert/webaddress.h"

namespace tessarine::convert {

namespace {

// The doubled backslashes leave \n in the page, which the script turns into a line break when the
// alert is shown.
constexpr TextView kNeverRuns = u"\\n\\nTessarine never runs commands or programs from a guide."sv;

// The message lands between single quotes unchanged, so guide text in it must already have gone
// through escapeForAlertText.
Text alertScript(TextView message)
{
    return u"javascript:alert('" + Text(message) + u"');";
}

} // namespace

Text buttonLabelHtml(TextView label)
{
    // Guide text as everywhere, but a label sits in a value attribute: its quotes are escaped and its
    // blanks are kept as the guide spaced them.
    Text html;
    html.reserve(label.size() + 8);
    // Start of the run not yet copied. The label Go "A" is cut into Go, an empty run, A and a last
    // empty run, which gives Go&nbsp;&quot;A&quot;.
    std::size_t done = 0;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] != u' ' && label[i] != u'"')
            continue;
        appendEscapedText(label.substr(done, i - done), html);
        html += label[i] == u' ' ? u"&nbsp;"sv : u"&quot;"sv;
        done = i + 1;
    }
    appendEscapedText(label.substr(done), html);
    return html;
}

// labelHtml must come escaped: indexEntryKey reads the label from value=" up to the next quote, so
// a bare quote would cut it short.
Text pageButton(TextView pageReference, TextView labelHtml)
{
    return Text(page::ButtonMarker)
        + u"<input class=\"button2\" type=\"button\" onclick=\"window.location.href='" + Text(pageReference)
        + u"'\" value=\"" + Text(labelHtml) + u"\">";
}

Text alertButton(TextView alertScript, TextView labelHtml)
{
    return Text(page::ButtonMarker) + u"<input class=\"button2\" type=\"button\" onclick=\""
        + Text(alertScript) + u"\" value=\"" + Text(labelHtml) + u"\">";
}

Text emptyTargetAlert()
{
    return alertScript(u"This button is without any node reference!\\nThe author of the .guide most likely "
                       u"forgot to write/configure it."sv);
}

Text nodeNotFoundAlert(TextView name)
{
    return alertScript(u"The node [" + escapeForAlertText(name)
                       + u"]- is not supported\\nSeems to be external file linking.");
}

Text externalFileAlert(TextView label, TextView path)
{
    return alertScript(u"The button [" + escapeForAlertText(label) + u"] links to an external file:\\n"
                       + escapeForAlertText(path) + u"\\n\\nThis viewer does not support that!");
}

// Command names are compared exactly, in lower case, so System would get the text for unknown
// commands. The argument appears only in the texts for system, rx and rxs.
Text inertCommandAlert(TextView commandName, TextView argumentText)
{
    const Text argument = escapeForAlertText(argumentText);
    Text message;
    if (commandName == u"system"sv)
        message = u"This button asks to run the program:\\n" + argument;
    else if (commandName == u"rx"sv)
        message = u"This button asks to run the ARexx script:\\n" + argument;
    else if (commandName == u"rxs"sv)
        message = u"This button asks to run the ARexx command:\\n" + argument;
    else if (commandName == u"beep"sv)
        message = u"This button asks the computer to beep.";
    else if (commandName == u"quit"sv || commandName == u"close"sv)
        message = u"This button asks to close the guide.";
    else if (commandName.empty())
        message = u"This button has no command.";
    else
        message = u"This button asks for the command \\'" + escapeForAlertText(commandName)
            + u"\\', which Tessarine does not know.";
    return alertScript(message + Text(kNeverRuns));
}

} // namespace tessarine::convert
