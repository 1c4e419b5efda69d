#pragma once

#include "base/text.h"

// Guide text that the conversion places inside an attribute or a script string of a page. The pages
// run scripts by design (buttons, alerts, the title), so these functions make sure such text can
// never end its string or attribute early. Each leaves the text of an ordinary guide unchanged,
// except where noted.
namespace tessarine::convert {

// For a node name, path or label inside an alert: alert('...') in a double-quoted onclick attribute.
// "'" and "\\" get a backslash for the script string; '"', "&", "<" and ">" become entities for the
// attribute (an entity such as "&#39;" written in a guide would otherwise turn into a quote before
// the script runs); a soft hyphen becomes "-". The alert then shows the text as the guide wrote it.
Text escapeForAlertText(TextView text);

// For text inside "..." in a <script> element: '\' and '"' get a backslash, and "</script" (in any
// case) becomes "<\/script", which cannot end the element.
Text escapeForScriptString(TextView text);

// For a page reference or a line number inside window.location.href='...' in an onclick attribute:
// every character except ASCII letters, digits and "-._~" is percent-encoded (its Windows-1252
// byte). Page file names and line numbers pass unchanged.
Text percentEncodeAddressPart(TextView text);

} // namespace tessarine::convert
