/*
 * Checks how help keys become manual pages: reading the mapping file, comparing its codes with
 * those used in sources, building page addresses, and attaching links to widgets and texts. A key
 * from a widget or a text is normalized and looked up in the mapping, and the page found is joined
 * with site, book, version and language. Mapping files and sources are written by the tests
 * themselves, and the assistant's mapping has to be in the application folder before a page is
 * resolved.
 */
#include "qtx/commands/action.h"
#include "qtx/tool/desktop/app_folders.h"
#include "qtx/windows/help/assistant.h"
#include "qtx/windows/help/help_mapper.h"
#include "qtx/windows/help/widget_help.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"

#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Loads the content into a map that already holds an entry, so each comparison also shows that
// loading clears what was there. The scratch folder lasts only for this call.
THelpMap ReadMap(const QByteArray& content)
{
    const TScratchFolder folder;
    THelpMap map{{"stale", "entry"}};
    LoadHelpMapper(TFileName(folder.Write("HelpMapper.xml", content)), map);
    return map;
}

TEST(HelpMapper, ReadsRecordsLineByLine)
{
    // The sample mixes a byte order mark, both kinds of line end, tabs, padding and a trailing
    // comment, none of which may reach the keys or pages.
    const THelpMap map = ReadMap("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n"
                                 "<Mapping>\n"
                                 "  <Record>\n"
                                 "\t<Sonarix>  master_section </Sonarix>\n"
                                 "    <Product>Any</Product>\n"
                                 "\t  <Doc>topics/master.html</Doc>   \n"
                                 "  </Record>\n"
                                 "<Sonarix>record</Sonarix><!-- a comment -->\n"
                                 "<Doc>old</Doc>\n"
                                 "<Sonarix>record</Sonarix>\n"
                                 "<Doc>record_page</Doc>\n"
                                 "<Sonarix>upper</Sonarix>\n"
                                 "<DOC>ignored</DOC>\n"
                                 "<Sonarix>next</Sonarix>\n"
                                 "<Doc>next_page\n"
                                 "<Sonarix>files.html</Sonarix>\n"
                                 "<Doc>files</Doc>\n"
                                 "</Mapping>\n");
    // "record" occurs twice and its later page wins. The page line of "next" has no closing tag
    // and still yields "next_page".
    const THelpMap expected{{"master_section", "topics/master.html"},
                            {"record", "record_page"},
                            {"next", "next_page"},
                            {"files.html", "files"}};
    EXPECT_EQ(map, expected) << "the upper-case page line leaves 'upper' to be replaced by 'next'";

    EXPECT_TRUE(ReadMap({}).isEmpty());
    THelpMap missing{{"a", "b"}};
    // A file that cannot be read empties the map too, rather than leaving the old entries.
    LoadHelpMapper(TFileName(QString("/nonexistent/HelpMapper.xml")), missing);
    EXPECT_TRUE(missing.isEmpty());
}

TEST(HelpMapper, TheCheckFindsMissingAndUnusedCodes)
{
    const TScratchFolder folder;
    // Each line shows another way for a code to appear. Codes are compared in lower case with
    // underscores and without the suffix, so "MasterSection" counts as master_section and
    // "files.html" as files.
    folder.Write("src/a/dialog.cpp", "SetWhatsThisLinkToManual(m_box, tr(\"Box\"), \"MasterSection\");\n"
                                     "AddHelpLinkToWhatsThis(action, \"batch_plugins\");\n"
                                     "text += DocAboutTopic(\"files.html\");\n"
                                     "assistant->ShowPage(QString(\"_WhatsThis_\"));\n"
                                     "QString link = \"<a href=\\\"montage_cd_list.html\\\">\";\n");
    folder.Write("src/b/other.cpp", "const char* ks_topic_zoom = \"MontageZoom\";\n");
    folder.Write("src/b/skipped.h", "AddHelpLinkToWhatsThis(action, \"in_a_header\");\n");
    // A form with a Help button needs a page named after its class, here template_list_dialog. The
    // plain form has no such button and asks for none.
    folder.Write("forms/ui_TemplateListDialog.h",
                 "class Ui_TemplateListDialog {\n m_buttonBox->setStandardButtons(QDialogButtonBox::Help);\n};\n");
    folder.Write("forms/ui_Plain.h", "class Ui_Plain {};\n");

    THelpMap map;
    // "record" and the three window codes and "save_dialog_wave" occur in none of the files
    // written above, yet the check counts them as used, so "unused_page" is the only one left
    // over.
    for (const char* code :
         {"master_section", "batch_plugins", "files", "montage_cd_list", "montage_zoom", "record", "bit_meter_window",
          "oscilloscope_window", "spectroscope_window", "save_dialog_wave", "unused_page"})
        map.insert(code, "page");
    // The first list names source folders, where the header is skipped; the second names form
    // folders, where headers are what is read.
    const THelpLinkDifferences differences =
        FindHelpLinkDifferences(map, {{folder.Path("src")}, {folder.Path("forms")}});
    EXPECT_TRUE(differences.missing.contains("template_list_dialog"));
    EXPECT_FALSE(differences.missing.contains("plain"));
    EXPECT_FALSE(differences.missing.contains("in_a_header"));
    EXPECT_FALSE(differences.missing.contains("_WhatsThis_"));
    for (const char* found : {"master_section", "batch_plugins", "files", "montage_cd_list", "montage_zoom", "record"})
        EXPECT_FALSE(differences.missing.contains(found)) << found;
    EXPECT_EQ(differences.unused, QStringList{"unused_page"}) << differences.unused.join(", ").toStdString();
}

