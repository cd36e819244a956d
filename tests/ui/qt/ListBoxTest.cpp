// The list box on Qt: what its update brackets hand to the view and its
// model, and what the view shows.
#include <gtest/gtest.h>

#include <QAbstractItemModel>

#include <stdexcept>
#include <string>
#include <vector>

#include "QtProbes.h"
#include "WindowTestSupport.h"

namespace {

// Notes every change the list's model announces to its view.
class ModelChanges : public QObject {
public:
    explicit ModelChanges(const QAbstractItemModel& model)
    {
        auto range = [](const char* what, int first, int last) {
            return std::string(what) + " " + std::to_string(first) + "-" + std::to_string(last);
        };
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [=](const QModelIndex& first, const QModelIndex& last) {
                    seen.push_back(range("changed", first.row(), last.row()));
                });
        connect(
            &model, &QAbstractItemModel::rowsInserted, this,
            [=](const QModelIndex&, int first, int last) { seen.push_back(range("inserted", first, last)); });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [=](const QModelIndex&, int first, int last) {
            seen.push_back(range("removed", first, last));
        });
        connect(&model, &QAbstractItemModel::modelReset, this, [this] { seen.push_back("reset"); });
        connect(&model, &QAbstractItemModel::layoutChanged, this, [this] { seen.push_back("layout"); });
    }
    std::vector<std::string> seen;
};

TEST(ListBoxTest, ARefillChangesOnlyWhatDiffers)
{
    const struct {
        const char* what;
        Lines before, after;
        std::vector<std::string> changes;
    } cases[] = {
        {"same lines", {"a", "b", "c"}, {"a", "b", "c"}, {}},
        {"one text", {"a", "b", "c"}, {"a", "x", "c"}, {"changed 1-1"}},
        {"texts apart", {"a", "b", "c", "d"}, {"x", "b", "c", "y"}, {"changed 0-0", "changed 3-3"}},
        {"a run", {"a", "b", "c", "d"}, {"a", "x", "y", "d"}, {"changed 1-2"}},
        {"longer", {"a", "b"}, {"a", "b", "c", "d"}, {"inserted 2-3"}},
        {"longer and changed", {"a", "b"}, {"a", "x", "c"}, {"inserted 2-2", "changed 1-1"}},
        {"shorter and changed", {"a", "b", "c"}, {"x", "b"}, {"removed 2-2", "changed 0-0"}},
        {"shorter", {"a", "b", "c", "d"}, {"a", "b"}, {"removed 2-3"}},
        {"emptied", {"a", "b"}, {}, {"removed 0-1"}},
        {"filled", {}, {"a"}, {"inserted 0-0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ListHost host;
        TListBox& list = *host.list;
        Refill(list, c.before);
        ModelChanges changes(*ViewOf(list).model());
        Refill(list, c.after);
        EXPECT_EQ(changes.seen, c.changes);
        EXPECT_EQ(ShownLines(list), c.after);
        EXPECT_EQ(LinesOf(list), c.after);
    }
}

TEST(ListBoxTest, NestedBracketsShowTheLinesWhenTheOutermostCloses)
{
    ListHost host;
    TListBox& list = *host.list;
    Refill(list, {"old"});
    list.Items.BeginUpdate();
    list.Items.BeginUpdate();
    list.Clear();
    list.Items.Add("new");
    list.Items.Add("lines");
    list.Items.EndUpdate();
    EXPECT_EQ(ShownLines(list), Lines{"old"});
    // The layer reads back what was added, held back or not.
    EXPECT_EQ(LinesOf(list), (Lines{"new", "lines"}));
    list.Items.EndUpdate();
    EXPECT_EQ(ShownLines(list), (Lines{"new", "lines"}));
}

TEST(ListBoxTest, OutsideABracketEveryCallShowsAtOnce)
{
    ListHost host;
    TListBox& list = *host.list;
    list.Items.Add("one");
    EXPECT_EQ(ShownLines(list), Lines{"one"});
    list.Items.Add("two");
    EXPECT_EQ(ShownLines(list), (Lines{"one", "two"}));
    list.Clear();
    EXPECT_TRUE(ShownLines(list).empty());

    // An EndUpdate without its BeginUpdate holds nothing back later on.
    list.Items.EndUpdate();
    list.Items.BeginUpdate();
    list.Items.Add("held");
    EXPECT_TRUE(ShownLines(list).empty());
    list.Items.EndUpdate();
    EXPECT_EQ(ShownLines(list), Lines{"held"});
}

TEST(ListBoxTest, EightBitTextIsShownAndUndecodableBytesAreReplaced)
{
    const struct {
        std::string line;
        QString shown;
    } cases[] = {
        {"Intel(R) Ethernet", QStringLiteral("Intel(R) Ethernet")},
        {"caf\xc3\xa9", QString::fromUtf8("caf\xc3\xa9")},
        {"caf\xe9", QStringLiteral("caf") + QChar(QChar::ReplacementCharacter)},
        {std::string("a\0b", 3), QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")},
    };
    ListHost host;
    for (const auto& c : cases)
        host.list->Items.Add(c.line);
    const QAbstractItemModel& model = *ViewOf(*host.list).model();
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(model.index(row, 0).data().toString(), cases[row].shown) << row;
}

TEST(ListBoxTest, ABracketLeftOpenByAnExceptionIsClosed)
{
    ListHost host;
    TListBox& list = *host.list;
    Refill(list, {"before"});
    ModalAnswerer answerer;
    RunHandler([&] {
        list.Items.BeginUpdate();
        list.Clear();
        list.Items.Add("gathered");
        throw std::runtime_error("out of memory while adding lines");
    });
    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].text, "out of memory while adding lines");
    EXPECT_EQ(ShownLines(list), Lines{"gathered"});
    list.Items.Add("shown at once");
    EXPECT_EQ(ShownLines(list), (Lines{"gathered", "shown at once"}));
}

}  // namespace
