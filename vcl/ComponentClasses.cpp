/*
 * Makes a component from the class name in a form description, through a table built on the first
 * call.
 */
#include "vcl/ComponentClasses.h"

#include <functional>
#include <map>

#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

namespace {

// Gives the listed constructors one common signature, so that they fit in one map.
template <class Component>
TComponent* Create(TComponent& owner)
{
    return new Component(&owner);
}

}  // namespace

std::unique_ptr<TComponent> CreateComponentOfClass(const std::string& className, TComponent& owner)
{
    static const std::map<std::string, std::function<TComponent*(TComponent&)>> kClasses{
        {"TButton", Create<TButton>},     {"TCheckBox", Create<TCheckBox>},
        {"TComboBox", Create<TComboBox>}, {"TLabel", Create<TLabel>},
        {"TListBox", Create<TListBox>},   {"TPageControl", Create<TPageControl>},
        {"TPaintBox", Create<TPaintBox>}, {"TTabSheet", Create<TTabSheet>},
        {"TTimer", Create<TTimer>},
    };
    const auto found = kClasses.find(className);
    if (found == kClasses.end())
        return nullptr;
    // The owner is to keep the component as well, so a caller that lets it stay must release this
    // pointer.
    return std::unique_ptr<TComponent>(found->second(owner));
}
