// The multiple selection on an in-memory tree: clicks, presses and releases, drags, keys and
// collapses as a table of cases (selection, caret and anchor before; the action; selection,
// caret, anchor and the notifications after).
#include "schemacore/SchemaTreeStore.h"
#include "TreeTestHelpers.h"
#include "schemacore/MultiSelectTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Key = CMultiSelectTree::Key;
using Where = CMultiSelectTree::Where;
using Press = CMultiSelectTree::Press;

// root
//   A (open): a1 a2 a3
//   B (closed): b1 b2
//   C
class SelectionTree : public ITreeNotifications {
public:
    // The constructor builds the tree the diagram above shows. Only root and A are expanded, so
    // the visible order is root, A, a1, a2, a3, B, C; every range, page move and "last visible
    // item" in the cases is counted along that order, and b1 and b2 stay hidden.
    explicit SelectionTree(CMultiSelectTree::Options options = {}) : m_selection(m_tree, *this, options)
    {
        // A page is three rows. Page Down from root (row 0) lands on a2 (row 3). From a3 (row 4)
        // it would reach row 7, past C (row 6), so it stops at C. Shift+Page Up from a3 reaches
        // row 1, which is A.
        m_tree.SetPageSize(3);
        // The root gets an empty TreeItem as its parent.
        Add("root", {});
        Add("A", m_items["root"]);
        for (const char* name : {"a1", "a2", "a3"})
            Add(name, m_items["A"]);
        Add("B", m_items["root"]);
        Add("b1", m_items["B"]);
        Add("b2", m_items["B"]);
        Add("C", m_items["root"]);
        // B is left closed on purpose: the cases about hidden items and skipped children depend on
        // b1 and b2 not being visible.
        m_tree.Expand(m_items["root"]);
        m_tree.Expand(m_items["A"]);
    }

    // An empty name gives a null item, so cases write "" for "no caret" or "no anchor". An unknown
    // name makes at() throw rather than add an entry.
    TreeItem operator[](const std::string& name) { return name.empty() ? TreeItem() : m_items.at(name); }
    // This is a linear search over the names. A null or unknown item gives "", which is why the
    // notes read like "changed >a3" when there was no old item.
    std::string Name(TreeItem item) const
    {
        for (const auto& [name, at] : m_items) {
            if (at == item)
                return name;
        }
        return "";
    }

    // Each notification appends one string. A case then compares the whole sequence and its order,
    // not just the last event.
    void SelChanging(TreeItem itemNew, int, int) override { m_notes.push_back("changing " + Name(itemNew)); }
    void SelChanged(TreeItem itemOld, TreeItem itemNew) override
    {
        m_notes.push_back("changed " + Name(itemOld) + ">" + Name(itemNew));
    }
    // Only Up is told apart here; every other key is written as "key Down".
    void KeyDown(TreeKey key) override { m_notes.push_back(key == TreeKey::Up ? "key Up" : "key Down"); }
    void BeginDrag(TreeItem item, int, int) override { m_notes.push_back("drag " + Name(item)); }

    // m_tree must be declared before m_selection: members are built in declaration order, and
    // m_selection's constructor is given m_tree.
    CSchemaTreeStore m_tree;
    CMultiSelectTree m_selection;
    std::vector<std::string> m_notes;

private:
    // The name is mapped to the item the store returns. A repeated name would replace the earlier
    // entry.
    void Add(const std::string& name, TreeItem parent)
    {
        m_items[name] = m_tree.AppendItem(parent, wxString(name), 0, false, nullptr);
    }
    std::map<std::string, TreeItem> m_items;
};

// Passes collapses and deletions on to the selection, as the tree control's listener does.
class SelectionListener : public ITreeListener {
public:
    // The listener keeps only a reference, so the selection must outlive it.
    explicit SelectionListener(CMultiSelectTree& selection) : m_selection(selection) {}
    bool OnItemExpanding(TreeItem) override { return true; }
    void OnItemCollapsing(TreeItem item) override { m_selection.OnItemCollapsing(item); }
    void OnItemDeleted(TreeItem item) override { m_selection.OnItemDeleted(item); }

private:
    CMultiSelectTree& m_selection;
};

