// The handle of the popup menu: a system popup menu made for each time it
// opens, tracked modally over the control's form.
#include <memory>
#include <stdexcept>

#include "vcl/Menus.h"
#include "vcl/win32/Win32WSControls.h"
#include "vcl/win32/Win32Windows.h"

namespace {

struct MenuDestroyer {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

// The entries with the commands 1, 2...: 0 is what the menu answers when
// nothing was chosen.
MenuHandle MakeMenu(const std::vector<TMenuEntry>& entries)
{
    MenuHandle menu(CreatePopupMenu());
    if (!menu)
        throw std::runtime_error("cannot make a menu: error " + std::to_string(GetLastError()));
    UINT_PTR command = 1;
    for (const TMenuEntry& entry : entries) {
        BOOL added = FALSE;
        if (entry.caption == "-") {
            added = AppendMenuA(menu.get(), MF_SEPARATOR, 0, nullptr);
        } else {
            // The text after a tab goes to the short cuts' column.
            const std::string text =
                entry.shortCut.empty() ? entry.caption : entry.caption + "\t" + entry.shortCut;
            added = AppendMenuA(menu.get(), MF_STRING | (entry.enabled ? MF_ENABLED : MF_GRAYED), command,
                                text.c_str());
        }
        if (!added)
            throw std::runtime_error("cannot fill a menu: error " + std::to_string(GetLastError()));
        ++command;
    }
    return menu;
}

class TWin32WSPopupMenu final : public TWSPopupMenu {
public:
    int Popup(const std::vector<TMenuEntry>& entries, TWSControl& control, TPoint where) override
    {
        const MenuHandle menu = MakeMenu(entries);
        HWND owner = GetAncestor(Win32WindowOfHandle(&control), GA_ROOT);
        // A menu whose owner is not in front stays open when the user
        // clicks elsewhere.
        SetForegroundWindow(owner);
        const UINT alignment = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
        const int chosen = static_cast<int>(TrackPopupMenu(
            menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_TOPALIGN | alignment, where.X,
            where.Y, 0, owner, nullptr));
        // Lets the owner take its next input normally after the menu.
        PostMessageW(owner, WM_NULL, 0, 0);
        return chosen > 0 ? chosen - 1 : -1;
    }
};

}  // namespace

std::unique_ptr<TWSPopupMenu> CreateWSPopupMenu(TPopupMenu&)
{
    return std::make_unique<TWin32WSPopupMenu>();
}
