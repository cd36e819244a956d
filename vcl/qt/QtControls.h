// Placement of controls inside their parent: alignment and anchors.
#pragma once

#include <QSize>
#include <QWidget>

// How a control fills its parent. Set in the form as the dynamic property
// "Align" ("alLeft", "alClient"); a control without it keeps its place.
enum TAlign { alNone, alLeft, alClient };

TAlign AlignOf(const QWidget& control);
void SetAlign(QWidget& control, TAlign align);

// A container that keeps its children where the form put them when it is
// resized: aligned children fill their edge, and anchored children (dynamic
// property "Anchors", e.g. "akTop,akRight"; default "akLeft,akTop") keep
// their distance to the anchored edges as designed.
class TWinControl : public QWidget {
    Q_OBJECT
public:
    explicit TWinControl(QWidget* parent = nullptr);

    // Places every child for the current size.
    void ArrangeControls();

protected:
    void childEvent(QChildEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The size the form gave this control before adding children to it;
    // anchored distances are measured against it.
    QSize designSize_;
};
