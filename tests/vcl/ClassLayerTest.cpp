// The neutral classes over the fake widget set: placement by alignment and
// anchors, the minimum size, list lines and their brackets, handlers that
// throw, and the order in which native objects go.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "vcl/fake/FakeWidgetSet.h"
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

namespace {

// A 300 x 200 form with a control of each kind of placement.
struct PlacedForm {
    PlacedForm()
    {
        form.SetDesignFrame({8, 34});
        form.Constraints.MinWidth = 208;
        form.Constraints.MinHeight = 134;
        form.ClientWidth = 300;
        form.ClientHeight = 200;
        Place(fixed, 10, 10, 50, 20, alNone, akLeft | akTop);
        Place(right, 240, 10, 50, 20, alNone, akTop | akRight);
        Place(stretched, 10, 150, 280, 40, alNone, akLeft | akRight | akBottom);
        Place(left, 0, 0, 120, 200, alLeft, akLeft | akTop | akRight | akBottom);
    }

    void Place(TButton*& button, int x, int y, int w, int h, TAlign align, TAnchors anchors)
    {
        button = new TButton(&form);
        button->Parent = &form;
        button->SetBounds(x, y, w, h);
        button->Anchors = anchors;
        button->Align = align;
    }

    TForm form;
    TButton* fixed = nullptr;
    TButton* right = nullptr;
    TButton* stretched = nullptr;
    TButton* left = nullptr;
};

TEST(PlacementTest, ControlsFollowTheEdgesTheyAreAnchoredTo)
{
    const struct {
        int width, height;
        TBounds fixed, right, stretched, left;
    } cases[] = {
        {300, 200, {10, 10, 50, 20}, {240, 10, 50, 20}, {10, 150, 280, 40}, {0, 0, 120, 200}},
        {500, 260, {10, 10, 50, 20}, {440, 10, 50, 20}, {10, 210, 480, 40}, {0, 0, 320, 260}},
        // Smaller than the minimum: held at 200 x 100.
        {50, 50, {10, 10, 50, 20}, {140, 10, 50, 20}, {10, 50, 180, 40}, {0, 0, 20, 100}},
    };
    PlacedForm placed;
    for (const auto& c : cases) {
        placed.form.ClientWidth = c.width;
        placed.form.ClientHeight = c.height;
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(placed.fixed->BoundsRect(), c.fixed) << size;
        EXPECT_EQ(placed.right->BoundsRect(), c.right) << size;
        EXPECT_EQ(placed.stretched->BoundsRect(), c.stretched) << size;
        EXPECT_EQ(placed.left->BoundsRect(), c.left) << size;
    }
    EXPECT_EQ(NativeMinClientSize(placed.form), (TClientSize{200, 100}));
}

TEST(PlacementTest, PagesGiveTheirClientAreaToAlignedChildren)
{
    TForm form;
    form.ClientWidth = 300;
    form.ClientHeight = 200;
    auto* pages = new TPageControl(&form);
    pages->Parent = &form;
    pages->Align = alClient;
    auto* sheet = new TTabSheet(&form);
    sheet->Parent = pages;
    auto* list = new TListBox(&form);
    list->Parent = sheet;
    list->Align = alClient;

    EXPECT_EQ(list->BoundsRect(), (TBounds{0, 0, 300, 200 - FakeScreen::kTabHeight}));
    form.ClientHeight = 300;
    EXPECT_EQ(list->BoundsRect(), (TBounds{0, 0, 300, 300 - FakeScreen::kTabHeight}));
}

TEST(PagesTest, HidingTheShownPagesTabShowsAnother)
{
    TForm form;
    auto* pages = new TPageControl(&form);
    pages->Parent = &form;
    std::vector<TTabSheet*> sheets;
    for (int i = 0; i < 3; ++i) {
        sheets.push_back(new TTabSheet(&form));
        sheets.back()->Parent = pages;
    }
    pages->ActivePage = sheets[2];

    sheets[0]->TabVisible = false;
    EXPECT_FALSE(sheets[0]->TabVisible);
    EXPECT_EQ(pages->ActivePage, sheets[2]);
    sheets[2]->TabVisible = false;
    EXPECT_EQ(pages->ActivePage, sheets[1]);
    sheets[0]->TabVisible = true;
    EXPECT_TRUE(sheets[0]->TabVisible);

    TTabSheet stranger(nullptr);
    EXPECT_THROW(pages->ActivePage = &stranger, std::invalid_argument);
}

class ListLinesTest : public ::testing::Test {
protected:
    ListLinesTest()
    {
        list = new TListBox(&form);
        list->Parent = &form;
    }
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        for (int i = 0; i < list->Items.Count; ++i)
            items.push_back(list->Items.Strings[i]);
        return items;
    }

