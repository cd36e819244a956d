// A form of the program besides the main one, as a person uses it: Escape
// clicks its Cancel button unless an open drop-down list takes it; showing
// a form that is already shown brings it in front of the others; closing it
// leaves the program running, unless it is the main form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "RealInput.h"
#include "WindowTestSupport.h"
#include "vcl/StdCtrls.h"

namespace {

struct FormWithCancel {
    explicit FormWithCancel(bool withCancel)
    {
        form.ClientWidth = 300;
        form.ClientHeight = 200;
        list = new TListBox(&form);
        list->Parent = &form;
        list->SetBounds(8, 8, 150, 100);
        combo = new TComboBox(&form);
        combo->Parent = &form;
        combo->SetBounds(8, 120, 150, 21);
        combo->SetItems({"eth0", "eth1"}, 0);
        close = new TButton(&form);
        close->Parent = &form;
        close->SetBounds(200, 8, 75, 25);
        close->Cancel = withCancel;
        close->OnClick = [this] { ++clicks; };
        ShowAndSettle(form);
    }

    TForm form;
    TListBox* list = nullptr;
    TComboBox* combo = nullptr;
    TButton* close = nullptr;
    int clicks = 0;
};

TEST(FormKeysTest, EscapeClicksTheCancelButtonWhereverTheFocusIs)
{
    struct Case {
        const char* name;
        bool withCancel;
        int focus;  // 0 the list, 1 the drop-down list, 2 the button
        int clicks;
    };
    const Case cases[] = {
        {"on the list", true, 0, 1},
        {"on the drop-down list", true, 1, 1},
        {"on the button", true, 2, 1},
        {"on the list of a form without a Cancel button", false, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FormWithCancel window(test.withCancel);
        const TControl* focus[] = {window.list, window.combo, window.close};
        FocusOn(window.form, Native(*focus[test.focus]));
        Press({VK_ESCAPE, {}});
        EXPECT_EQ(window.clicks, test.clicks);
        EXPECT_TRUE(window.form.Showing());
    }
}

TEST(FormKeysTest, AnOpenDropDownListTakesItsEscape)
{
    FormWithCancel window(true);
    HWND combo = Native(*window.combo);
    FocusOn(window.form, combo);
    Press({VK_F4, {}});
    ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    Press({VK_ESCAPE, {}});
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(window.clicks, 0) << "the Escape that closed the drop-down list clicked Cancel";
    Press({VK_ESCAPE, {}});
    EXPECT_EQ(window.clicks, 1);
}

bool InFront(HWND window)
{
    return WaitUntil([window] { return GetForegroundWindow() == window; }, 2000);
}

TEST(FormKeysTest, ShowBringsAShownFormInFront)
{
    FormWithCancel first(true);
    FormWithCancel second(true);
    ASSERT_TRUE(InFront(Native(second.form)));
    first.form.Show();
    EXPECT_TRUE(InFront(Native(first.form))) << "behind another form";
    ShowWindow(Native(first.form), SW_MINIMIZE);
    Settle();
    first.form.Show();
    EXPECT_FALSE(IsIconic(Native(first.form)));
    EXPECT_TRUE(InFront(Native(first.form))) << "minimised";
}

void CALLBACK CloseLater(HWND form, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(form, timer);
    PostMessageW(form, WM_CLOSE, 0, 0);
}

// Closing another form hides it and the message loop goes on; closing the
// main form ends the loop and closes the other forms.
TEST(FormKeysTest, OnlyTheMainFormEndsRunAndItsClosingClosesTheOthers)
{
    FormWithCancel main(true);
    FormWithCancel second(true);
    FormWithCancel third(true);
    PostMessageW(Native(second.form), WM_CLOSE, 0, 0);
    // Long after the second form closed: Run must still be going then.
    SetTimer(Native(main.form), 1, 300, CloseLater);
    const ULONGLONG start = GetTickCount64();
    Application->WidgetSet().Run(*main.form.FormHandle());
    EXPECT_GE(GetTickCount64() - start, 250u) << "Run ended before the main form closed";
    EXPECT_FALSE(main.form.Showing());
    EXPECT_FALSE(second.form.Showing());
    EXPECT_FALSE(third.form.Showing()) << "a form outlived the main form";
}

}  // namespace
