// Help > SQL on the Web as a person meets it on query windows of SQLite and PostgreSQL: the menu
// opened and walked with the keys, a link's address as its prompt and opened through the
// desktop's opener (a recording stand-in on PATH), the link file imported from the program's
// folder, and the Organize dialog driven by its keys and clicks. Keys go to whichever window has
// the display's focus: these tests run alone.
#include "HelpKeyboard.h"

#include "app/LinkPropertiesDlg.h"
#include "app/OrganizeLinksDlg.h"
#include "app/SqlLinkCommands.h"
#include "app/TorvaneApp.h"
#include "common/CommandIds.h"
#include "common/SqlLinkList.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "query/ChildFrame.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestTiming.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace help_test;
using namespace std::chrono_literals;
using window_test::Main;

namespace {

// Runs every test once for each driver named in the instantiation at the end. The stored list, the
// key beside it and SQLURL.txt in the program folder are the only state the tests share, so SetUp
// and TearDown reset all three.
class SqlOnTheWebKeyboard : public HelpKeyboard {
protected:
    void SetUp() override
    {
        HelpKeyboard::SetUp();
        // Drops the stored list, so the menu's first read falls back to the defaults that the
        // first test expects.
        CSettingsStore::Get().DeleteKey("General", "SQLURLs");
        // The import happens once only (see the import test). Without this, a test that writes
        // SQLURL.txt would depend on whether an earlier test had already imported one.
        CSettingsStore::Get().DeleteKey("General", "SQLURLs Imported");
        // remove_all rather than remove, because the import test puts a folder under the file's
        // name.
        std::filesystem::remove_all(ImportFile());
    }
    void TearDown() override
    {
        HelpKeyboard::TearDown();
        // Runs after the base TearDown, so a test that failed before the import consumed its file
        // does not hand that file to the next test.
        std::filesystem::remove_all(ImportFile());
    }

    // Returned as UTF-8 so the same string serves std::filesystem, WriteFile and the error texts
    // compared later.
    static std::string ImportFile() { return (TheApp().GetProgramFolder() + "/SQLURL.txt").utf8_string(); }

    // The list as the settings hold it, however long (an earlier version kept any length).
    static void Store(const std::vector<CSqlLink>& links)
    {
        // Join writes one "name|url\n" line per link, the form the import test reads back through
        // Stored().
        const std::string text = CSqlLinkList::Join(links).utf8_string();
        // An ASSERT in a void helper ends only the helper; the calling test carries on after a
        // failed write.
        ASSERT_TRUE(CSettingsStore::Get().WriteProfileBinary("General", "SQLURLs",
                                                             std::vector<uint8_t>(text.begin(), text.end())));
    }
    static std::string Stored()
    {
        std::vector<uint8_t> bytes;
        // bytes starts empty and the call's result is not checked, so the test compares a read
        // that fills nothing as an empty string.
        CSettingsStore::Get().GetProfileBinary("General", "SQLURLs", bytes);
        return std::string(bytes.begin(), bytes.end());
    }

    // The labels of the submenu as it shows.
    std::vector<wxString> SubmenuLabels() const
    {
        std::vector<wxString> labels;
        // Separators come back as "---" so the expected lists can name their place among the fixed
        // items.
        wxMenuItem* web = m_frame->GetMenuBar()->FindItem(ID_MENU_SQL_ON_WEB);
        for (wxMenuItem* item : web->GetSubMenu()->GetMenuItems())
            labels.push_back(item->IsSeparator() ? wxString("---") : item->GetItemLabelText());
        return labels;
    }
    std::vector<wxString> LinkLabels() const
    {
        std::vector<wxString> labels = SubmenuLabels();
        // Drops Organize..., the separator and the UDA item, so index 0 is the first link. That
        // matches ID_SQL_LINK_FIRST + index in ChooseLink: in the first test, link 14 is submenu
        // label 17.
        labels.erase(labels.begin(), labels.begin() + CSqlLinkCommands::kFixedItems);
        return labels;
    }