// The fields hold the state before, the action, and the expected state after. Names are the
// SelectionTree's item names, and "" means no item.
struct Case {
    const char* title;
    std::vector<std::string> selected;
    std::string caret;
    std::string anchor;
    std::function<void(SelectionTree&)> action;
    std::vector<std::string> expectSelected;
    std::string expectCaret;
    std::string expectAnchor;
    std::vector<std::string> expectNotes;
};

// The press and the release happen at the same point (10,10), so the pointer never moves and no
// drag can start. An empty name presses on empty space (Where::Nowhere) with a null item.
void Click(SelectionTree& t, const std::string& item, bool shift, bool ctrl)
{
    t.m_selection.OnLButtonDown(t[item], item.empty() ? Where::Nowhere : Where::Label, shift, ctrl, 10, 10);
    t.m_selection.OnLButtonUp(shift, ctrl, 10, 10);
}

TEST(MultiSelectTree, SelectionCases)
{
    const std::vector<Case> cases = {
        {"plain click replaces the selection", {"a1", "a3"}, "a1", "a1",
         [](SelectionTree& t) { Click(t, "a2", false, false); }, {"a2"}, "a2", "a2", {"changed a1>a2"}},
        {"Ctrl+click on an unselected item adds it and moves the caret", {"a1"}, "a1", "a1",
         [](SelectionTree& t) { Click(t, "a3", false, true); }, {"a1", "a3"}, "a3", "a1",
         {"changing a3", "changed >a3"}},
        {"Ctrl+click on a selected item removes it and keeps the caret", {"a1", "a2"}, "a2", "a2",
         [](SelectionTree& t) { Click(t, "a1", false, true); }, {"a2"}, "a2", "a2", {"changing a1", "changed >a1"}},
        {"Ctrl+click without an anchor makes the item the anchor", {}, "A", "",
         [](SelectionTree& t) { Click(t, "a2", false, true); }, {"a2"}, "a2", "a2", {"changing a2", "changed >a2"}},
        {"Shift+click selects from the anchor down", {"a1"}, "a1", "a1",
         [](SelectionTree& t) { Click(t, "a3", true, false); }, {"a1", "a2", "a3"}, "a3", "a1", {"changed a1>a3"}},
        {"Shift+click selects from the anchor up", {"a3"}, "a3", "a3",
         [](SelectionTree& t) { Click(t, "a1", true, false); }, {"a1", "a2", "a3"}, "a1", "a3", {"changed a3>a1"}},
        {"Shift+click without an anchor starts at the caret", {"A"}, "A", "",
         [](SelectionTree& t) { Click(t, "a2", true, false); }, {"A", "a1", "a2"}, "a2", "A", {"changed A>a2"}},
        {"Shift+click with neither anchor nor caret runs to the last visible item", {}, "", "",
         [](SelectionTree& t) { Click(t, "a2", true, false); }, {"a2", "a3", "B", "C"}, "a2", "", {"changed >a2"}},
        {"a press on empty space clears the selection", {"a1", "a2"}, "a2", "a1",
         [](SelectionTree& t) { Click(t, "", false, false); }, {}, "", "", {"changed a2>"}},
        {"a press on a selected item waits for the release", {"a1", "a2"}, "a1", "a1",
         [](SelectionTree& t) {
             // A plain press on an item that is already selected is handled but not applied yet.
             // Both items stay selected until the release turns the click into a plain selection
             // of a2.
             EXPECT_EQ(t.m_selection.OnLButtonDown(t["a2"], Where::Label, false, false, 10, 10), Press::Handled);
             EXPECT_TRUE(t.m_selection.IsClickDeferred());
             EXPECT_EQ(SelectedTexts(t.m_tree).size(), 2u);
             t.m_selection.OnLButtonUp(false, false, 10, 10);
         },
         {"a2"}, "a2", "a2", {"changed a1>a2"}},
        {"a drag from a selected item keeps the selection", {"a1", "a2"}, "a1", "a1",
         [](SelectionTree& t) {
             t.m_selection.OnLButtonDown(t["a2"], Where::Label, false, false, 10, 10);
             // The press was at (10,10), so (12,13) is only 2 and 3 pixels away and the click
             // stays deferred. (30,10) is 20 pixels away and begins the drag reported as "drag
             // a2"; after that the release leaves the selection as it was.
             t.m_selection.OnMouseMove(12, 13); // inside the drag box
             EXPECT_TRUE(t.m_selection.IsClickDeferred());
             t.m_selection.OnMouseMove(30, 10);
             t.m_selection.OnMouseMove(60, 10);
             t.m_selection.OnLButtonUp(false, false, 60, 10);
         },
         {"a1", "a2"}, "a1", "a1", {"drag a2"}},
        {"a press on an expand button changes nothing", {"a1"}, "a1", "a1",
         [](SelectionTree& t) {
             // A press on B's expand button is left to default handling. The selection, caret,
             // anchor and notes all stay unchanged.
             EXPECT_EQ(t.m_selection.OnLButtonDown(t["B"], Where::Button, false, false, 1, 1), Press::Default);
             t.m_selection.OnLButtonUp(false, false, 1, 1);
         },
         {"a1"}, "a1", "a1", {}},
        {"Down moves the caret and the selection", {"a1"}, "a1", "a1",
         [](SelectionTree& t) { t.m_selection.OnKeyDown(Key::Down, false); }, {"a2"}, "a2", "a2", {"changed a1>a2"}},
        {"Down clears a multiple selection", {"a1", "a2"}, "a2", "a1",
         [](SelectionTree& t) { t.m_selection.OnKeyDown(Key::Down, false); }, {"a3"}, "a3", "a3", {"changed a2>a3"}},
        {"Down skips the children of a closed branch", {"B"}, "B", "B",
         [](SelectionTree& t) { t.m_selection.OnKeyDown(Key::Down, false); }, {"C"}, "C", "C", {"changed B>C"}},
        {"Up goes from a branch's first item to its parent", {"a1"}, "a1", "a1",
         [](SelectionTree& t) { t.m_selection.OnKeyDown(Key::Up, false); }, {"A"}, "A", "A", {"changed a1>A"}},
        {"Up at the first item stays", {"root"}, "root", "root",
         [](SelectionTree& t) { t.m_selection.OnKeyDown(Key::Up, false); }, {"root"}, "root", "root", {}},
        {"Shift+Down extends from the anchor", {"a1"}, "a1", "a1",
         [](SelectionTree& t) { t.m_selection.OnKeyDown(Key::Down, true); }, {"a1", "a2"}, "a2", "a1",
         {"changed >a2", "key Down"}},
        {"Shift+Up after Shift+Down shrinks the range", {"a1"}, "a1", "a1",
         [](SelectionTree& t) {
             // From a1, two Shift+Down steps select a1 to a3, and Shift+Up then shrinks the range
             // back to a1 and a2. Each step records its own "changed" and key note.
             t.m_selection.OnKeyDown(Key::Down, true);
             t.m_selection.OnKeyDown(Key::Down, true);
             t.m_selection.OnKeyDown(Key::Up, true);
         },
         {"a1", "a2"}, "a2", "a1",
         {"changed >a2", "key Down", "changed >a3", "key Down", "changed >a2", "key Up"}},
        {"Shift+Up at the first item only reports the key", {"root"}, "root", "root",
         [](SelectionTree& t) { t.m_selection.OnKeyDown(Key::Up, true); }, {"root"}, "root", "root", {"key Up"}},
        {"Page Down moves a page", {"root"}, "root", "root",
         [](SelectionTree& t) { t.m_selection.OnKeyDown(Key::PageDown, false); }, {"a2"}, "a2", "a2",
         {"changed root>a2"}},
        {"Page Down stops at the last visible item", {"a3"}, "a3", "a3",
         [](SelectionTree& t) { t.m_selection.OnKeyDown(Key::PageDown, false); }, {"C"}, "C", "C",
         {"changed a3>C"}},
        {"Shift+Page Up selects a page up to the anchor", {"a3"}, "a3", "a3",
         [](SelectionTree& t) { t.m_selection.OnKeyDown(Key::PageUp, true); }, {"A", "a1", "a2", "a3"}, "A", "a3",
         {"changed >A"}},
        {"collapsing a branch unselects what it hides", {"a1", "a3", "C"}, "C", "C",
         [](SelectionTree& t) {
             // The collapse goes through the store to the listener set up in the loop, and from
             // there to OnItemCollapsing. That call unselects a1 and a3, which A now hides, and
             // leaves C selected.
             t.m_tree.Collapse(t["A"]);
             EXPECT_EQ(t.m_selection.GetSelectedCount(false), 1u);
         },
         {"C"}, "C", "C", {}},
    };
    // Each case gets a fresh tree, so no selection, anchor or note carries over to the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SelectionTree t(CMultiSelectTree::Options{false, false, 4, 4});
        // Collapses reach the selection as the control's listener would pass them on.
        SelectionListener listener(t.m_selection);
        // The listener is reset to null at the end of the case. It is declared after t, so it is
        // destroyed first, and the store must not be left pointing at it.
        t.m_tree.SetListener(&listener);
        // m_notes is never cleared after this setup. The expected notes therefore hold only
        // because setting the selection, caret and anchor directly records nothing.
        for (const std::string& name : c.selected)
            t.m_tree.SetSelected(t[name], true);
        t.m_tree.SetCaret(t[c.caret]);
        t.m_selection.SetAnchor(t[c.anchor]);
        c.action(t);
        EXPECT_EQ(SelectedTexts(t.m_tree), c.expectSelected);
        EXPECT_EQ(t.Name(t.m_tree.GetCaret()), c.expectCaret);
        EXPECT_EQ(t.Name(t.m_selection.GetAnchor()), c.expectAnchor);
        EXPECT_EQ(t.m_notes, c.expectNotes);
        t.m_tree.SetListener(nullptr);
    }
}

