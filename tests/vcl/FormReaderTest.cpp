// Forms built from their text description: what is read, and what is refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vcl/fake/FakeWidgetSet.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/FormReader.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

namespace {

// One reading covers several kinds of value: doubled quotes, a character code between quoted runs,
// a negative number, sets, dotted names and nested objects. Pages names Second as its ActivePage
// before Second is described, so that name cannot be resolved on the line where it stands. The
// first test checks these very numbers; change both together.
constexpr char kSmallForm[] = R"(object Probe: TProbeForm
  Left = 10
  Top = 20
  Width = 308
  Height = 234
  Caption = 'It''s a '#80'robe'
  ClientHeight = 200
  ClientWidth = 300
  Color = clBtnFace
  Constraints.MinHeight = 134
  Constraints.MinWidth = 208
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'Tahoma'
  Font.Style = []
  object Go: TButton
    Left = 220
    Top = 10
    Width = 70
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'Go'
    TabOrder = 1
    OnClick = GoClick
  end
  object Pages: TPageControl
    Left = 0
    Top = 0
    Width = 200
    Height = 200
    ActivePage = Second
    Align = alLeft
    TabOrder = 0
    object First: TTabSheet
      Caption = 'One'
    end
    object Second: TTabSheet
      Caption = 'Two'
      object Lines: TListBox
        Align = alClient
        ItemHeight = 13
      end
    end
  end
  object Sorted: TCheckBox
    Left = 210
    Top = 50
    Width = 80
    Height = 17
    Caption = 'Sorted'
    Checked = True
    OnClick = GoClick
  end
  object Tick: TTimer
    Interval = 250
    Enabled = False
    OnTimer = GoClick
  end
end
)";

// The component fields start as null and ReadForm fills them through Published, so each needs an
// entry there under the name the text uses. clicks counts the runs of the one published method,
// which three components share.
class TProbeForm : public TForm {
public:
    TButton* Go = nullptr;
    TPageControl* Pages = nullptr;
    TTabSheet* First = nullptr;
    TTabSheet* Second = nullptr;
    TListBox* Lines = nullptr;
    TCheckBox* Sorted = nullptr;
    TTimer* Tick = nullptr;
    int clicks = 0;

    // Pairs the names in the text with this form's fields and handler. The handler captures this,
    // so the result is for use while the form lives; the tests make it right in the call to
    // ReadForm.
    TPublished Published()
    {
        TPublished published;
        published.Field("Go", Go)
            .Field("Pages", Pages)
            .Field("First", First)
            .Field("Second", Second)
            .Field("Lines", Lines)
            .Field("Sorted", Sorted)
            .Field("Tick", Tick)
            .Method("GoClick", [this] { ++clicks; });
        return published;
    }
};

// The form is on the heap so that its address stays the same when the pointer is returned: its
// components have it as owner and parent, and the GoClick handler has captured it.
std::unique_ptr<TProbeForm> Read(const std::string& text)
{
    auto form = std::make_unique<TProbeForm>();
    ReadForm(*form, "TProbeForm", text, form->Published());
    return form;
}

// The minimum client size follows from the numbers in the text: the frame is 308 - 300 = 8 wide
// and 234 - 200 = 34 high, so an outer minimum of 208 by 134 leaves 200 by 100 inside.
TEST(FormReaderTest, ReadsPropertiesBindsFieldsAndEvents)
{
    const auto form = Read(kSmallForm);

    EXPECT_EQ(form->Name, "Probe");
    // A doubled quote inside quotes stands for one quote, and #80 is the character P, so the three
    // pieces join without a gap.
    EXPECT_EQ(std::string(form->Caption), "It's a Probe");
    EXPECT_EQ(form->ClientWidth, 300);
    EXPECT_EQ(form->ClientHeight, 200);
    EXPECT_EQ(form->Left, 10);
    EXPECT_EQ(form->Top, 20);
    // The outer minimum less the frame the form was designed with.
    EXPECT_EQ(NativeMinClientSize(*form), (TClientSize{200, 100}));
    EXPECT_EQ(NativeFontName(*form), "Tahoma");
    EXPECT_EQ(NativeFontHeight(*form), -13);

    // An assertion that ends the test, since the lines below go through this pointer.
    ASSERT_NE(form->Go, nullptr);
    EXPECT_EQ(form->Go->Owner(), form.get());
    EXPECT_EQ(form->Go->Parent, form.get());
    EXPECT_EQ(std::string(form->Go->Caption), "Go");
    EXPECT_EQ(form->Go->BoundsRect(), (TBounds{220, 10, 70, 25}));
    // Nesting in the text decides the Parent, while the form owns the components at whatever depth
    // they stand.
    EXPECT_EQ(form->Lines->Parent, form->Second);
    EXPECT_EQ(form->Lines->Owner(), form.get());
    EXPECT_EQ(form->Pages->PageCount(), 2);
    EXPECT_EQ(form->Pages->ActivePage, form->Second);
    EXPECT_TRUE(form->Sorted->Checked);
    EXPECT_EQ(form->Tick->Interval, 250u);
    EXPECT_FALSE(form->Tick->Enabled);

    // Tab order follows TabOrder, not the order of the description.
    const std::vector<const TWSControl*> order{form->Pages->Handle(), form->Go->Handle()};
    // Pages has TabOrder 0 and Go has 1, although Go is described first. Sorted gives no TabOrder
    // and is not expected here.
    EXPECT_EQ(NativeTabOrder(*form), order);

    form->Go->Click();
    form->Sorted->Click();
    form->Tick->Timer();
    // Each of the three calls above runs GoClick once. The click on Sorted also turns off the
    // check it was read with.
    EXPECT_EQ(form->clicks, 3);
    EXPECT_FALSE(form->Sorted->Checked);
}

