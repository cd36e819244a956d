/*
 * Builds the ownership tree: a component enters its owner's list when made and leaves it when
 * destroyed, taking its own components with it. The report function that RunHandler calls is kept
 * here for the whole program.
 */
#include "vcl/Classes.h"

#include <algorithm>
#include <utility>

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    // Finds an empty list and does nothing when a derived class has already called it in its own
    // destructor.
    DestroyComponents();
    if (owner_) {
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    for (TComponent* component : components_) {
        if (component->Name == name)
            return component;
    }
    return nullptr;
}

void TComponent::CloseAbandonedUpdates()
{
    for (TComponent* component : components_)
        component->CloseAbandonedUpdates();
}

bool TComponent::ReadProperty(const TFormProperty&)
{
    return false;
}

void TComponent::DestroyComponents()
{
    // Each one leaves the list as it goes.
    while (!components_.empty())
        delete components_.back();
}

namespace {
std::function<void()> eventExceptionReport;
}

void SetEventExceptionReport(std::function<void()> report)
{
    eventExceptionReport = std::move(report);
}

const std::function<void()>& EventExceptionReport()
{
    return eventExceptionReport;
}