    // Opens the submenu from the keyboard, reads it, and closes the menus again.
    std::vector<wxString> LinksAsTheMenuShows()
    {
        // The steps walk the keys to the Organize item only so that the submenu is open; the next
        // step reads its labels at that point.
        std::vector<std::function<bool()>> steps = SqlOnTheWebSteps(m_highlight, ID_SQL_LINKS_ORGANIZE);
        std::vector<wxString> labels;
        steps.push_back([this, &labels] {
            labels = LinkLabels();
            return true;
        });
        // The first Escape closes the submenu and the second the top menu, so the next test's keys
        // start from the query window.
        steps.push_back(PressStep(WXK_ESCAPE));
        steps.push_back(PressStep(WXK_ESCAPE));
        // This is EXPECT rather than ASSERT because gtest's ASSERT cannot return from a function
        // that returns a value.
        EXPECT_TRUE(Run(steps));
        return labels;
    }

    // Chooses the link with the keys; its prompt is read while it is selected.
    void ChooseLink(int index, wxString& prompt)
    {
        // The highlight target is the link's own command ID, so Return below opens that link and
        // no other.
        std::vector<std::function<bool()>> steps = SqlOnTheWebSteps(m_highlight, ID_SQL_LINK_FIRST + index);
        // Waits until the message pane shows the highlighted link's prompt. It is read before
        // Return, since choosing the item moves on.
        steps.push_back(WaitStep([&prompt] {
            prompt = MessagePane();
            return !prompt.empty();
        }));
        steps.push_back(PressStep(WXK_RETURN));
        ASSERT_TRUE(Run(steps));
    }

    static bool Opened(const std::string& address)
    {
        // OpenedFiles lists what the recording opener on PATH was handed. The match is exact, so
        // an added or missing scheme shows as a failure.
        const std::vector<std::string> opened = window_test::OpenedFiles();
        return std::find(opened.begin(), opened.end(), address) != opened.end();
    }

    // This is null while no dialog is up or another one is on top, which lets the waits use it as
    // a "dialog is showing" test.
    COrganizeLinksDlg* Organize() const { return dynamic_cast<COrganizeLinksDlg*>(m_modal.Current()); }
    CLinkPropertiesDlg* LinkProperties() const { return dynamic_cast<CLinkPropertiesDlg*>(m_modal.Current()); }
};

TEST_P(SqlOnTheWebKeyboard, TheDefaultLinksFollowTheFixedItemsAndTheChosenOneOpens)
{
    wxString prompt;
    ChooseLink(14, prompt);
    const wxString postgres = "https://www.postgresql.org/docs/";
    EXPECT_EQ(prompt, postgres);
    // The wait is scaled, so slower machines get longer to receive the opener's record.
    EXPECT_TRUE(window_test::PumpUntil([&] { return Opened(postgres.utf8_string()); }, torvane::test::Scaled(15s)));

    std::vector<wxString> expected = {"Organize...", "---", "Universal Data Access (UDA)"};
    for (const CSqlLink& link : CSqlLinkList::Defaults())
        expected.push_back(link.name);
    EXPECT_EQ(SubmenuLabels(), expected);
    EXPECT_EQ(SubmenuLabels()[17], "PostgreSQL");
    // The list the menu showed is the stored one now.
    EXPECT_EQ(Stored(), CSqlLinkList::Join(CSqlLinkList::Defaults()).utf8_string());
}

TEST_P(SqlOnTheWebKeyboard, ALinkOpensWithASchemeOnlyWhereItLacksOne)
{
    const struct {
        const char* url;
        const char* opened;
    } cases[] = {
        {"www.example.org/docs", "http://www.example.org/docs"},
        {"https://secure.example.org/", "https://secure.example.org/"},
        {"HTTP://upper.example.org/", "HTTP://upper.example.org/"},
        {"ftp://ftp.example.org/pub/", "ftp://ftp.example.org/pub/"},
        {"localhost:8080/manual", "http://localhost:8080/manual"},
    };
    std::vector<CSqlLink> links;
    for (const auto& c : cases)
        links.push_back({wxString("Link to ") + c.url, c.url});
    Store(links);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].url);
        wxString prompt;
        ChooseLink(static_cast<int>(i), prompt);
        // The prompt is the address as stored.
        EXPECT_EQ(prompt, cases[i].url);
        EXPECT_TRUE(window_test::PumpUntil([&] { return Opened(cases[i].opened); }, torvane::test::Scaled(15s)));
    }
}

