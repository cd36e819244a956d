// The page control on a QTabWidget, its pages as the tab widget's pages.
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include <stdexcept>

#include "vcl/ComCtrls.h"
#include "vcl/qt/QtWidgetSet.h"

namespace {

class QtPageControlWidget : public QtOwnedWidget<QTabWidget, TPageControl> {
public:
    QtPageControlWidget(TPageControl& owner, QWidget* parent) : QtOwnedWidget(owner, parent)
    {
        // One row of tabs with arrows when they do not fit, as a page
        // control that is not multi-line shows them.
        setUsesScrollButtons(true);
        setElideMode(Qt::ElideNone);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTabWidget::resizeEvent(event);
        if (owner_)
            RunHandler([this] { owner_->Resized(); });
    }
};

class QtTabSheetWidget;

class QtWSTabSheetBase : public QtWinControlHandle<TWSTabSheet, QtTabSheetWidget> {
public:
    using QtWinControlHandle::QtWinControlHandle;
};

// A page. Hidden pages get their size and resize events only when they are
// shown; the class library arranges their children from the page area's
// size meanwhile.
class QtTabSheetWidget : public QtOwnedWidget<QWidget, TTabSheet> {
public:
    QtTabSheetWidget(TTabSheet& owner, QtWSTabSheetBase& handle)
        : QtOwnedWidget(owner, nullptr), handle_(&handle)
    {
    }
    void Detach()
    {
        QtOwnedWidget::Detach();
        handle_ = nullptr;
    }
    QtWSTabSheetBase* Handle() const { return handle_; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (owner_)
            RunHandler([this] { owner_->Resized(); });
    }

private:
    QtWSTabSheetBase* handle_;
};

class QtWSPageControl : public QtWinControlHandle<TWSPageControl, QtPageControlWidget> {
public:
    QtWSPageControl(TPageControl& pageControl, QWidget& parent)
        : QtWinControlHandle(new QtPageControlWidget(pageControl, &parent))
    {
    }

    TWSTabSheet* GetActivePage() const override
    {
        auto* page = widget_ ? dynamic_cast<QtTabSheetWidget*>(widget_->currentWidget()) : nullptr;
        return page ? page->Handle() : nullptr;
    }

    void SetActivePage(TWSTabSheet* page) override
    {
        if (!widget_)
            return;
        if (QWidget* sheet = WidgetOf(page))
            widget_->setCurrentWidget(sheet);
    }

    QTabWidget* Pages() const { return widget_.data(); }
};

class QtWSTabSheet : public QtWSTabSheetBase {
public:
    QtWSTabSheet(TTabSheet& sheet, QtWSPageControl& pageControl)
        : QtWSTabSheetBase(nullptr), pages_(pageControl.Pages())
    {
        auto* widget = new QtTabSheetWidget(sheet, *this);
        widget_ = widget;
        if (pages_)
            pages_->addTab(widget, QString());
    }

    // The page control places its pages.
    void SetBounds(const TBounds&) override {}
    // Every page fills the page area, shown or not.
    TBounds GetBounds() const override
    {
        const QWidget* area = PageArea();
        if (!area)
            return QtWSTabSheetBase::GetBounds();
        const QRect rect = area->geometry();
        return {rect.x(), rect.y(), rect.width(), rect.height()};
    }
    TClientSize GetClientSize() const override
    {
        const QWidget* area = PageArea();
        if (!area)
            return QtWSTabSheetBase::GetClientSize();
        return {area->width(), area->height()};
    }
    // The tab widget shows the current page and hides the others.
    void SetVisible(bool) override {}
    void SetText(const std::string& text) override
    {
        if (const int index = Index(); index >= 0)
            pages_->setTabText(index, ToQt(text));
    }

    void SetTabVisible(bool visible) override
    {
        const int index = Index();
        if (index >= 0 && pages_->isTabVisible(index) != visible)
            pages_->setTabVisible(index, visible);
    }
    bool GetTabVisible() const override
    {
        const int index = Index();
        return index >= 0 && pages_->isTabVisible(index);
    }

private:
    int Index() const { return pages_ && widget_ ? pages_->indexOf(widget_) : -1; }
    // The tab widget's stack of pages, which the pages fill.
    const QWidget* PageArea() const { return widget_ ? widget_->parentWidget() : nullptr; }

    QPointer<QTabWidget> pages_;
};

}  // namespace

std::unique_ptr<TWSPageControl> CreateWSPageControl(TPageControl& pageControl, TWSWinControl& parent)
{
    return std::make_unique<QtWSPageControl>(pageControl, ParentWidget(parent));
}

std::unique_ptr<TWSTabSheet> CreateWSTabSheet(TTabSheet& sheet, TWSPageControl& pageControl)
{
    auto* pages = dynamic_cast<QtWSPageControl*>(&pageControl);
    if (!pages || !pages->Pages())
        throw std::logic_error("a page's page control has no Qt widget");
    return std::make_unique<QtWSTabSheet>(sheet, *pages);
}
