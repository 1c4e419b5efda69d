#pragma once

#include "base/text.h"

// The HTML of a guide's buttons. Every button is one element with the button marker before it:
//   <!-- ¤b¤ --><input class="button2" type="button" onclick="ACTION" value="LABEL">
// where ACTION loads the target page (window.location.href='0005.html', with "#" and a line number
// for a link to a line) or shows an alert. The resolution pass, the index page, the search and the
// export find buttons by the marker and read their target and label from this form.
namespace tessarine::convert {

// A label for value="...": blanks as "&nbsp;", quotes and angle brackets as entities, "&" as "&amp;"
// where it would start a character reference, a soft hyphen as "-". Apostrophes stay as they are.
Text buttonLabelHtml(TextView label);

// A button that loads `pageReference` (a page file name, with "#" and a line number or not).
Text pageButton(TextView pageReference, TextView labelHtml);
// A button whose click shows an alert with `alertScript` (as made by the functions below).
Text alertButton(TextView alertScript, TextView labelHtml);

// The alerts, as "javascript:alert('...');" with guide text escaped for the script string and the
// attribute around it.
Text emptyTargetAlert();
Text nodeNotFoundAlert(TextView name);
Text externalFileAlert(TextView label, TextView path);
// A button whose command Tessarine never carries out: running a program or an ARexx script,
// beeping, closing the guide, or a command it does not know.
Text inertCommandAlert(TextView commandName, TextView argumentText);

} // namespace tessarine::convert
