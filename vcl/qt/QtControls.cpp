/*
 * Keeps child controls in place when their parent changes size. Alignment and anchors are read
 * from dynamic properties of each child. The first child added fixes the parent's design size, and
 * a child's design rectangle is recorded when its anchors or left alignment first have to be
 * applied. Each arrangement starts from those two and the current size, not from the previous
 * result, so repeated resizing cannot make a control drift.
 */
#include "vcl/Controls.h"

#include <QChildEvent>
#include <QRect>
#include <QResizeEvent>
#include <QVariant>
#include <QtGlobal>

namespace {

constexpr char kAlignProperty[] = "Align";
constexpr char kAnchorsProperty[] = "Anchors";
// A control's rectangle as designed, kept from its first placement on.
constexpr char kDesignRectProperty[] = "_vcl_designRect";

// One bit per edge, so a control's anchors combine in an int.
enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
constexpr int kDefaultAnchors = akLeft | akTop;

struct NamedAnchor {
    const char16_t* name;
    TAnchor anchor;
};
constexpr NamedAnchor kAnchorNames[] = {
    {u"akLeft", akLeft}, {u"akTop", akTop}, {u"akRight", akRight}, {u"akBottom", akBottom}};

int AnchorsOf(const QWidget& control)
{
    const QVariant value = control.property(kAnchorsProperty);
    if (!value.isValid())
        return kDefaultAnchors;
    const QString text = value.toString();
    int anchors = 0;
    // "akTop, akRight" gives 2 | 4 = 6. An unknown name is reported and adds no bit.
    for (const QStringView name : QStringView(text).split(u',')) {
        const QStringView wanted = name.trimmed();
        bool known = false;
        for (const NamedAnchor& entry : kAnchorNames) {
            if (wanted == QStringView(entry.name)) {
                anchors |= entry.anchor;
                known = true;
            }
        }
        if (!known)
            qWarning("%s: unknown anchor \"%s\" ignored", qPrintable(control.objectName()),
                     qPrintable(wanted.toString()));
    }
    return anchors;
}

// A change of the parent's extent along one axis: anchored on both sides the
// control stretches, on the far side alone it moves along.
void FollowEdges(int& position, int& extent, int growth, bool nearEdge, bool farEdge)
{
    if (nearEdge && farEdge)
        extent += growth;
    else if (farEdge)
        position += growth;
}

// With design x 10 and width 80 in a parent 100 wide, growth to 150 gives width 130 when anchored
// left and right, and x 60 when anchored right alone.
QRect Placement(TAlign align, int anchors, const QRect& design, QSize designParent, QSize parent)
{
    int x = design.x();
    int y = design.y();
    int width = design.width();
    int height = design.height();
    FollowEdges(x, width, parent.width() - designParent.width(), anchors & akLeft, anchors & akRight);
    FollowEdges(y, height, parent.height() - designParent.height(), anchors & akTop,
                anchors & akBottom);
    // Left alignment overrides the position and height found above; the width still follows the
    // anchors.
    if (align == alLeft)
        return QRect(0, 0, width, parent.height());
    return QRect(x, y, width, height);
}

}  // namespace

TAlign AlignOf(const QWidget& control)
{
    const QVariant value = control.property(kAlignProperty);
    if (!value.isValid())
        return alNone;
    const QString name = value.toString();
    if (name == u"alClient")
        return alClient;
    if (name == u"alLeft")
        return alLeft;
    if (name != u"alNone")
        qWarning("%s: unknown alignment \"%s\" ignored", qPrintable(control.objectName()),
                 qPrintable(name));
    return alNone;
}

void SetAlign(QWidget& control, TAlign align)
{
    // Indexed by TAlign, so the names must stay in the enum's order.
    static constexpr const char* kNames[] = {"alNone", "alLeft", "alClient"};
    control.setProperty(kAlignProperty, QString::fromLatin1(kNames[align]));
    if (auto* parent = qobject_cast<TWinControl*>(control.parentWidget()))
        parent->ArrangeControls();
}

TWinControl::TWinControl(QWidget* parent) : QWidget(parent) {}

void TWinControl::ArrangeControls()
{
    for (QObject* child : children()) {
        auto* control = qobject_cast<QWidget*>(child);
        // A window has a parent too, but its position is not relative to it.
        if (!control || control->isWindow())
            continue;
        const TAlign align = AlignOf(*control);
        if (align == alClient) {
            control->setGeometry(rect());
            continue;
        }
        const int anchors = AnchorsOf(*control);
        // Default anchors already mean a fixed place, and without a design size there is no growth
        // to measure.
        if ((align == alNone && anchors == kDefaultAnchors) || !designSize_.isValid())
            continue;
        QVariant design = control->property(kDesignRectProperty);
        if (!design.isValid()) {
            design = control->geometry();
            control->setProperty(kDesignRectProperty, design);
        }
        control->setGeometry(Placement(align, anchors, design.toRect(), designSize_, size()));
    }
}

void TWinControl::childEvent(QChildEvent* event)
{
    // The size starts out invalid, so children added later leave the reference as it is.
    if (event->added() && !designSize_.isValid())
        designSize_ = size();
    QWidget::childEvent(event);
}

void TWinControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeControls();
}
