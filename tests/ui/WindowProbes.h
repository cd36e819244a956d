// Looking at the window through the class layer's read side: lines as the
// list boxes hold them, tabs, pages.
#pragma once

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ui/Unit1.h"

using Lines = std::vector<std::string>;

// The window over `fetch`, its constructor's refresh having taken the first
// table; its timer is stopped so that only the test refreshes it.
std::unique_ptr<TForm1> FormWithoutTimer(IfTableFetcher fetch);

// The lines a list box holds.
Lines LinesOf(const TListBox& list);

// Fills a list box the way the refresh does: one bracket, cleared, refilled.
void Refill(TListBox& list, const Lines& lines);

// Page 1 to 9 of the page control (9 is "All").
TTabSheet& Sheet(const TForm1& form, int page);

// The list box of page 1 to 9: "ListBox1".."ListBox8", owned by their
// pages, and "ListBox" on the "All" page.
TListBox& PageList(const TForm1& form, int page);

Lines PageLines(const TForm1& form, int page);

// Whether the tab of page `page` (1 to 9) is shown.
bool TabShown(const TForm1& form, int page);

// Pages 1 to 8 whose tab is shown.
std::vector<int> ShownInterfaceTabs(const TForm1& form);

// Everything the refresh writes: the nine lists and the tabs it may hide.
struct WindowText {
    std::array<Lines, kIfTableCapacity> pages;
    std::array<bool, kIfTableCapacity> tabVisible{};
    Lines all;
    bool allTabVisible = false;

    bool operator==(const WindowText& other) const
    {
        return pages == other.pages && tabVisible == other.tabVisible && all == other.all &&
               allTabVisible == other.allTabVisible;
    }
};

// The whole window, each list read by `linesOf`: by default the lines the
// list box holds; a backend's probe may give the lines its view shows.
WindowText ReadWindow(const TForm1& form, Lines (*linesOf)(const TListBox&) = LinesOf);

// Lines as one text, for test messages.
std::string Joined(const Lines& lines, const std::string& separator = "\n");

// Bounds in test messages as "left,top widthxheight".
inline void PrintTo(const TBounds& bounds, std::ostream* out)
{
    *out << bounds.Left << "," << bounds.Top << " " << bounds.Width << "x" << bounds.Height;
}