TEST(Assistant, ResolvesKeysThroughTheMappingAndBuildsPageAddresses)
{
    QFile mapping(GetAppFolderFileLatin1("HelpMapper.xml").ToQString());
    ASSERT_TRUE(mapping.open(QIODevice::WriteOnly));
    mapping.write("<Sonarix>montage_zoom</Sonarix>\n<Doc>montage/zoom</Doc>\n"
                  "<Sonarix>master_section</Sonarix>\n<Doc>master.html</Doc>\n"
                  "<Sonarix>limiter</Sonarix>\n<Doc>_shared/limiter</Doc>\n"
                  "<Sonarix>topics/Montage/Zoom</Sonarix>\n<Doc>zoom_topic</Doc>\n");
    // Closing flushes the file, so the assistant finds the whole mapping.
    mapping.close();

    TAssistant assistant("https://manual.example/", "sonarix_zenit", "start/", "plug_in_reference", "v11");
    // "MontageZoom" becomes montage_zoom, which maps to "montage/zoom", and the missing suffix is
    // added. The next key loses its leading slash, suffix and stray quote and ends at the same
    // page.
    EXPECT_EQ(assistant.ResolvePageName("MontageZoom"), "montage/zoom.html");
    EXPECT_EQ(assistant.ResolvePageName("/montage_zoom.html\""), "montage/zoom.html");
    // A key with a path matches as it is written, capitals included.
    EXPECT_EQ(assistant.ResolvePageName("topics/Montage/Zoom.html"), "zoom_topic.html");
    EXPECT_EQ(assistant.ResolvePageName("Unmapped"), "");

    // What's This links find their page: a null key links to the object name.
    QPushButton button;
    button.setObjectName("master_section");
    SetWhatsThisLinkToManual(&button, "Master", nullptr);
    EXPECT_EQ(button.whatsThis(), "<a href=\"master_section.html\">Master</a>");
    // The mapped page already ends in ".html", so no second suffix is added.
    EXPECT_EQ(assistant.ResolvePageName("master_section.html"), "master.html");

    const QLocale english(QLocale::English);
    const QLocale french(QLocale::French);
    EXPECT_EQ(assistant.PageUrl("master.html", QLocale(QLocale::German)),
              "https://manual.example/sonarix_zenit/v11/de/master.html");
    // A page under "_shared/" belongs to the plug-in reference, so that book takes the place of
    // the main one in the address.
    EXPECT_EQ(assistant.PageUrl(assistant.ResolvePageName("limiter"), english),
              "https://manual.example/plug_in_reference/v11/en/_shared/limiter.html");
    // Without a page the address is the start page. English has no language folder there, though
    // page addresses do carry "en"; French gets "fr/".
    EXPECT_EQ(assistant.PageUrl({}, english), "https://manual.example/start/");
    EXPECT_EQ(assistant.PageUrl({}, french), "https://manual.example/fr/start/");

    TAssistant siteless(nullptr, "sonarix_zenit", "start/", "plug_in_reference", "v11");
    EXPECT_EQ(siteless.PageUrl("master.html", english), "");
    TModalAnswers user;
    // The message is modal, so its answer has to be arranged before ShowPage is called.
    user.Click(QMessageBox::Ok);
    siteless.ShowPage("master_section");
    ASSERT_EQ(user.Texts().size(), 1) << "without a site the user is told, and nothing opens";
    EXPECT_TRUE(user.Texts()[0].contains("online manual"));
    // The application folder is shared, so the mapping is removed to keep it from other tests.
    QFile::remove(mapping.fileName());
}

