#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace tessarine::shell {

// A guide the welcome page lists.
struct WelcomeGuide {
    QString path;
    // The page file the guide was left at; empty when none is remembered.
    QString lastPage;
    bool exists = true;
};

// What a link of the welcome page asks for. The page's links carry no paths: a recent guide is named
// by its place in the list the page was made from.
struct WelcomeCommand {
    enum class Kind { OpenFile, Manual, RecentGuide };
    Kind kind = Kind::OpenFile;
    // 0 for the newest guide.
    int recentIndex = -1;
};

// The scheme of the welcome page's own links; the view never loads them.
inline constexpr char16_t ProgramLinkScheme[] = u"tessarine";

// "Tessarine_welcome.html": written into the work folder.
QString welcomePageFileName();

// The page shown while no guide is open: the newest guide to continue with, the recent guides, and
// the ways to open one. Every text from a path is escaped.
QString welcomePageHtml(const QList<WelcomeGuide>& recentGuides);

// The command of a welcome page link, or nothing for any other address.
std::optional<WelcomeCommand> welcomeCommand(const QUrl& url);

// "page 3" for "0003.html", "the index" for the index page.
QString pageDescription(const QString& pageFileName);

} // namespace tessarine::shell