    TForm form;
    TListBox* list = nullptr;
};

TEST_F(ListLinesTest, ABracketHoldsTheNativeListBackUntilItCloses)
{
    using Lines = std::vector<std::string>;
    list->Items.Add("old");
    EXPECT_EQ(NativeLines(*list), Lines{"old"});

    list->Items.BeginUpdate();
    list->Items.BeginUpdate();
    list->Clear();
    list->Items.Add("a");
    list->Items.Add("b");
    // Read at once, shown only when the outer bracket closes.
    EXPECT_EQ(Items(), (Lines{"a", "b"}));
    EXPECT_EQ(list->Items[1], "b");
    EXPECT_EQ(NativeLines(*list), Lines{"old"});
    list->Items.EndUpdate();
    EXPECT_EQ(NativeLines(*list), Lines{"old"});
    list->Items.EndUpdate();
    EXPECT_EQ(NativeLines(*list), (Lines{"a", "b"}));

    // An unmatched close holds nothing back afterwards.
    list->Items.EndUpdate();
    list->Items.Add("c");
    EXPECT_EQ(NativeLines(*list), (Lines{"a", "b", "c"}));
}

// A refill is handed on only when it ends with other lines than the native
// list shows, and then names the rows it rewrote among those the list holds;
// the list adds or removes the rest at the end.
TEST_F(ListLinesTest, ARefillHandsOnOnlyWhatChanged)
{
    using Lines = std::vector<std::string>;
    const auto refill = [this](const Lines& lines) {
        list->Items.BeginUpdate();
        list->Clear();
        for (const std::string& line : lines)
            list->Items.Add(line);
        list->Items.EndUpdate();
    };
    refill({"a", "b"});
    const int handOvers = NativeHandOvers(*list);

    const struct {
        const char* what;
        Lines lines;
        bool handedOn;
        TLineRuns rewritten;
    } cases[] = {
        {"the same lines", {"a", "b"}, false, {}},
        {"a changed line", {"a", "x"}, true, {{1, 2}}},
        {"the same again", {"a", "x"}, false, {}},
        {"one line fewer", {"a"}, true, {}},
        {"a line back that an earlier refill held", {"a", "x"}, true, {}},
        {"nothing", {}, true, {}},
        {"three new lines", {"p", "q", "r"}, true, {}},
        {"two changed lines apart", {"P", "q", "R"}, true, {{0, 1}, {2, 3}}},
        {"a changed line and one more", {"P", "Q", "R", "s"}, true, {{1, 2}}},
        {"changed lines side by side, one fewer", {"P", "1", "2"}, true, {{1, 3}}},
    };
    int expected = handOvers;
    for (const auto& c : cases) {
        refill(c.lines);
        expected += c.handedOn ? 1 : 0;
        EXPECT_EQ(NativeHandOvers(*list), expected) << c.what;
        EXPECT_EQ(NativeLines(*list), c.lines) << c.what;
        if (c.handedOn) {
            EXPECT_EQ(NativeRewrittenRuns(*list), c.rewritten) << c.what;
        }
    }
}

// After a hand-over the native list could not take, it may hold anything:
// the next one gives it every line.
TEST_F(ListLinesTest, AFailedHandOverIsFollowedByAllTheLines)
{
    using Lines = std::vector<std::string>;
    list->Items.BeginUpdate();
    list->Items.Add("a");
    list->Items.Add("b");
    list->Items.EndUpdate();
    FailNextHandOver(*list);
    list->Items.BeginUpdate();
    list->Clear();
    list->Items.Add("a");
    list->Items.Add("c");
    EXPECT_THROW(list->Items.EndUpdate(), std::runtime_error);
    EXPECT_EQ(NativeLines(*list), Lines{});

    list->Items.BeginUpdate();
    list->Clear();
    list->Items.Add("a");
    list->Items.Add("c");
    list->Items.EndUpdate();
    EXPECT_EQ(NativeLines(*list), (Lines{"a", "c"}));
    EXPECT_EQ(NativeRewrittenRuns(*list), (TLineRuns{{0, 2}}));
}