TEST_P(SqlOnTheWebKeyboard, ALinkThatNothingOpensSaysWhyWithTheStopIcon)
{
    Store({{"Docs", "https://docs.example.org/"}});
    // No desktop opener and no browser program on PATH.
    const std::string empty = torvane::test::NewTempPath("-bin");
    std::filesystem::create_directories(empty);
    // getenv may return null; the saved value then falls back to empty so that it can be restored.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", empty.c_str(), 1);
    // Collects the message boxes shown while it lives, read through Shown() and Texts().
    CMessageScript messages;
    wxString prompt;
    ChooseLink(0, prompt);
    const bool told = window_test::PumpUntil([&messages] { return !messages.Shown().empty(); },
                                             torvane::test::Scaled(15s));
    // PATH is restored before the ASSERT, so a failed wait does not leave the empty PATH in place
    // for later tests.
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(told);
    EXPECT_FALSE(messages.Shown()[0].text.empty());
    // Masks only the stop bit, so other style bits do not matter.
    EXPECT_EQ(messages.Shown()[0].style & wxICON_STOP, wxICON_STOP);
    EXPECT_FALSE(Opened("https://docs.example.org/"));
}

TEST_P(SqlOnTheWebKeyboard, AnImportFileReplacesTheLinksOnceAndAnUnreadableOneLeavesThem)
{
    Store({{"Mine", "http://mine.example/"}});
    // Unreadable (a folder by the file's name): the user's list stays.
    std::filesystem::create_directories(ImportFile());
    EXPECT_EQ(LinksAsTheMenuShows(), std::vector<wxString>{"Mine"});
    EXPECT_TRUE(std::filesystem::is_directory(ImportFile()));
    std::filesystem::remove_all(ImportFile());

    torvane::test::WriteFile(ImportFile(), "One|http://one.example/\r\nTwo|two.example\r\nThree|https://three.example/\r\n");
    EXPECT_EQ(LinksAsTheMenuShows(), (std::vector<wxString>{"One", "Two", "Three"}));
    EXPECT_FALSE(std::filesystem::exists(ImportFile()));
    // Stored with LF ends, and the import file is gone after its one use.
    EXPECT_EQ(Stored(), "One|http://one.example/\nTwo|two.example\nThree|https://three.example/\n");
    // Once only: the list now stays as stored.
    Store({{"Edited", "http://edited.example/"}});
    EXPECT_EQ(LinksAsTheMenuShows(), std::vector<wxString>{"Edited"});
}

