// What the Win32 tests of the native window share: the native window
// behind a control or a form, and a fixture that shows the form over
// scripted tables.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ScriptedTables.h"
#include "WindowProbes.h"
#include "WindowTestSupport.h"
#include "vcl/win32/Win32WidgetOf.h"

inline HWND Native(const TControl& control)
{
    return Win32WidgetOf(control);
}

class ShownFormTest : public ::testing::Test {
protected:
    std::unique_ptr<TForm1> MakeShownForm()
    {
        auto form = FormWithoutTimer(tables.Fetcher());
        ShowAndSettle(*form);
        return form;
    }

    ScriptedTables tables;
};
