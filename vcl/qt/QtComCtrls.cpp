#include "vcl/ComCtrls.h"

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {}

TTabSheet::TTabSheet(QWidget* parent) : TWinControl(parent) {}

QTabWidget* TTabSheet::PageControl() const
{
    // A page lives in the page control's stack of pages, not directly in it.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* pages = qobject_cast<QTabWidget*>(ancestor))
            return pages;
    }
    return nullptr;
}

bool TTabSheet::GetTabVisible() const
{
    const QTabWidget* pages = PageControl();
    return pages && pages->isTabVisible(pages->indexOf(this));
}

void TTabSheet::SetTabVisible(bool visible)
{
    QTabWidget* pages = PageControl();
    if (!pages)
        return;
    const int index = pages->indexOf(this);
    if (index >= 0 && pages->isTabVisible(index) != visible)
        pages->setTabVisible(index, visible);
}
