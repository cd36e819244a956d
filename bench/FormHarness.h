// The real main window offscreen, as the refresh benchmark and the profile
// drive it: shown, its timer stopped (the benchmark calls the refresh
// itself), and the paints of each list counted.
#pragma once

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <memory>

#include "core/table/IfTableSnapshot.h"
#include "ui/Unit1.h"
#include "vcl/Forms.h"
#include "vcl/qt/QtWidgetOf.h"

// Counts paint events of one widget.
class PaintCounter : public QObject {
public:
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

class FormHarness {
public:
    explicit FormHarness(IfTableFetcher fetcher) : form_(std::make_unique<TForm1>(std::move(fetcher)))
    {
        form_->Timer1->Enabled = false;
        form_->Show();
        Watch(*form_->ListBox, &allPaints_);
        Watch(*form_->TabSheet1->FindComponent("ListBox1"), &firstPagePaints_);
        Flush();
    }

    // One refresh, as the timer runs it.
    void Refresh() { form_->Button1Click(); }

    // Lets Qt do what the refresh left for the event loop: the paints, and
    // what they leave in turn (zero-time timers start a pass later).
    static void Flush()
    {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    long AllPaints() const { return allPaints_.paints; }
    long HiddenPagePaints() const { return firstPagePaints_.paints; }
    TForm1& form() { return *form_; }

private:
    void Watch(const TComponent& component, PaintCounter* counter)
    {
        const auto* control = dynamic_cast<const TControl*>(&component);
        if (auto* list = control ? QtWidgetAs<QAbstractScrollArea>(*control) : nullptr) {
            list->viewport()->installEventFilter(counter);
        }
    }

    std::unique_ptr<TForm1> form_;
    PaintCounter allPaints_;
    PaintCounter firstPagePaints_;
};