TEST(MultiSelectTree, SelectRangeEnds)
{
    const struct {
        const char* title;
        const char* anchor;
        const char* item;
        bool found;
        std::vector<std::string> selected;
    } cases[] = {
        {"anchor equal to the item", "a2", "a2", true, {"a2"}},
        {"hidden anchor: from the item to the last visible one", "b1", "a2", true, {"a2", "a3", "B", "C"}},
        {"both ends hidden", "b1", "b2", false, {"a1"}},
        {"no anchor", "", "a3", true, {"a3", "B", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        SelectionTree t;
        t.m_tree.SetSelected(t["a1"], true);
        t.m_tree.SetCaret(t["a1"]);
        // SelectRange returns whether it found a range between the two ends. With b1 as the
        // anchor, the range runs from the item to the last visible item. When both ends are hidden
        // it returns false and leaves a1 selected.
        EXPECT_EQ(t.m_selection.SelectRange(t[c.anchor], t[c.item]), c.found);
        EXPECT_EQ(SelectedTexts(t.m_tree), c.selected);
        // The caret moves to the item only when a range was found; otherwise it stays on a1.
        EXPECT_EQ(t.Name(t.m_tree.GetCaret()), c.found ? c.item : "a1");
    }
}

TEST(MultiSelectTree, CountsStopAtTwoAndSkipHiddenItems)
{
    SelectionTree t;
    EXPECT_EQ(t.m_selection.GetSelectedCount(true), 0u);
    for (const char* name : {"a1", "a2", "a3"})
        t.m_tree.SetSelected(t[name], true);
    // With true the count stops at two: three selected items give 2. With false it counts every
    // selected visible item.
    EXPECT_EQ(t.m_selection.GetSelectedCount(true), 2u);
    EXPECT_EQ(t.m_selection.GetSelectedCount(false), 3u);
    // Only the visible items count.
    t.m_tree.SetSelected(t["b1"], true);
    EXPECT_EQ(t.m_selection.GetSelectedCount(false), 3u);
    // ClearSelection unselects only the visible items, so the hidden b1 is still selected
    // afterwards.
    t.m_selection.ClearSelection();
    EXPECT_EQ(SelectedTexts(t.m_tree), std::vector<std::string>{"b1"});
    CSchemaTreeStore empty;
    // The selection over an empty store reports the tree t its notifications. It counts zero and
    // finds no range between two null items.
    CMultiSelectTree none(empty, t, {});
    EXPECT_EQ(none.GetSelectedCount(true), 0u);
    EXPECT_FALSE(none.SelectRange({}, {}));
}

TEST(MultiSelectTree, ForgetsDeletedItemsWhoseAddressesComeBack)
{
    SelectionTree t;
    SelectionListener listener(t.m_selection);
    t.m_tree.SetListener(&listener);
    // Clicking a2 makes it the selected item and the anchor. The press that follows is on a
    // selected item, so it is deferred until the release.
    t.m_selection.SelectItemOnClick(t["a2"], false, false);
    t.m_selection.OnLButtonDown(t["a2"], Where::Label, false, false, 5, 5); // pressed, deferred
    const TreeItem old = t["a2"];
    // The deletion reaches OnItemDeleted through the listener. That call must drop the anchor, the
    // pressed item and the deferred click, because the item's address is about to be reused.
    t.m_tree.Delete(old);
    EXPECT_FALSE(t.m_selection.GetAnchor());
    EXPECT_FALSE(t.m_selection.GetPressedItem());
    EXPECT_FALSE(t.m_selection.IsClickDeferred());
    // A new item at the old address is not mistaken for the anchor or the pressed item.
    const TreeItem reused = t.m_tree.AppendItem(t["C"], wxString("c1"), 0, false, nullptr);
    EXPECT_EQ(reused, old);
    // The release has no pressed item to act on, so it selects nothing, not even the new c1.
    t.m_selection.OnLButtonUp(false, false, 5, 5);
    EXPECT_TRUE(SelectedTexts(t.m_tree).empty());
    t.m_tree.SetListener(nullptr);
}

TEST(MultiSelectTree, DelayedLabelEdit)
{
    CMultiSelectTree::Options options;
    options.editLabels = true;
    SelectionTree t(options);
    // After this click a1 is the caret. a3 is then selected directly, so there are two selected
    // items before the press.
    t.m_selection.SelectItemOnClick(t["a1"], false, false);
    t.m_tree.SetSelected(t["a3"], true);
    // A second press on the caret's label arms the edit and leaves the caret alone selected.
    EXPECT_EQ(t.m_selection.OnLButtonDown(t["a1"], Where::Label, false, false, 5, 5), Press::ArmEdit);
    EXPECT_EQ(SelectedTexts(t.m_tree), std::vector<std::string>{"a1"});
    // The timer hands out the armed item once. A second call returns a null item, so the edit
    // cannot start twice.
    EXPECT_EQ(t.m_selection.OnEditTimer(), t["a1"]);
    EXPECT_FALSE(t.m_selection.OnEditTimer());
    // A double click cancels it; so does a press elsewhere; a press with Ctrl never arms it.
    t.m_selection.OnLButtonDown(t["a1"], Where::Label, false, false, 5, 5);
    t.m_selection.OnLButtonDblClk();
    EXPECT_FALSE(t.m_selection.OnEditTimer());
    t.m_selection.OnLButtonDown(t["a1"], Where::Label, false, false, 5, 5);
    // The press on a2 is a press elsewhere, and it cancels the edit armed by the press on a1 just
    // before.
    t.m_selection.OnLButtonDown(t["a2"], Where::Label, false, false, 5, 5);
    EXPECT_FALSE(t.m_selection.IsEditPending());
    EXPECT_NE(t.m_selection.OnLButtonDown(t["a2"], Where::Label, false, true, 5, 5), Press::ArmEdit);
    // Without the style a press on the caret's label is an ordinary click.
    SelectionTree plain;
    plain.m_selection.SelectItemOnClick(plain["a1"], false, false);
    EXPECT_EQ(plain.m_selection.OnLButtonDown(plain["a1"], Where::Label, false, false, 5, 5), Press::Handled);
    EXPECT_FALSE(plain.m_selection.IsEditPending());
}

} // namespace
