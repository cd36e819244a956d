// Reads what the real window shows, and closes its failure message the way a
// user would, so that tests can drive TForm1 without a person at the screen.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/IfTableSnapshot.h"
#include "ui/Unit1.h"
#include "vcl/Forms.h"
#include "vcl/qt/QtWidgetOf.h"

namespace hardening {

// Everything the refresh writes: the nine lists and the eight tabs it may hide.
struct WindowText {
    std::array<QStringList, kIfTableCapacity> pages;
    std::array<bool, kIfTableCapacity> tabVisible{};
    QStringList all;
    bool allTabVisible = false;

    bool operator==(const WindowText& other) const
    {
        return pages == other.pages && tabVisible == other.tabVisible && all == other.all &&
               allTabVisible == other.allTabVisible;
    }
};

// The lines the view of a list box shows, found as the refresh finds it:
// "ListBox1".."ListBox8" owned by their page, "ListBox" by the form.
inline QStringList ListLines(const TComponent& owner, const std::string& name)
{
    QStringList lines;
    const auto* list = dynamic_cast<const TListBox*>(owner.FindComponent(name));
    const QListView* view = list ? QtWidgetAs<QListView>(*list) : nullptr;
    if (view == nullptr || view->model() == nullptr) {
        lines << QStringLiteral("<no list box named %1>").arg(QString::fromStdString(name));
        return lines;
    }
    const QAbstractItemModel& model = *view->model();
    for (int row = 0; row < model.rowCount(); ++row) {
        lines << model.data(model.index(row, 0), Qt::DisplayRole).toString();
    }
    return lines;
}

inline WindowText ReadWindow(const TForm1& form)
{
    WindowText text;
    const std::array<TTabSheet*, kIfTableCapacity> sheets{form.TabSheet1, form.TabSheet2,
                                                          form.TabSheet3, form.TabSheet4,
                                                          form.TabSheet5, form.TabSheet6,
                                                          form.TabSheet7, form.TabSheet8};
    for (uint32_t r = 0; r < kIfTableCapacity; ++r) {
        text.pages[r] = ListLines(*sheets[r], "ListBox" + std::to_string(r + 1));
        text.tabVisible[r] = sheets[r]->TabVisible;
    }
    text.all = ListLines(form, "ListBox");
    text.allTabVisible = form.TabSheet9->TabVisible;
    return text;
}

// Lines as the list box shows 8-bit text: decoded, bad bytes replaced.
inline QStringList Shown(const std::vector<std::string>& lines)
{
    QStringList shown;
    for (const std::string& line : lines) {
        shown << QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
    }
    return shown;
}

// Answers the next modal message box with OK once it is open, recording its
// text. ShowMessage runs the box's own event loop, where this fires.
class MessageCloser {
public:
    void ArmOnce()
    {
        QTimer::singleShot(0, [this] { CloseWhenOpen(0); });
    }

    std::vector<QString> seen;

private:
    void CloseWhenOpen(int tries)
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            if (tries < 1000) {
                QTimer::singleShot(1, [this, tries] { CloseWhenOpen(tries + 1); });
            }
            return;
        }
        seen.push_back(box->text());
        box->button(QMessageBox::Ok)->click();
    }
};

// The window is drawn off screen; no display is needed. Call before the
// application object is made.
inline void UseOffscreenPlatform()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// The offscreen platform says "does not support propagateSizeHints" each
// time a message box opens: noise that would bury the test's own output.
inline void QuietOffscreenNotes()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.contains(QLatin1String("does not support propagateSizeHints"))) {
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        }
    });
}

// An application object for a forked child, which has no argv of its own.
class ChildApplication {
public:
    ChildApplication()
    {
        UseOffscreenPlatform();
        application_ = std::make_unique<TApplication>(argc_, argv_);
        QuietOffscreenNotes();
    }

private:
    int argc_ = 1;
    char name_[16] = "hardening";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<TApplication> application_;
};

}  // namespace hardening
