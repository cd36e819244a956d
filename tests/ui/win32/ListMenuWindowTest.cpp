// The menu of the window's lists, on the real window over scripted tables,
// as a person uses it: a right-click, the Menu key and Shift+F10 open it on
// an interface's page and on "All"; "Copy All" puts exactly that page's
// lines on the clipboard, "Copy" and Ctrl+C the selected line, as other
// programs read them (Unicode, CRLF between lines).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "PopupMenuWatch.h"
#include "RealInput.h"
#include "SystemClipboard.h"
#include "WindowText.h"

namespace {

class ListMenuWindowTest : public ShownFormTest {
protected:
    std::unique_ptr<TForm1> FormWithTwoInterfaces()
    {
        tables.Queue(Table({{2, "eth0", 1000, 2000}, {3, "wlan0", 5, 6}}));
        return MakeShownForm();
    }
};

HWND ShowPage(TForm1& form, int page)
{
    form.PageControl1->ActivePage = &Sheet(form, page);
    Settle();
    return Native(PageList(form, page));
}

POINT MiddleOf(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    POINT middle{client.right / 2, client.bottom / 2};
    ClientToScreen(window, &middle);
    return middle;
}

POINT RowMiddle(HWND list, int row)
{
    RECT rect{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(list, &middle);
    return middle;
}

std::string OnTheClipboard()
{
    return Utf8(UnicodeOnTheClipboard());
}

const int kPages[] = {1, 2, 9};

TEST_F(ListMenuWindowTest, EachWayOpensTheMenuAndCopyAllCopiesExactlyThatPagesLines)
{
    const auto form = FormWithTwoInterfaces();
    for (int page : kPages) {
        for (const OpeningCase& opening : kOpenings) {
            SCOPED_TRACE(std::string(Sheet(*form, page).Caption) + ", " + opening.name);
            HWND list = ShowPage(*form, page);
            PutUnicode(L"before");
            const PopupMenuWatch watch(ClickItem(1));
            AskForMenu(*form, list, opening.way, MiddleOf(list));
            ASSERT_EQ(watch.seen().size(), 1u) << "the menu did not open once";
            EXPECT_EQ(watch.seen()[0].entries, (std::vector<std::string>{"Copy\tCtrl+C (greyed)", "Copy All",
                                                                         "-", "Traffic Graph..."}));
            EXPECT_EQ(OnTheClipboard(), Joined(PageLines(*form, page), "\r\n"));
        }
    }
}

TEST_F(ListMenuWindowTest, CopyAndCtrlCCopyTheSelectedLine)
{
    const auto form = FormWithTwoInterfaces();
    for (int page : kPages) {
        SCOPED_TRACE(std::string(Sheet(*form, page).Caption));
        HWND list = ShowPage(*form, page);
        const Lines lines = PageLines(*form, page);
        ClickAt(RowMiddle(list, 3), false);
        PutUnicode(L"before");
        {
            const PopupMenuWatch watch(ClickItem(0));
            AskForMenu(*form, list, Opening::MenuKey, {});
            ASSERT_EQ(watch.seen().size(), 1u) << "the menu did not open once";
            EXPECT_EQ(watch.seen()[0].entries[0], "Copy\tCtrl+C");
        }
        EXPECT_EQ(OnTheClipboard(), lines.at(3)) << "Copy";
        ClickAt(RowMiddle(list, 4), false);
        Press({'C', {VK_CONTROL}});
        EXPECT_EQ(OnTheClipboard(), lines.at(4)) << "Ctrl+C";
    }
}

}  // namespace