TEST(FormReaderTest, RefusesWhatItCannotReadNamingTheLine)
{
    const std::string header = "object Probe: TProbeForm\n";
    // Describes all seven published names, for the cases whose fault lies elsewhere: a text read
    // to its end without them is refused for the missing Go instead. Cases that fail sooner leave
    // it out.
    const std::string fields =
        "  object Go: TButton\n  end\n  object Pages: TPageControl\n"
        "    object First: TTabSheet\n    end\n    object Second: TTabSheet\n"
        "      object Lines: TListBox\n      end\n    end\n  end\n"
        "  object Sorted: TCheckBox\n  end\n  object Tick: TTimer\n  end\n";
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"another class", "object Probe: TOther\nend\n", "line 1: describes a TOther"},
        {"unknown class", header + "  object X: TMemo\n  end\n" + fields + "end\n",
         "line 2: unknown class TMemo"},
        {"unknown property", header + "  Wibble = 1\n" + fields + "end\n", "line 2: no property Wibble"},
        {"text for a number", header + "  Left = 'ten'\n" + fields + "end\n",
         "line 2: Left must be a number"},
        {"number out of range", header + "  Left = 99999999999\n" + fields + "end\n",
         "line 2: number out of range"},
        {"open text", header + "  Caption = 'no end\n" + fields + "end\n", "line 2: text not closed"},
        {"unknown anchor", header + "  object Go: TButton\n    Anchors = [akMiddle]\n  end\n",
         "line 3: unknown anchor akMiddle"},
        {"unknown method", header + "  object Go: TButton\n    OnClick = Nowhere\n  end\n",
         "line 3: no published method Nowhere"},
        {"field of another type", header + "  object Go: TCheckBox\n  end\n",
         "line 2: the published field Go has another type"},
        {"same name twice", header + fields + "  object Go: TTimer\n  end\nend\n",
         "a second component named Go"},
        {"control in a timer", header + "  object T: TTimer\n    object B: TButton\n    end\n  end\n",
         "B must be inside a form or a control"},
        {"page outside a page control", header + "  object P: TTabSheet\n  end\n",
         "line 2: a tab sheet's parent must be a page control"},
        {"active page elsewhere",
         header + "  object Pages: TPageControl\n    ActivePage = Go\n  end\n  object Go: TButton\n"
                  "  end\nend\n",
         "line 3: Go is not a page of Pages"},
        {"unsupported colour", header + "  Color = clRed\n" + fields + "end\n",
         "only clBtnFace is supported"},
        {"property after an object", header + fields + "  Left = 1\nend\n",
         "properties come before the objects inside"},
        {"missing end", header + fields, "expected 'object' or 'end'"},
        {"text after the end", header + fields + "end\nend\n", "text after the form's closing"},
        {"unbound field", header + "end\n", "line 1: nothing named Go"},
        {"zero item height",
         header + "  object Pages: TPageControl\n    object S: TTabSheet\n      object L: TListBox\n"
                  "        ItemHeight = 0\n      end\n    end\n  end\nend\n",
         "line 5: ItemHeight must be positive"},
        {"zero font height", header + "  Font.Height = 0\n" + fields + "end\n",
         "line 2: a font height of 0 has no size"},
        {"label for nothing",
         header + "  object L: TLabel\n    FocusControl = Nowhere\n  end\n" + fields + "end\n",
         "line 3: Nowhere is no control of the form"},
        {"drop-down list to type in", header + "  object C: TComboBox\n    Style = csDropDown\n  end\n",
         "line 3: only csDropDownList is supported for Style"},
    };
    for (const auto& c : cases) {
        TProbeForm form;
        try {
            ReadForm(form, "TProbeForm", c.text, form.Published());
            // Reached only when ReadForm did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.what << ": read without complaint";
        } catch (const EReadError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.what << ": " << error.what();
        }
        // Nothing half-built is left: no component, no field pointing at one.
        EXPECT_EQ(form.ComponentCount(), 0) << c.what;
        // In "same name twice" the first Go has been read by the time the second is refused, so
        // the field has to go back to null.
        EXPECT_EQ(form.Go, nullptr) << c.what;
        EXPECT_EQ(form.Lines, nullptr) << c.what;
    }
}

}  // namespace
