// Buttons, the check box and the list box.
#pragma once

#include <QCheckBox>
#include <QListView>
#include <QPushButton>

#include <string>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/Property.h"

class TListBox;
class TListBoxLines;
class TListBoxItemDelegate;

// Buttons announce a user's click as OnClick, which runs its handler
// through RunHandler.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

signals:
    void OnClick();
};

class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget* parent = nullptr);

private:
    bool GetChecked() const;
    void SetChecked(bool checked);

public:
    TProperty<TCheckBox, bool, &TCheckBox::GetChecked, &TCheckBox::SetChecked> Checked{this};

signals:
    // Clicked by the user; setting Checked from code does not click it.
    void OnClick();
};

// The lines of a list box. BeginUpdate and EndUpdate nest; inside them Clear
// and Add only gather the new lines, and the outermost EndUpdate hands them
// to the view in one go, so a refill repaints the list at most once and not
// at all when no line changed. Outside them each call is shown at once.
class TStrings {
public:
    void BeginUpdate();
    void EndUpdate();
    void Add(const std::string& line);
    void Clear();

private:
    friend class TListBox;
    explicit TStrings(TListBox& owner);
    // An exception left a handler inside a bracket: show what was gathered.
    void CloseAbandonedUpdate();
    void ShowIfNotUpdating();

    TListBox& owner_;
    std::vector<std::string> lines_;  // slots are reused by the next refill
    size_t count_ = 0;
    int updateDepth_ = 0;
};

// A list of text lines. Its row height comes from the dynamic property
// "ItemHeight" (13 unless the form says otherwise). A changed line repaints
// its row only, with its text laid out once per change.
class TListBox : public QListView {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);

    TStrings Items;

    void Clear();

    // Qt draws every widget off screen through its window's backing store,
    // so lists never flicker; the flag only keeps the form's setting.
    bool DoubleBuffered = false;

private:
    friend class TStrings;
    TAlign GetAlign() const;
    void SetAlign(TAlign align);
    void ShowLines(const std::vector<std::string>& lines, size_t count);

public:
    TProperty<TListBox, TAlign, &TListBox::GetAlign, &TListBox::SetAlign> Align{this};

protected:
    bool event(QEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TListBoxLines* lines_;
    TListBoxItemDelegate* delegate_;
};