TEST_F(ListLinesTest, ReadingOutsideTheLinesIsAnError)
{
    list->Items.Add("only");
    for (int index : {-1, 1, 1000})
        EXPECT_THROW(list->Items[index], std::out_of_range) << index;
    list->Clear();
    EXPECT_EQ(list->Items.Count, 0);
    EXPECT_THROW(list->Items.Strings[0], std::out_of_range);
}

TEST_F(ListLinesTest, AHandlerThatThrowsIsReportedOnceAndItsBracketClosed)
{
    auto* button = new TButton(&form);
    button->Parent = &form;
    button->OnClick = [this] {
        list->Items.BeginUpdate();
        list->Clear();
        list->Items.Add("half");
        throw std::runtime_error("out of memory, say");
    };
    Screen().boxes.clear();
    // A second failure while the first report is open gives no second box.
    Screen().whileBoxOpen = [button] { button->Click(); };
    button->Click();
    Screen().whileBoxOpen = nullptr;

    ASSERT_EQ(Screen().boxes.size(), 1u);
    EXPECT_EQ(Screen().boxes[0].caption, "Test Title");
    EXPECT_EQ(Screen().boxes[0].text, "out of memory, say");
    EXPECT_EQ(Screen().boxes[0].type, mtError);
    EXPECT_EQ(NativeLines(*list), std::vector<std::string>{"half"});
}

// Named before it has a parent, the list's native list is made with the
// name, given once; a later name reaches the native list at once. A list
// never named is never given one.
TEST(ListNameTest, TheNameGoesWithTheNativeList)
{
    using Names = std::vector<std::string>;
    TForm form;
    auto* named = new TListBox(&form);
    named->AccessibleName = "Vantrel 1";
    named->Parent = &form;
    EXPECT_EQ(NativeAccessibleNames(*named), Names{"Vantrel 1"});
    named->Items.Add("a line");
    EXPECT_EQ(NativeAccessibleNames(*named), Names{"Vantrel 1"});
    named->AccessibleName = "All";
    EXPECT_EQ(NativeAccessibleNames(*named), (Names{"Vantrel 1", "All"}));
    EXPECT_EQ(std::string(named->AccessibleName), "All");

    auto* unnamed = new TListBox(&form);
    unnamed->Parent = &form;
    EXPECT_EQ(NativeAccessibleNames(*unnamed), Names{});
}

TEST(OwnershipTest, NativeChildrenGoBeforeTheirParent)
{
    Screen().destroyed.clear();
    {
        TForm form;
        form.Caption = "form";
        auto* pages = new TPageControl(&form);
        pages->Name = "pages";
        pages->Parent = &form;
        auto* sheet = new TTabSheet(&form);
        sheet->Parent = pages;
        sheet->Caption = "sheet";
        auto* list = new TListBox(sheet);  // owned by the page, as the window's own lists
        list->Name = "list";
        list->Parent = sheet;
        auto* button = new TButton(&form);
        button->Caption = "button";
        button->Parent = &form;
        delete button;
        EXPECT_EQ(form.ControlCount(), 1);
        EXPECT_EQ(form.FindComponent("list"), nullptr);
        EXPECT_EQ(sheet->FindComponent("list"), list);
    }
    const std::vector<std::string> order{"button", "list", "sheet", "pages", "form"};
    EXPECT_EQ(Screen().destroyed, order);
}

}  // namespace

// A form's outer frame kept where the user reaches all of it: moved into
// the work area, made smaller only when it is larger, never below the
// least frame (which then reaches past the area at its right and bottom).
TEST(PlacementTest, AFrameIsMovedIntoTheWorkAreaAndShrunkOnlyToFit)
{
    struct Case {
        const char* what;
        TBounds frame;
        TBounds fit;
    };
    const TBounds area{0, 30, 700, 360};
    const TClientSize least{580, 250};
    // clang-format off
    const std::vector<Case> cases{
        {"inside already",            {10, 40, 600, 300},   {10, 40, 600, 300}},
        {"past the right and bottom", {192, 114, 580, 388}, {120, 30, 580, 360}},
        {"above and left of it",      {-50, 0, 600, 300},   {0, 30, 600, 300}},
        {"larger than the area",      {384, 228, 1154, 755}, {0, 30, 700, 360}},
    };
    // clang-format on
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const TBounds fit = FitFrameInto(each.frame, area, least);
        EXPECT_EQ(fit, each.fit) << fit.Left << "," << fit.Top << " " << fit.Width << "x" << fit.Height;
    }
    const TBounds tiny{0, 0, 400, 200};
    EXPECT_EQ(FitFrameInto({50, 50, 700, 400}, tiny, least), (TBounds{0, 0, 580, 250}));
}
