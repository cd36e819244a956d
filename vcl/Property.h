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

// A value that can only be read, such as a count.
template <class Owner, class T, T (Owner::*Get)() const>
class TReadOnlyProperty {
public:
    explicit TReadOnlyProperty(const Owner* owner) : owner_(owner) {}
    TReadOnlyProperty(const TReadOnlyProperty&) = delete;
    TReadOnlyProperty& operator=(const TReadOnlyProperty&) = delete;

    operator T() const { return (owner_->*Get)(); }

private:
    const Owner* owner_;
};

// An indexed value that can only be read: `Items.Strings[i]`.
template <class Owner, class T, T (Owner::*Get)(int) const>
class TIndexedProperty {
public:
    explicit TIndexedProperty(const Owner* owner) : owner_(owner) {}
    TIndexedProperty(const TIndexedProperty&) = delete;
    TIndexedProperty& operator=(const TIndexedProperty&) = delete;

    T operator[](int index) const { return (owner_->*Get)(index); }

private:
    const Owner* owner_;
};
