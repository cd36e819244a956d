// The handles of the window timer, on a QTimer whose ticks arrive in the
// message loop, and of the paint box.
#include <QTimer>

#include <algorithm>
#include <climits>

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/qt/QtWSControls.h"
#include "vcl/qt/QtWSGraphics.h"
#include "vcl/qt/QtWidgets.h"

namespace {

class TQtWSTimer : public TWSTimer {
public:
    explicit TQtWSTimer(TTimer& owner)
    {
        QObject::connect(&timer_, &QTimer::timeout, [&owner] { RunHandler([&owner] { owner.Timer(); }); });
    }

    void Restart(unsigned interval, bool enabled) override
    {
        if (enabled && interval > 0)
            timer_.start(static_cast<int>(std::min<unsigned>(interval, INT_MAX)));
        else
            timer_.stop();
    }

private:
    QTimer timer_;
};

class TQtWSPaintBox : public TQtWSControl<TWSPaintBox, QtPaintBoxWidget> {
public:
    TQtWSPaintBox(TPaintBox& paintBox, QWidget& parent)
        : TQtWSControl(new QtPaintBoxWidget(paintBox, &parent))
    {
    }
    // Qt joins the requests into one paint.
    void Invalidate() override
    {
        if (widget_)
            widget_->update();
    }
    void InvalidateRect(const TRect& rect) override
    {
        if (widget_)
            widget_->update(QtRect(rect));
    }
    // Qt moves the pixels in its backing store, or on the X server.
    void Scroll(const TRect& rect, int dx) override
    {
        if (widget_)
            widget_->scroll(dx, 0, QtRect(rect));
    }
    void SetAccessibleName(const std::string& name) override
    {
        if (widget_)
            widget_->setAccessibleName(ToQt(name));
    }
    void SetAccessibleDescription(const std::string& description) override
    {
        if (widget_)
            widget_->setAccessibleDescription(ToQt(description));
    }
};

}  // namespace

std::unique_ptr<TWSTimer> CreateWSTimer(TTimer& timer)
{
    return std::make_unique<TQtWSTimer>(timer);
}

std::unique_ptr<TWSPaintBox> CreateWSPaintBox(TPaintBox& paintBox, TWSWinControl& parent)
{
    return std::make_unique<TQtWSPaintBox>(paintBox, QtParentWidget(parent));
}