TEST(Assistant, MultiContextKeysAndTellMeMoreLinks)
{
    // Alternatives are tried from left to right, and one without a kind fits every kind. In the
    // fourth row the general key stands first, so it wins over the Wave key behind it. Text
    // without braces gives an empty key.
    const struct {
        const char* text;
        QByteArray kind;
        const char* key;
    } cases[] = {
        {"{Wave::wave_zoom}{montage_zoom}", "Wave", "wave_zoom"},
        {"{Wave::wave_zoom}{montage_zoom}", "Montage", "montage_zoom"},
        {"{Wave::wave_zoom}{montage_zoom}", "", "montage_zoom"},
        {"{montage_zoom}{Wave::wave_zoom}", "Wave", "montage_zoom"},
        {"An ordinary sentence", "Wave", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(ParseMultiUrlKey(row.text, row.kind), row.key) << row.text << " " << row.kind.constData();

    const QString once = AddTellMeMoreLink("Play", "Starts playback.", 2);
    EXPECT_TRUE(once.endsWith("<br><br><a href=\"_WhatsThis_\">Tell me more</a>")) << once.toStdString();
    // A text that already has the link comes back unchanged, so adding it repeatedly is harmless.
    EXPECT_EQ(AddTellMeMoreLink(once, "Starts playback.", 2), once);
    EXPECT_EQ(AddTellMeMoreLink("Play", "", 2), "Play");
    // A description that is empty or only repeats the title gives nothing more to tell, so no link
    // is added.
    EXPECT_EQ(AddTellMeMoreLink("Play", "Play", 2), "Play");
    // A description in braces is a key, so the link leads straight to that page instead of to the
    // "_WhatsThis_" target.
    EXPECT_EQ(AddTellMeMoreLink("Zoom", "{montage_zoom}", 2), "Zoom<a href=\"montage_zoom\">Tell me more</a>");
}

TEST(WidgetHelp, TheHelpOfAWidgetIsFoundThroughItsAncestors)
{
    QMainWindow window;
    window.setProperty("_cm_HelpUrl", QByteArray("main_window"));
    window.setProperty("_cm_HelpTitle", QString("Main"));
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* child = new QPushButton(central);
    auto* dock = new QDockWidget(&window);
    auto* docked = new QPushButton(dock);
    auto* silenced = new QWidget(central);
    // An empty byte array still counts as a set property, unlike one that was never set, so the
    // search stops here and does not go on to the window.
    silenced->setProperty("_cm_HelpUrl", QByteArray());
    auto* silencedChild = new QPushButton(silenced);

    EXPECT_EQ(FindHelpLink(child).key, "main_window");
    EXPECT_EQ(FindHelpLink(child).title, "Main");
    // The dock is a child of the window, so without that stop the button would get "main_window".
    EXPECT_EQ(FindHelpLink(docked).key, "") << "a dock widget ends the search";
    EXPECT_EQ(FindHelpLink(silencedChild).key, "") << "an empty key decides as well";
    EXPECT_EQ(FindHelpLink(nullptr).key, "");

    QDialog dialog(&window);
    dialog.setProperty("_cm_HelpUrl", QByteArray("dialog_page"));
    auto* inDialog = new QPushButton(&dialog);
    // The dialog is also a child of the window, but its own key is nearer to the button and wins.
    EXPECT_EQ(FindHelpLink(inDialog).key, "dialog_page");

    QString text = "Adds plug-ins.";
    AddHelpLinkToWhatsThis(text, "batch_plugins");
    EXPECT_TRUE(text.contains("<a href=\"batch_plugins\">Documentation about this topic</a>")) << text.toStdString();
    // The text is changed in place, so a copy is needed to show that the second call adds nothing.
    const QString again = text;
    AddHelpLinkToWhatsThis(text, "batch_plugins");
    EXPECT_EQ(text, again);
    EXPECT_EQ(DocAboutTopic(nullptr), "");
    EXPECT_TRUE(DocAboutTopic("Transport").endsWith("<a href=\"Transport\">Documentation about this topic</a>"));

    QPushButton menuOwner;
    TAction* help = AddHelpAction(&menuOwner, "Transport", "Help About the Transport Bar", false);
    EXPECT_EQ(help->data().toString(), "Transport");
    EXPECT_EQ(help->text(), "Help About the Transport Bar");
    AddHelpAction(&menuOwner, "Transport", {}, true);
    // The first call added one action; the second, with its last argument true, added a separator
    // and an action, which makes three. Its empty text falls back to "Help".
    ASSERT_EQ(menuOwner.actions().size(), 3);
    EXPECT_TRUE(menuOwner.actions()[1]->isSeparator());
    EXPECT_EQ(menuOwner.actions()[2]->text(), "Help");
}

} // namespace
