/*
 * Passes the conversion's requests on to Qt and returns the answers. Texts become QString on the
 * way in, and a chosen path becomes convert::Text on the way out. Questions go to the Desktop with
 * the main window as their owner, progress calls to one ProgressWindow, and the conversion's
 * milestones straight to the main window.
 */
#include "shell/shelluserinterface.h"

#include "shell/desktop.h"
#include "shell/mainwindow.h"
#include "shell/progresswindow.h"
#include "shell/qtext.h"

namespace tessarine::shell {

// One progress window serves every conversion, since progressClose() only hides it.
ShellUserInterface::ShellUserInterface(MainWindow& window, Desktop& desktop)
    : m_window(window)
    , m_desktop(desktop)
    , m_progress(new ProgressWindow(&window))
{
}

void ShellUserInterface::showMessage(convert::TextView title, convert::TextView text)
{
    m_desktop.showMessage(&m_window, toQString(title), toQString(text));
}

bool ShellUserInterface::askYesNo(convert::TextView title, convert::TextView text)
{
    return m_desktop.askYesNo(&m_window, toQString(title), toQString(text));
}

std::optional<convert::Text> ShellUserInterface::chooseGuideFile(convert::TextView title,
                                                                 convert::TextView startFolder,
                                                                 convert::TextView filterLabel,
                                                                 convert::TextView filterPatterns)
{
    // "Label (*.a *.b)": the dialog's own form of one filter entry with several patterns.
    QString patterns = toQString(filterPatterns);
    // Qt parts the patterns of one entry with spaces and the entries with ";;". The label "Guides"
    // with "*.guide;*.txt" therefore ends up as "Guides (*.guide *.txt);;All files (*)".
    patterns.replace(u';', u' ');
    // "All files" after it: a guide may have any name, or none that says what it is.
    const QString filter
        = toQString(filterLabel) + QStringLiteral(" (") + patterns + u')' + QStringLiteral(";;All files (*)");
    const QString chosen
        = m_desktop.chooseOpenFile(&m_window, toQString(title), toQString(startFolder), filter);
    // An empty path means nothing was chosen; the conversion gets nullopt, not an empty text.
    if (chosen.isEmpty())
        return std::nullopt;
    return toText(chosen);
}

void ShellUserInterface::progressOpen()
{
    m_progress->open();
}

void ShellUserInterface::progressStart(convert::TextView label, std::int32_t maximum)
{
    m_progress->start(toQString(label), maximum);
}

void ShellUserInterface::progressSetValue(std::int32_t value)
{
    m_progress->setValue(value);
}

void ShellUserInterface::progressClose()
{
    m_progress->hide();
}

void ShellUserInterface::conversionAccepted()
{
    m_window.conversionAccepted();
}

void ShellUserInterface::firstPassFinished(const convert::FirstPassReport& report)
{
    m_window.firstPassFinished(report);
}

void ShellUserInterface::conversionFinished()
{
    m_window.conversionFinished();
}

} // namespace tessarine::shell