TEST_P(SqlOnTheWebKeyboard, OrganizeAddsEditsRemovesSortsAndStoresTheList)
{
    Store({{"PostgreSQL", "https://www.postgresql.org/docs/"}, {"MySQL", "https://dev.mysql.com/doc/"}});
    CMessageScript messages;
    wxListCtrl* list = nullptr;
    // One "name|url" string per row, from columns 0 and 1, for comparing whole rows at once.
    const auto rows = [&list] {
        std::vector<wxString> shown;
        for (long row = 0; row < list->GetItemCount(); ++row)
            shown.push_back(list->GetItemText(row, 0) + "|" + list->GetItemText(row, 1));
        return shown;
    };
    // The first selected row, or -1 when none is selected.
    const auto selected = [&list] { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); };
    // Points are in the window's client coordinates and are turned into screen coordinates for the
    // simulated mouse.
    const auto clickAt = [](wxWindow& window, const wxPoint& point) {
        wxUIActionSimulator mouse;
        mouse.MouseMove(window.ClientToScreen(point));
        mouse.MouseClick();
    };
    // Name and URL typed into the link dialog, each field's text replaced.
    const auto typeLink = [this](const wxString& name, const wxString& url) {
        std::vector<std::function<bool()>> steps = {
            WaitStep([this] { return LinkProperties() && LinkProperties()->GetNameCtrl()->HasFocus(); }),
            PressStep('a', wxMOD_CONTROL),
            [name] { return wxUIActionSimulator().Text(name.utf8_str()); },
            WaitStep([this, name] { return LinkProperties()->GetNameCtrl()->GetValue() == name; }),
        };
        if (!url.empty()) {
            steps.push_back(PressStep(WXK_TAB));
            steps.push_back(WaitStep([this] { return LinkProperties()->GetUrlCtrl()->HasFocus(); }));
            steps.push_back(PressStep('a', wxMOD_CONTROL));
            steps.push_back([url] { return wxUIActionSimulator().Text(url.utf8_str()); });
            steps.push_back(WaitStep([this, url] { return LinkProperties()->GetUrlCtrl()->GetValue() == url; }));
        }
        steps.push_back(PressStep(WXK_RETURN));
        return steps;
    };

    std::vector<std::function<bool()>> steps = SqlOnTheWebSteps(m_highlight, ID_SQL_LINKS_ORGANIZE);
    const auto then = [&steps](std::vector<std::function<bool()>> more) {
        steps.insert(steps.end(), more.begin(), more.end());
    };
    // Return on the highlighted Organize item opens the dialog. list is set only once the dialog
    // is shown and its list has focus.
    then({PressStep(WXK_RETURN), WaitStep([&] {
              if (!Organize() || !Organize()->IsShown())
                  return false;
              list = Organize()->GetList();
              return list->HasFocus();
          }),
          WaitStep([&] { return rows() == std::vector<wxString>{"PostgreSQL|https://www.postgresql.org/docs/",
                                                                "MySQL|https://dev.mysql.com/doc/"}; })});
    // A new link under a name the list has (in any case) is refused; the dialog stays.
    then({PressStep('a', wxMOD_ALT)});
    then(typeLink("mysql", ""));
    // After the refusal, focus returns to the name field, and Escape cancels the add while the
    // Organize dialog stays.
    then({WaitStep([&messages] { return !messages.Texts().empty(); }),
          WaitStep([this] { return LinkProperties() && LinkProperties()->GetNameCtrl()->HasFocus(); }),
          PressStep(WXK_ESCAPE), WaitStep([this] { return Organize() != nullptr; })});
    // A new link is added at the end and selected.
    then({PressStep('a', wxMOD_ALT)});
    then(typeLink("SQLite", "www.sqlite.org/docs.html"));
    // The new link is row 2 of 3 and is the selected one.
    then({WaitStep([&] { return Organize() && list->GetItemCount() == 3 && selected() == 2; })});
    // The list's menu key offers Remove and Properties for the selected row.
    std::vector<std::pair<int, bool>> popupItems;
    bool popupRead = false, popupClosed = false;
    // event.Skip lets the menu's own handling go on. The items are read in CallAfter, once the
    // menu is up, and popupRead keeps a second open from reading them again.
    const auto onPopupOpen = [&popupItems, &popupRead](wxMenuEvent& event) {
        event.Skip();
        wxMenu* menu = event.GetMenu();
        if (!menu || popupRead)
            return;
        // Once the menu shows, its items as it shows them.
        wxTheApp->CallAfter([&popupItems, &popupRead, menu] {
            for (wxMenuItem* item : menu->GetMenuItems())
                popupItems.emplace_back(item->GetId(), item->IsEnabled());
            popupRead = true;
        });
    };
    const auto onPopupClose = [&popupClosed, &popupRead](wxMenuEvent& event) {
        event.Skip();
        // Counts a close only after the read, so a close seen before the items were taken does not
        // end the wait.
        popupClosed = popupRead;
    };
    then({[&] {
              // Bound on the dialog for the popup's lifetime only and unbound right after, so
              // later menus do not add to popupItems.
              Organize()->Bind(wxEVT_MENU_OPEN, onPopupOpen);
              Organize()->Bind(wxEVT_MENU_CLOSE, onPopupClose);
              list->SetFocus();
              return true;
          },
          WaitStep([&list] { return list->HasFocus(); }), PressStep(WXK_MENU), WaitStep([&popupRead] { return popupRead; }),
          PressStep(WXK_ESCAPE), WaitStep([&popupClosed] { return popupClosed; }),
          [&] {
              Organize()->Unbind(wxEVT_MENU_OPEN, onPopupOpen);
              Organize()->Unbind(wxEVT_MENU_CLOSE, onPopupClose);
              return true;
          }});
    // Properties renames it to a name the list has: accepted when editing.
    then({PressStep('p', wxMOD_ALT), WaitStep([this] { return LinkProperties() && LinkProperties()->GetTitle() == "Properties"; })});
    // Renames row 2, the SQLite link, to row 0's name. While editing, this is accepted with no
    // message.
    then(typeLink("PostgreSQL", ""));
    then({WaitStep([&] { return Organize() && list->GetItemText(2, 0) == "PostgreSQL"; })});
    // Delete removes the selected row; a click on the Name header sorts by name, the next click
    // the other way, and the next the first way again (each click a little beside the one before,
    // so that no two make a double click).
    then({[&list] {
              // Delete reaches the list only while it has focus, so focus is put back after the
              // dialogs.
              list->SetFocus();
              return true;
          },
          WaitStep([&list] { return list->HasFocus(); }), PressStep(WXK_DELETE),
          WaitStep([&] { return list->GetItemCount() == 2 && selected() == -1; }),
          [&] {
              // The clicks go at y 8 in the header row, moving from x 20 to 60 to 100, all taken
              // as clicks on the Name header. Starting from PostgreSQL, MySQL, the first click
              // sorts ascending.
              clickAt(*list, wxPoint(20, 8));
              return true;
          },
          WaitStep([&] { return rows().front().StartsWith("MySQL"); }),
          [&] {
              clickAt(*list, wxPoint(60, 8));
              return true;
          },
          WaitStep([&] { return rows().front().StartsWith("PostgreSQL"); }),
          [&] {
              clickAt(*list, wxPoint(100, 8));
              return true;
          },
          WaitStep([&] { return rows().front().StartsWith("MySQL"); }),
          // OK stores the rows in the list's order.
          [&] {
              // OK is clicked at its centre, found by its standard ID.
              wxWindow* ok = Organize()->FindWindow(wxID_OK);
              clickAt(*ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
              return true;
          },
          WaitStep([this] { return m_modal.Current() == nullptr; })});
    ASSERT_TRUE(Run(steps));
    ASSERT_EQ(messages.Texts(), std::vector<wxString>{sql_link_texts::kNameExists});
    EXPECT_EQ(popupItems, (std::vector<std::pair<int, bool>>{{COrganizeLinksDlg::ID_LINK_REMOVE, true},
                                                             {COrganizeLinksDlg::ID_LINK_PROPERTIES, true}}));
    // Stored in the order last shown, after the third click, with the SQLite row gone.
    EXPECT_EQ(Stored(), "MySQL|https://dev.mysql.com/doc/\nPostgreSQL|https://www.postgresql.org/docs/\n");
    EXPECT_EQ(LinksAsTheMenuShows(), (std::vector<wxString>{"MySQL", "PostgreSQL"}));
}

