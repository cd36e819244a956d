/*
 * Turns page numbers into the form's own tabs and list boxes, and copies their contents into plain
 * values that can be compared after the window has changed. Lookups by page go through Sheet,
 * except for the list of page 9. A failed lookup throws, so callers use the returned references
 * unchecked.
 */
#include "WindowProbes.h"

#include <stdexcept>
#include <utility>

std::unique_ptr<TForm1> FormWithoutTimer(IfTableFetcher fetch)
{
    auto form = std::make_unique<TForm1>(std::move(fetch));
    form->Timer1->Enabled = false;
    return form;
}

Lines LinesOf(const TListBox& list)
{
    Lines lines;
    const int count = list.Items.Count;
    for (int i = 0; i < count; ++i)
        lines.push_back(list.Items.Strings[i]);
    return lines;
}

void Refill(TListBox& list, const Lines& lines)
{
    list.Items.BeginUpdate();
    list.Clear();
    for (const std::string& line : lines)
        list.Items.Add(line);
    list.Items.EndUpdate();
}

TTabSheet& Sheet(const TForm1& form, int page)
{
    // Pages counts from 0, so page 9 is Pages(8).
    if (page < 1 || page > form.PageControl1->PageCount())
        throw std::out_of_range("no page " + std::to_string(page));
    return *form.PageControl1->Pages(page - 1);
}

TListBox& PageList(const TForm1& form, int page)
{
    // Answered before Sheet, so this page's tab is not looked up.
    if (page == 9)
        return *form.ListBox;
    const std::string name = "ListBox" + std::to_string(page);
    // The cast gives null both for a missing name and for a component of another type; page 0 has
    // already thrown in Sheet.
    auto* list = dynamic_cast<TListBox*>(Sheet(form, page).FindComponent(name));
    if (!list)
        throw std::runtime_error("page " + std::to_string(page) + " owns no list box " + name);
    return *list;
}

Lines PageLines(const TForm1& form, int page)
{
    return LinesOf(PageList(form, page));
}

bool TabShown(const TForm1& form, int page)
{
    return Sheet(form, page).TabVisible;
}

std::vector<int> ShownInterfaceTabs(const TForm1& form)
{
    std::vector<int> shown;
    for (int page = 1; page <= 8; ++page) {
        if (TabShown(form, page))
            shown.push_back(page);
    }
    return shown;
}

WindowText ReadWindow(const TForm1& form, Lines (*linesOf)(const TListBox&))
{
    WindowText text;
    for (int page = 1; page <= 8; ++page) {
        text.pages[page - 1] = linesOf(PageList(form, page));
        text.tabVisible[page - 1] = TabShown(form, page);
    }
    text.all = linesOf(PageList(form, 9));
    text.allTabVisible = TabShown(form, 9);
    return text;
}

std::string Joined(const Lines& lines, const std::string& separator)
{
    std::string text;
    // No lines and one empty line both give "".
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : separator) + lines[i];
    return text;
}
