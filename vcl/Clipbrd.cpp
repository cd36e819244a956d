/*
 * Wraps the application's widget set as a clipboard, throwing without an application object.
 */
#include "vcl/Clipbrd.h"

#include <stdexcept>

#include "vcl/Forms.h"

TClipboard Clipboard()
{
    if (!Application)
        throw std::logic_error("the clipboard needs the application object");
    return TClipboard(Application->WidgetSet());
}
