// Links into other files, without a window: AmigaDOS paths found on this machine, the alerts the
// pages raise for such links, the link commands of a guide's text, what may go to the desktop, and
// what a click on such a link leads to.
#include "shell/amigapath.h"
#include "shell/externallink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessarine::shell;

Q_DECLARE_METATYPE(tessarine::shell::LinkDecision::Kind)

namespace {

// A tree of guides and other files, as guides ship them:
//   Amiga/Main.guide, Amiga/Help/Tool.guide,
//   Amiga/Docs/Main.guide (the guide that holds the links), Amiga/Docs/Sub/Other.guide,
//   Amiga/Docs/My Dir/Sub Guide.guide, Amiga/Docs/Tool (a program) beside Amiga/Docs/Tool.guide,
//   Amiga/Docs/Pics/Photo.IFF, Mapped/HelpFiles/Tool.guide, Mapped/Locale Help/Fancy.guide.
class Tree {
public:
    Tree()
    {
        for (const char* guide : { "Amiga/Main.guide", "Amiga/Help/Tool.guide", "Amiga/Docs/Sub/Other.guide",
                                   "Amiga/Docs/My Dir/Sub Guide.guide", "Amiga/Docs/Tool.guide",
                                   "Mapped/HelpFiles/Tool.guide", "Mapped/Locale Help/Fancy.guide" })
            write(QString::fromLatin1(guide), "@database x\n@node main\n@endnode\n");
        write(QStringLiteral("Amiga/Docs/Tool"), QByteArray("\x00\x00\x03\xF3 an Amiga program", 21));
        QFile(path(QStringLiteral("Amiga/Docs/Tool"))).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        write(QStringLiteral("Amiga/Docs/Pics/Photo.IFF"), "FORM\x00\x00\x00\x04ILBM");
        QDir().mkpath(path(QStringLiteral("Empty")));
    }

    [[nodiscard]] QString path(const QString& relative) const { return m_root.filePath(relative); }
    [[nodiscard]] QString relative(const QString& absolute) const
    {
        return absolute.isEmpty() ? QString() : QDir(m_root.path()).relativeFilePath(absolute);
    }
    void write(const QString& relative, const QByteArray& bytes) const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    // "Name=folder;folder|Name=folder" with folders relative to the tree.
    [[nodiscard]] QList<AssignFolders> assigns(const QString& table) const
    {
        QList<AssignFolders> rows;
        for (const QString& row : table.split(u'|', Qt::SkipEmptyParts)) {
            AssignFolders assign;
            assign.name = row.section(u'=', 0, 0);
            for (const QString& folder : row.section(u'=', 1).split(u';'))
                assign.folders.append(path(folder));
            rows.append(assign);
        }
        return rows;
    }

private:
    QTemporaryDir m_root;
};

// The guide whose buttons are pressed: Amiga/Docs/Main.guide. Page 1 is its node main.
const QByteArray MainGuide
    = "@database Main\n"
      "@node main \"Main\"\n"
      "@{\"Other\" link \"Sub/Other.guide/Part2\" 5} and @{\"Up\" link \"/Main.guide/main\"}\n"
      "@{\"Tool\" link help:Tool.guide/main 12}\n"
      "@{\"Two\" link \"Sub/Other.guide/main\"} @{\"Three\" link \"My Dir/Sub Guide.guide/Deep\" 7}\n"
      "@{\"Missing\" link \"Help:Nowhere.guide/main\"}\n"
      "@{\"Picture\" link \"Pics/Photo.IFF/main\"}\n"
      "@{\"Program\" link \"Tool.exe/main\"}\n"
      "@{\"Run\" system \"Tool\"}\n"
      "@endnode\n"
      "@node second\n"
      "@{\"Other\" link \"Sub/Other.guide/main\" 9}\n"
      "@endnode\n";

QString nodeAlert(const QString& target)
{
    return QStringLiteral("The node [%1]- is not supported\nSeems to be external file linking.").arg(target);
}

} // namespace

