// Components: named objects that own the components made with them as owner.
#pragma once

#include <functional>
#include <string>
#include <vector>

// An event handler; the form binds its published methods to these by name.
using TNotifyEvent = std::function<void()>;

class TComponent {
public:
    // `owner` frees this component when it is freed itself; null for none.
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string Name;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
    // The owned component of that name, or null.
    TComponent* FindComponent(const std::string& name) const;

protected:
    // Frees the owned components, the newest first. A class whose handle
    // must outlive its owned components calls it in its own destructor.
    void DestroyComponents();

private:
    TComponent* owner_;
    std::vector<TComponent*> components_;
};
