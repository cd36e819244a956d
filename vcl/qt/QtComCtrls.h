// The page control and its pages.
#pragma once

#include <QTabWidget>

#include "vcl/Controls.h"
#include "vcl/Property.h"

class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);
};

class TTabSheet : public TWinControl {
    Q_OBJECT
public:
    explicit TTabSheet(QWidget* parent = nullptr);

private:
    QTabWidget* PageControl() const;
    bool GetTabVisible() const;
    void SetTabVisible(bool visible);

public:
    // Whether the page's tab is shown. Setting the value it already has
    // costs nothing: no relayout, no repaint.
    TProperty<TTabSheet, bool, &TTabSheet::GetTabVisible, &TTabSheet::SetTabVisible> TabVisible{this};
};
