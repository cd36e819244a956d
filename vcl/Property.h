// A value read and written through its owner's accessors, so that callers
// can write `Sheet->TabVisible = false` the way the class library reads.
#pragma once

template <class Owner, class T, T (Owner::*Get)() const, void (Owner::*Set)(T)>
class TProperty {
public:
    explicit TProperty(Owner* owner) : owner_(owner) {}
    TProperty(const TProperty&) = delete;
    TProperty& operator=(const TProperty&) = delete;

    TProperty& operator=(T value)
    {
        (owner_->*Set)(value);
        return *this;
    }
    operator T() const { return (owner_->*Get)(); }

private:
    Owner* owner_;
};
