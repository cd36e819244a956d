// The window timer.
#pragma once

#include <QTimer>

#include <functional>

class TTimer : public QTimer {
    Q_OBJECT
public:
    // Enabled, firing every 1000 ms, as the class library makes it.
    explicit TTimer(QObject* owner);

    std::function<void()> OnTimer;
};
