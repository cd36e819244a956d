// The handles of the page control on a QTabWidget and of its pages, the
// tab widget's pages.
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "vcl/ComCtrls.h"
#include "vcl/qt/QtWSControls.h"
#include "vcl/qt/QtWidgets.h"

namespace {

class TQtWSTabSheet;

// The tab widget holds only the pages that have a tab, so that the arrow
// keys, Ctrl+Tab, the wheel and screen readers know of those alone. A page
// without a tab that the program shows is put in with its tab hidden, and
// taken out again once another page is shown.
class TQtWSPageControl : public TQtWSWinControl<TWSPageControl, QtPageControlWidget> {
public:
    TQtWSPageControl(TPageControl& pageControl, QWidget& parent)
        : TQtWSWinControl(new QtPageControlWidget(pageControl, &parent))
    {
        shown_ =
            QObject::connect(widget_, &QTabWidget::currentChanged, widget_, [this] { DropTablessPage(); });
    }
    ~TQtWSPageControl() override;

    TWSTabSheet* GetActivePage() const override;
    void SetActivePage(TWSTabSheet* page) override;
    // The pages are reached through the tab row, not by Tab.
    void SetTabOrder(const std::vector<TWSControl*>&) override { ChainPages(); }

    // For the pages.
    QTabWidget* Pages() const { return widget_.data(); }
    void Add(TQtWSTabSheet& sheet);
    void Remove(TQtWSTabSheet& sheet);
    void ShowTab(TQtWSTabSheet& sheet, bool visible);
    void Retitle(TQtWSTabSheet& sheet);
    // Tab goes from the tab row into the page shown: every page's tab stops
    // follow the tab row in the focus chain. Qt orders tab stops only, so a
    // page's own are placed, not the page.
    void ChainPages();

private:
    int TabOf(const TQtWSTabSheet& sheet) const;
    // Where the page's tab goes: after the tabs of the pages before it.
    int TabPlace(const TQtWSTabSheet& sheet) const;
    void InsertTab(TQtWSTabSheet& sheet);
    void TakeOut(TQtWSTabSheet& sheet);
    // The page without a tab leaves once another page is shown.
    void DropTablessPage();

    std::vector<TQtWSTabSheet*> sheets_;  // in the order they were made
    TQtWSTabSheet* tabless_ = nullptr;    // shown without a tab
    QMetaObject::Connection shown_;       // to the tab widget's page changes
};

class TQtWSTabSheet : public TQtWSWinControl<TWSTabSheet, QtTabSheetWidget> {
public:
    TQtWSTabSheet(TTabSheet& sheet, TQtWSPageControl& pageControl)
        : TQtWSWinControl(nullptr), pageControl_(&pageControl)
    {
        widget_ = new QtTabSheetWidget(sheet, *this);
        pageControl.Add(*this);
    }
    ~TQtWSTabSheet() override
    {
        if (pageControl_)
            pageControl_->Remove(*this);
    }

    // The page control places its pages.
    void SetBounds(const TBounds&) override {}
    // Every page fills the page area, shown or not.
    TBounds GetBounds() const override
    {
        const QWidget* area = PageArea();
        if (!area)
            return TQtWSWinControl::GetBounds();
        const QRect rect = area->geometry();
        return {rect.x(), rect.y(), rect.width(), rect.height()};
    }
    TClientSize GetClientSize() const override
    {
        const QWidget* area = PageArea();
        if (!area)
            return TQtWSWinControl::GetClientSize();
        return {area->width(), area->height()};
    }
    // The tab widget shows the current page and hides the others.
    void SetVisible(bool) override {}
    void SetText(const std::string& text) override
    {
        text_ = ToQt(text);
        if (pageControl_)
            pageControl_->Retitle(*this);
    }
    void SetTabOrder(const std::vector<TWSControl*>& children) override
    {
        TQtWSWinControl::SetTabOrder(children);
        if (pageControl_)
            pageControl_->ChainPages();
    }

    void SetTabVisible(bool visible) override
    {
        if (pageControl_)
            pageControl_->ShowTab(*this, visible);
    }
    bool GetTabVisible() const override { return tabVisible_; }

    // For the page control.
    QWidget* Widget() const { return widget_.data(); }
    const QString& Text() const { return text_; }
    bool tabVisible_ = true;
    void Detach() { pageControl_ = nullptr; }

private:
    // The tab widget's stack of pages, which the pages fill; a page without
    // a tab stays in it, hidden.
    const QWidget* PageArea() const { return widget_ ? widget_->parentWidget() : nullptr; }

