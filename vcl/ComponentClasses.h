// The classes a form description can make, by name.
#pragma once

#include <memory>
#include <string>

#include "vcl/Classes.h"

// A new component of that class owned by `owner`; null for a class not
// listed here.
std::unique_ptr<TComponent> CreateComponentOfClass(const std::string& className, TComponent& owner);
