/*
 * Creates the shared record on first use and keeps it until exit.
 */
#include "vcl/fake/FakeWidgetSet.h"

FakeScreen& Screen()
{
    static FakeScreen screen;
    return screen;
}