class LinksTest : public QObject {
    Q_OBJECT

private slots:
    void resolver_findsWhatAmigaDosWould_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("assigns");
        QTest::addColumn<QString>("expected");
        const QString other = QStringLiteral("Amiga/Docs/Sub/Other.guide");
        QTest::newRow("relative to the guide") << "Sub/Other.guide"
                                               << "" << other;
        QTest::newRow("names in any letter case") << "SUB/other.GUIDE"
                                                  << "" << other;
        QTest::newRow("without .guide") << "sub/other"
                                        << "" << other;
        QTest::newRow("blanks the page left out") << "mydir/subguide.guide"
                                                  << ""
                                                  << "Amiga/Docs/My Dir/Sub Guide.guide";
        QTest::newRow("backslashes between folders") << "Sub\\Other.guide"
                                                     << "" << other;
        QTest::newRow("leading slash is the parent") << "/Main.guide"
                                                     << ""
                                                     << "Amiga/Main.guide";
        QTest::newRow("two slashes go up twice") << "//Mapped/HelpFiles/Tool.guide"
                                                 << ""
                                                 << "Mapped/HelpFiles/Tool.guide";
        QTest::newRow("an empty part steps up") << "Sub//Tool.guide"
                                                << ""
                                                << "Amiga/Docs/Tool.guide";
        QTest::newRow("a guide before a program of that name") << "Tool"
                                                               << ""
                                                               << "Amiga/Docs/Tool.guide";
        QTest::newRow("a file that is no guide") << "pics/photo.iff"
                                                 << ""
                                                 << "Amiga/Docs/Pics/Photo.IFF";
        QTest::newRow("assign from the table") << "Help:Tool.guide"
                                               << "Help:=Mapped/HelpFiles"
                                               << "Mapped/HelpFiles/Tool.guide";
        QTest::newRow("assign in other letter case") << "help:tool"
                                                     << "HELP=Mapped/HelpFiles"
                                                     << "Mapped/HelpFiles/Tool.guide";
        QTest::newRow("assign missing: its folder above the guide") << "Help:Tool.guide"
                                                                    << ""
                                                                    << "Amiga/Help/Tool.guide";
        QTest::newRow("volume missing: the guide's tree as its root") << "SYS:Docs/Sub/Other.guide"
                                                                      << "" << other;
        QTest::newRow("longest assign name first") << "Locale:Help/Fancy.guide"
                                                   << "Locale:=Empty|Locale:Help/=Mapped/Locale Help"
                                                   << "Mapped/Locale Help/Fancy.guide";
        QTest::newRow("several folders of one assign") << "Work:Other.guide"
                                                       << "Work:=Empty;Amiga/Docs/Sub" << other;
        QTest::newRow("missing file") << "Nowhere.guide"
                                      << ""
                                      << "";
        QTest::newRow("above the root") << "//////////////////////x.guide"
                                        << ""
                                        << "";
        QTest::newRow("a volume alone") << "Help:"
                                        << ""
                                        << "";
    }
    void resolver_findsWhatAmigaDosWould()
    {
        QFETCH(QString, path);
        QFETCH(QString, assigns);
        QFETCH(QString, expected);
        Tree tree;
        const AmigaPathResult result
            = resolveAmigaPath(path, tree.path(QStringLiteral("Amiga/Docs")), tree.assigns(assigns));
        QCOMPARE(tree.relative(result.file), expected);
    }

    void resolver_listsThePlacesItTried()
    {
        Tree tree;
        const AmigaPathResult result
            = resolveAmigaPath(QStringLiteral("Help:Nowhere.guide"), tree.path(QStringLiteral("Amiga/Docs")),
                               tree.assigns(QStringLiteral("Help:=Mapped/HelpFiles")));
        QVERIFY(result.file.isEmpty());
        QVERIFY(result.tried.size() >= 4);
        QCOMPARE(result.tried[0], tree.path(QStringLiteral("Mapped/HelpFiles/Nowhere.guide")));
        QCOMPARE(result.tried[1], tree.path(QStringLiteral("Amiga/Help/Nowhere.guide")));
        QCOMPARE(result.tried[2], tree.path(QStringLiteral("Amiga/Docs/Nowhere.guide")));
        QCOMPARE(result.tried[3], tree.path(QStringLiteral("Amiga/Nowhere.guide")));
        QCOMPARE(result.tried.last(), QStringLiteral("/Nowhere.guide"));
        QStringList distinct = result.tried;
        QCOMPARE(distinct.removeDuplicates(), 0);
    }

    void targets_splitIntoFileAndNode_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("node");
        QTest::newRow("file and node") << "Sub/Other.guide/Part2"
                                       << "Sub/Other.guide"
                                       << "Part2";
        QTest::newRow("assign, file and node") << "Help:Tool.guide/Options"
                                               << "Help:Tool.guide"
                                               << "Options";
        QTest::newRow("assign and file") << "Help:Tool.guide"
                                         << "Help:Tool.guide"
                                         << "";
        QTest::newRow("parent and node") << "/Main.guide/main"
                                         << "/Main.guide"
                                         << "main";
        QTest::newRow("file alone") << "readme.txt"
                                    << "readme.txt"
                                    << "";
        QTest::newRow("parent file alone") << "/readme.txt"
                                           << "/readme.txt"
                                           << "";
    }
    void targets_splitIntoFileAndNode()
    {
        QFETCH(QString, target);
        QFETCH(QString, file);
        QFETCH(QString, node);
        const LinkTarget split = splitLinkTarget(target);
        QCOMPARE(split.file, file);
        QCOMPARE(split.node, node);
    }

    void alerts_recogniseTheExternalFileForms_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("recognised");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("line");
        QTest::newRow("node not found")
            << nodeAlert(QStringLiteral("sub/other.guide/part2")) << true << "sub/other.guide/part2" << 0;
        QTest::newRow("unquoted target with its line")
            << nodeAlert(QStringLiteral("help:tool.guide/options 12")) << true << "help:tool.guide/options"
            << 12;
        QTest::newRow("path with a backslash")
            << "The button [Back] links to an external file:\nwork:docs\\foo.guide/main\n\n"
               "This viewer does not support that!"
            << true << "work:docs\\foo.guide/main" << 0;
        QTest::newRow("whole-line form")
            << "This node links to an external file:\nHelp:Tool.guide/main\n\nThis viewer does not support "
               "that!"
            << true << "Help:Tool.guide/main" << 0;
        QTest::newRow("button without target")
            << "This button is without any node reference!\nThe author of the .guide most likely forgot to "
               "write/configure it."
            << false << "" << 0;
        QTest::newRow("empty name") << nodeAlert(QString()) << false << "" << 0;
        QTest::newRow("some other alert") << "Hello" << false << "" << 0;
    }
    void alerts_recogniseTheExternalFileForms()
    {
        QFETCH(QString, message);
        QFETCH(bool, recognised);
        QFETCH(QString, target);
        QFETCH(int, line);
        const std::optional<ExternalLinkAlert> alert = parseExternalLinkAlert(message);
        QCOMPARE(alert.has_value(), recognised);
        if (alert) {
            QCOMPARE(alert->target, target);
            QCOMPARE(alert->line, line);
        }
    }

    void guideText_linkCommandsOfALine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("quoted target and line") << "A @{\"Other\" link \"Sub/Other.guide/Part2\" 5} b"
                                                << QStringList { "Other|link|Sub/Other.guide/Part2|5" };
        QTest::newRow("blanks, tabs and letter case")
            << "@{ \"Opt\"\tALINK  Help:Tool.guide/Options 12 }"
            << QStringList { "Opt|alink|Help:Tool.guide/Options|12" };
        QTest::newRow("two on a line, attributes between")
            << "@{\"A\" link a.guide/main}@{b} x @{ub}@{\"B B\" link \"b c.guide/n\"}"
            << QStringList { "A|link|a.guide/main|0", "B B|link|b c.guide/n|0" };
        QTest::newRow("a command that is no link")
            << "@{\"Run\" system \"Tool arg\"}" << QStringList { "Run|system|Tool arg|0" };
        QTest::newRow("unfinished") << "@{\"x\" link" << QStringList { "x|link||0" };
        QTest::newRow("no label") << "@{b}bold" << QStringList {};
    }
    void guideText_linkCommandsOfALine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, commands);
        QStringList found;
        for (const WrittenLink& link : linkCommandsOfLine(line))
            found.append(
                QStringLiteral("%1|%2|%3|%4").arg(link.label, link.command, link.target).arg(link.line));
        QCOMPARE(found, commands);
    }

    void documents_programsNeverGoToTheDesktop_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("mayOpen");
        QTest::newRow("picture") << "photo.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << false
                                 << true;
        QTest::newRow("text") << "readme.txt" << QByteArray("Read me.\n") << false << true;
        QTest::newRow("script named as text")
            << "readme.txt" << QByteArray("#!/bin/sh\nrm -rf ~\n") << false << false;
        QTest::newRow("desktop entry")
            << "tool.desktop" << QByteArray("[Desktop Entry]\nExec=xterm\n") << false << false;
        QTest::newRow("program named as picture") << "photo.png"
                                                  << QByteArray("\x7F"
                                                                "ELF\2\1\1\0",
                                                                8)
                                                  << false << false;
        QTest::newRow("windows program") << "setup.exe" << QByteArray("MZ\x90\0", 4) << false << false;
        QTest::newRow("executable text") << "notes.txt" << QByteArray("notes\n") << true << false;
    }
    void documents_programsNeverGoToTheDesktop()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, executable);
        QFETCH(bool, mayOpen);
        Tree tree;
        tree.write(name, bytes);
        if (executable)
            QFile(tree.path(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(checkDocument(tree.path(name)).mayOpen, mayOpen);
    }

    // A press on each button of Amiga/Docs/Main.guide, as the page's alert and the button's label
    // report it.
    void decision_followsTheLinkAsWritten_data()
    {
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("page");
        QTest::addColumn<LinkDecision::Kind>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("line");
        using Kind = LinkDecision::Kind;
        const QString other = QStringLiteral("Amiga/Docs/Sub/Other.guide");
        // The page has lost the quoted target's line number; the guide's text has it.
        QTest::newRow("quoted target with a line")
            << nodeAlert("sub/other.guide/part2") << "Other" << 1 << Kind::OpenGuide << other << "Part2" << 5;
        QTest::newRow("parent folder")
            << nodeAlert("/main.guide/main") << "Up" << 1 << Kind::OpenGuide << "Amiga/Main.guide"
            << "main" << 0;
        QTest::newRow("unquoted target with a line") << nodeAlert("help:tool.guide/main 12") << "Tool" << 1
                                                     << Kind::OpenGuide << "Mapped/HelpFiles/Tool.guide"
                                                     << "main" << 12;
        // Every button of a line raises the first one's alert; the label tells them apart.
        QTest::newRow("second button of a line") << nodeAlert("sub/other.guide/main") << "Three" << 1
                                                 << Kind::OpenGuide << "Amiga/Docs/My Dir/Sub Guide.guide"
                                                 << "Deep" << 7;
        QTest::newRow("label as the page shows it")
            << nodeAlert("sub/other.guide/main") << "Two" << 1 << Kind::OpenGuide << other << "main" << 0;
        QTest::newRow("same label in another node")
            << nodeAlert("sub/other.guide/main") << "Other" << 2 << Kind::OpenGuide << other << "main" << 9;
        QTest::newRow("index page: no node, found by target")
            << nodeAlert("sub/other.guide/part2") << "Other" << 0 << Kind::OpenGuide << other << "Part2" << 5;
        QTest::newRow("label unknown")
            << nodeAlert("/main.guide/main") << "" << 1 << Kind::OpenGuide << "Amiga/Main.guide"
            << "main" << 0;
        QTest::newRow("picture") << nodeAlert("pics/photo.iff/main") << "Picture" << 1 << Kind::OpenDocument
                                 << "Amiga/Docs/Pics/Photo.IFF"
                                 << "main" << 0;
        QTest::newRow("missing") << nodeAlert("help:nowhere.guide/main") << "Missing" << 1 << Kind::Refuse
                                 << ""
                                 << "" << 0;
        QTest::newRow("program") << nodeAlert("tool.exe/main") << "Program" << 1 << Kind::Refuse << ""
                                 << "" << 0;
        QTest::newRow("command") << nodeAlert("tool") << "Run" << 1 << Kind::Refuse << ""
                                 << "" << 0;
    }
    void decision_followsTheLinkAsWritten()
    {
        QFETCH(QString, alert);
        QFETCH(QString, label);
        QFETCH(int, page);
        QFETCH(LinkDecision::Kind, kind);
        QFETCH(QString, file);
        QFETCH(QString, node);
        QFETCH(int, line);
        Tree tree;
        tree.write(QStringLiteral("Amiga/Docs/Main.guide"), MainGuide);
        tree.write(QStringLiteral("Amiga/Docs/Tool.exe"), QByteArray("MZ\x90\0", 4));
        LinkContext context;
        context.guidePath = tree.path(QStringLiteral("Amiga/Docs/Main.guide"));
        context.pageNumber = page;
        context.assigns = tree.assigns(QStringLiteral("Help=Mapped/HelpFiles"));
        const std::optional<LinkDecision> decision = decideExternalLink(alert, label, context);
        QVERIFY(decision.has_value());
        QCOMPARE(decision->kind, kind);
        QCOMPARE(tree.relative(decision->file), file);
        if (kind != LinkDecision::Kind::Refuse) {
            QCOMPARE(decision->node, node);
            QCOMPARE(decision->line, line);
        }
    }

    void decision_messagesNameTheLinkAndTheCause()
    {
        Tree tree;
        tree.write(QStringLiteral("Amiga/Docs/Main.guide"), MainGuide);
        tree.write(QStringLiteral("Amiga/Docs/Tool.exe"), QByteArray("MZ\x90\0", 4));
        LinkContext context;
        context.guidePath = tree.path(QStringLiteral("Amiga/Docs/Main.guide"));
        context.pageNumber = 1;

        const auto missing
            = decideExternalLink(nodeAlert("help:nowhere.guide/main"), QStringLiteral("Missing"), context);
        QCOMPARE(missing->title, QStringLiteral("Link not followed"));
        // The path as the guide wrote it, not as the page keeps it, and where it was looked for.
        QVERIFY(missing->text.contains(QStringLiteral("\"Help:Nowhere.guide/main\"")));
        QVERIFY(missing->text.contains(tree.path(QStringLiteral("Amiga/Docs/Nowhere.guide"))));
        QVERIFY(missing->text.contains(QStringLiteral("\"Help:\"")));

        const auto program
            = decideExternalLink(nodeAlert("tool.exe/main"), QStringLiteral("Program"), context);
        QVERIFY(program->text.contains(tree.path(QStringLiteral("Amiga/Docs/Tool.exe"))));
        QVERIFY(program->text.contains(QStringLiteral("does not hand such files to other programs")));

        const auto command = decideExternalLink(nodeAlert("tool"), QStringLiteral("Run"), context);
        QVERIFY(command->text.contains(QStringLiteral("\"system Tool\"")));
        QVERIFY(command->text.contains(QStringLiteral("never runs")));

        QVERIFY(!decideExternalLink(QStringLiteral("Hello"), QString(), context).has_value());
    }
};

QTEST_GUILESS_MAIN(LinksTest)

#include "links_test.moc"