    TQtWSPageControl* pageControl_;
    QString text_;
};

TQtWSPageControl::~TQtWSPageControl()
{
    // The tab widget goes after this handle, changing pages as it goes.
    QObject::disconnect(shown_);
    for (TQtWSTabSheet* sheet : sheets_)
        sheet->Detach();
}

TWSTabSheet* TQtWSPageControl::GetActivePage() const
{
    auto* page = widget_ ? dynamic_cast<QtTabSheetWidget*>(widget_->currentWidget()) : nullptr;
    return page ? page->Handle() : nullptr;
}

void TQtWSPageControl::SetActivePage(TWSTabSheet* page)
{
    auto* sheet = dynamic_cast<TQtWSTabSheet*>(page);
    if (!widget_ || !sheet || !sheet->Widget())
        return;
    TQtWSTabSheet* leaving = std::exchange(tabless_, nullptr);
    if (!sheet->tabVisible_) {
        InsertTab(*sheet);
        widget_->setTabVisible(TabOf(*sheet), false);
        tabless_ = sheet;
    }
    widget_->setCurrentWidget(sheet->Widget());
    if (leaving && leaving != sheet)
        TakeOut(*leaving);
}

void TQtWSPageControl::Add(TQtWSTabSheet& sheet)
{
    sheets_.push_back(&sheet);
    InsertTab(sheet);
    ChainPages();
}

void TQtWSPageControl::Remove(TQtWSTabSheet& sheet)
{
    if (tabless_ == &sheet)
        tabless_ = nullptr;
    sheets_.erase(std::remove(sheets_.begin(), sheets_.end(), &sheet), sheets_.end());
    TakeOut(sheet);
}

void TQtWSPageControl::ShowTab(TQtWSTabSheet& sheet, bool visible)
{
    if (sheet.tabVisible_ == visible)
        return;
    sheet.tabVisible_ = visible;
    if (&sheet == tabless_) {
        // Shown already: it keeps its place and now shows its tab.
        tabless_ = nullptr;
        widget_->setTabVisible(TabOf(sheet), true);
        widget_->KeepCurrentTabInView();
    } else if (visible) {
        InsertTab(sheet);
    } else {
        // Taking out the page shown shows the next page with a tab, else
        // the one before.
        TakeOut(sheet);
    }
}

void TQtWSPageControl::Retitle(TQtWSTabSheet& sheet)
{
    if (const int tab = TabOf(sheet); tab >= 0)
        widget_->setTabText(tab, sheet.Text());
}

void TQtWSPageControl::ChainPages()
{
    if (!widget_)
        return;
    QWidget* previous = widget_->TabRow();
    for (const TQtWSTabSheet* sheet : sheets_) {
        QWidget* page = sheet->Widget();
        if (!page)
            continue;
        // The page's tab stops in the order the focus chain has them, which
        // the page's own tab order set; those inside one of them go with it.
        std::vector<QWidget*> stops;
        QWidget* start = page->window();
        for (QWidget* w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain()) {
            const bool inStop = std::any_of(stops.begin(), stops.end(),
                                            [w](const QWidget* stop) { return stop->isAncestorOf(w); });
            if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !inStop)
                stops.push_back(w);
        }
        for (QWidget* stop : stops) {
            QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

int TQtWSPageControl::TabOf(const TQtWSTabSheet& sheet) const
{
    return widget_ && sheet.Widget() ? widget_->indexOf(sheet.Widget()) : -1;
}

int TQtWSPageControl::TabPlace(const TQtWSTabSheet& sheet) const
{
    int place = 0;
    for (const TQtWSTabSheet* each : sheets_) {
        if (each == &sheet)
            break;
        place += TabOf(*each) >= 0;
    }
    return place;
}

void TQtWSPageControl::InsertTab(TQtWSTabSheet& sheet)
{
    if (widget_ && sheet.Widget() && TabOf(sheet) < 0)
        widget_->insertTab(TabPlace(sheet), sheet.Widget(), sheet.Text());
}

void TQtWSPageControl::DropTablessPage()
{
    if (!tabless_ || !widget_ || widget_->currentWidget() == tabless_->Widget())
        return;
    TakeOut(*std::exchange(tabless_, nullptr));
}

void TQtWSPageControl::TakeOut(TQtWSTabSheet& sheet)
{
    if (const int tab = TabOf(sheet); tab >= 0)
        widget_->RemovePage(tab);
}

}  // namespace

std::unique_ptr<TWSPageControl> CreateWSPageControl(TPageControl& pageControl, TWSWinControl& parent)
{
    return std::make_unique<TQtWSPageControl>(pageControl, QtParentWidget(parent));
}

std::unique_ptr<TWSTabSheet> CreateWSTabSheet(TTabSheet& sheet, TWSPageControl& pageControl)
{
    auto* pages = dynamic_cast<TQtWSPageControl*>(&pageControl);
    if (!pages || !pages->Pages())
        throw std::logic_error("a page's page control has no Qt widget");
    return std::make_unique<TQtWSTabSheet>(sheet, *pages);
}
