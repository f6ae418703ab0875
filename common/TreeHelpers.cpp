/*
 * Inserts a tree item with its label, images, data and expand button in one call. The TVI_
 * sentinels become the control's append, insert-at-index or sorted insert, and any other item
 * means insert after it. When there is no parent, the item becomes the root, or the root's child
 * when the root is hidden.
 */
#include "TreeHelpers.h"

#include <wx/treectrl.h>
#include <wx/utils.h>

namespace {
// Distinct addresses that no tree item can have.
char s_first, s_last, s_sort;
} // namespace

// The sentinels are compared with insertAfter by the address they wrap.
const wxTreeItemId TVI_FIRST(&s_first);
const wxTreeItemId TVI_LAST(&s_last);
const wxTreeItemId TVI_SORT(&s_sort);

wxTreeItemId InsertTreeItem(wxTreeCtrl& tree, const wxTreeItemId& parent, int children, int image,
                            const std::optional<wxString>& text, wxTreeItemData* data,
                            const wxTreeItemId& insertAfter)
{
    const wxString label = text ? *text : wxString("<No Data>");
    wxTreeItemId item;
    wxTreeItemId under = parent;
    // With a hidden root the top-level items are the root's children.
    if (!under.IsOk() && tree.GetRootItem().IsOk() && tree.HasFlag(wxTR_HIDE_ROOT))
        under = tree.GetRootItem();
    if (!under.IsOk()) {
        if (tree.GetRootItem().IsOk()) {
            // The control never takes the data here, so it is freed now, and the caller gives up
            // the data whether or not an item is made.
            delete data; // a tree has one root
            return wxTreeItemId();
        }
        item = tree.AddRoot(label, image, image, data);
    } else if (insertAfter == TVI_LAST) {
        item = tree.AppendItem(under, label, image, image, data);
    } else if (insertAfter == TVI_FIRST) {
        item = tree.InsertItem(under, 0, label, image, image, data);
    } else if (insertAfter == TVI_SORT) {
        // index ends at the first child whose label sorts after the new one (ignoring case), or at
        // the child count. With children "apple" and "Cherry", "banana" goes in at 1, and a label
        // equal to one already there goes after it.
        size_t index = 0;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree.GetFirstChild(under, cookie); child.IsOk();
             child = tree.GetNextChild(under, cookie), ++index) {
            if (tree.GetItemText(child).CmpNoCase(label) > 0)
                break;
        }
        item = tree.InsertItem(under, index, label, image, image, data);
    } else {
        item = tree.InsertItem(under, insertAfter, label, image, image, data);
    }
    // Any nonzero children shows the expand button before a child exists.
    if (item.IsOk() && children != 0)
        tree.SetItemHasChildren(item, true);
    return item;
}

