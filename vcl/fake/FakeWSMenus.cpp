// The fake handle of Menus.h's popup menu, which notes each menu opened and
// takes the test's choice.
#include <memory>
#include <vector>

#include "vcl/Menus.h"
#include "vcl/fake/FakeWidgetSet.h"

namespace {

class TFakeWSPopupMenu : public TWSPopupMenu {
public:
    int Popup(const std::vector<TMenuEntry>& entries, TWSControl&, TPoint where) override
    {
        Screen().menus.push_back({entries, where});
        return Screen().chooseMenuEntry ? Screen().chooseMenuEntry(entries) : -1;
    }
};

}  // namespace

std::unique_ptr<TWSPopupMenu> CreateWSPopupMenu(TPopupMenu&)
{
    return std::make_unique<TFakeWSPopupMenu>();
}
