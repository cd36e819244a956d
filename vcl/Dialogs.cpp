/*
 * Shows a message box through the application object and throws when there is none.
 */
#include "vcl/Dialogs.h"

#include <stdexcept>

#include "vcl/Forms.h"

void ShowMessage(const std::string& text)
{
    if (!Application)
        throw std::logic_error("a message box needs the application object");
    Application->WidgetSet().MessageBox(Application->Title, text, mtCustom);
}
