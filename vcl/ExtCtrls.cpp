#include "vcl/ExtCtrls.h"

TTimer::TTimer(QObject* owner) : QTimer(owner)
{
    connect(this, &QTimer::timeout, this, [this] {
        if (OnTimer)
            OnTimer();
    });
    start(1000);
}
