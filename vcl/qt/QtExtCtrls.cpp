/*
 * Passes each timeout to OnTimer, if set, through RunHandler, which handles exceptions.
 */
#include "vcl/ExtCtrls.h"

#include "vcl/Forms.h"

TTimer::TTimer(QObject* owner) : QTimer(owner)
{
    connect(this, &QTimer::timeout, this, [this] {
        if (OnTimer)
            RunHandler(OnTimer);
    });
    start(1000);
}
