// Components: named objects that own the components made with them as owner.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TFormProperty;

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

    // An exception left an event handler: a component that holds something
    // open for the length of a handler (a list's update bracket) closes it.
    // Walks the owned components too.
    virtual void CloseAbandonedUpdates();

    // Takes one property of a form description; false when the class has
    // no property of that name. A class takes its own and hands the rest
    // to its base class.
    virtual bool ReadProperty(const TFormProperty& property);

protected:
    // Frees the owned components, the newest first. A class whose handle
    // must outlive its owned components calls it in its own destructor.
    void DestroyComponents();

private:
    TComponent* owner_;
    std::vector<TComponent*> components_;
};

// Reports the exception being handled; called from a catch block. The
// application sets it for as long as it can show a report; empty while
// there is none.
void SetEventExceptionReport(std::function<void()> report);
const std::function<void()>& EventExceptionReport();

// Runs an event handler. An exception it throws is reported and goes no
// further: the toolkits' own frames (Qt built without exception support,
// the system's window procedures) must not be unwound. With no report set
// it is thrown on.
template <class Handler>
void RunHandler(Handler&& handler)
{
    try {
        handler();
    } catch (...) {
        const std::function<void()> report = EventExceptionReport();
        if (!report)
            throw;
        report();
    }
}