TEST_P(SqlOnTheWebKeyboard, TheMenuShowsAtMost512LinksAndOrganizeAddsNoMore)
{
    const struct {
        size_t stored;
        size_t shown;
        bool addRefused;
    } cases[] = {{511, 511, false}, {512, 512, true}, {513, 512, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        std::vector<CSqlLink> links;
        for (size_t i = 0; i < c.stored; ++i)
            links.push_back({wxString::Format("Link %zu", i + 1), wxString::Format("https://example.org/%zu", i + 1)});
        Store(links);
        std::vector<wxString> expected;
        // A stored list beyond the bound is kept without the links it cannot show, which the
        // menu tells as it closes.
        if (c.stored > c.shown)
            expected.push_back(wxString::Format("Links left out of the stored list: %zu. SQL on the Web keeps at most "
                                                "512 links, each with a name of 1 to 256 and an address of 1 to 2048 "
                                                "characters.",
                                                c.stored - c.shown));
        if (c.addRefused)
            expected.push_back("Number of items exceed the maximum limit. The maximum limit is 512.");
        CMessageScript messages;
        size_t shown = 0;
        std::vector<std::function<bool()>> steps = SqlOnTheWebSteps(m_highlight, ID_SQL_LINKS_ORGANIZE);
        steps.push_back([this, &shown] {
            // Counted while the submenu is open, before Return opens Organize.
            shown = LinkLabels().size();
            return true;
        });
        steps.push_back(PressStep(WXK_RETURN));
        steps.push_back(WaitStep([this] { return Organize() && Organize()->GetList()->HasFocus(); }));
        steps.push_back(PressStep('a', wxMOD_ALT));
        if (c.addRefused) {
            // For 513 both messages must have come: the left-out notice shown as the menu closed,
            // then the add refusal.
            steps.push_back(WaitStep([&] { return messages.Texts().size() == expected.size(); }));
        } else {
            steps.push_back(WaitStep([this] { return LinkProperties() && LinkProperties()->IsShown(); }));
            steps.push_back(PressStep(WXK_ESCAPE));
            steps.push_back(WaitStep([this] { return Organize() != nullptr; }));
        }
        // Escape cancels Organize.
        steps.push_back(PressStep(WXK_ESCAPE));
        steps.push_back(WaitStep([this] { return m_modal.Current() == nullptr; }));
        ASSERT_TRUE(Run(steps));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(messages.Texts(), expected);
        // Cancel leaves the stored list as it was, the links beyond the bound left out.
        links.resize(c.shown);
        EXPECT_EQ(Stored(), CSqlLinkList::Join(links).utf8_string());
    }
}

TEST_P(SqlOnTheWebKeyboard, AnImportKeepsTheListsBoundsAndSaysWhatItLeftOut)
{
    // A name or an address beyond its bound, then more links than the list keeps.
    std::string text = "Long name " + std::string(300, 'n') + "|https://example.org/\n";
    text += "Long address|https://example.org/" + std::string(3000, 'x') + "\n";
    for (int i = 1; i <= 600; ++i)
        text += "Link " + std::to_string(i) + "|https://example.org/" + std::to_string(i) + "\n";
    torvane::test::WriteFile(ImportFile(), text);
    CMessageScript messages;
    std::vector<wxString> labels;
    std::vector<std::function<bool()>> steps = SqlOnTheWebSteps(m_highlight, ID_SQL_LINKS_ORGANIZE);
    steps.push_back([this, &labels] {
        labels = LinkLabels();
        return true;
    });
    steps.push_back(PressStep(WXK_ESCAPE));
    steps.push_back(PressStep(WXK_ESCAPE));
    steps.push_back(WaitStep([&messages] { return !messages.Texts().empty(); }));
    ASSERT_TRUE(Run(steps));
    // Links 1 to 512 remain, in file order, after the two oversize entries were dropped.
    ASSERT_EQ(labels.size(), CSqlLinkList::kMaxLinks);
    EXPECT_EQ(labels.front(), "Link 1");
    EXPECT_EQ(labels.back(), "Link 512");
    EXPECT_EQ(messages.Texts(), std::vector<wxString>{"Links left out of SQLURL.txt: 90. SQL on the Web keeps at most "
                                                      "512 links, each with a name of 1 to 256 and an address of 1 "
                                                      "to 2048 characters."});
    // An information icon here, not the stop icon used when nothing could open a link.
    EXPECT_EQ(messages.Shown().front().style & wxICON_MASK, wxICON_INFORMATION);
    EXPECT_FALSE(std::filesystem::exists(ImportFile()));
    const std::string stored = Stored();
    // One newline per stored link.
    EXPECT_EQ(std::count(stored.begin(), stored.end(), '\n'), 512);
    // Links 1 to 512 make about 16,000 bytes, so a stored oversize entry would push the size past
    // 20000.
    EXPECT_LT(stored.size(), 20000u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, SqlOnTheWebKeyboard,
                         ::testing::Values(torvane::test::Driver::SQLite, torvane::test::Driver::PostgreSQL),
                         [](const ::testing::TestParamInfo<torvane::test::Driver>& info) {
                             // Test names carry the driver's name.
                             return torvane::test::DriverName(info.param);
                         });

} // namespace
