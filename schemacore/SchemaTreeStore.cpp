/*
 * Keeps the schema tree's items as pooled nodes, each holding its parent, its children in order,
 * its own index among them, its text, kind, flags and item data; TreeItem handles map to nodes
 * through T and N. Every change calls Changed, which tells the display at once or, between
 * BeginUpdate and EndUpdate, once at the outermost end. A change of layout also drops the cached
 * list of visible rows, which VisibleRows builds again on demand. The listener hears of each
 * expansion (and may refuse it), each collapse and each deleted item.
 */
#include "SchemaTreeStore.h"

#include <algorithm>

CSchemaTreeStore::~CSchemaTreeStore() = default;

// Deleted nodes wait in m_free and are handed out again before the pool grows, so a reused node
// still holds its old fields until Insert resets it.
CSchemaTreeStore::Node* CSchemaTreeStore::NewNode()
{
    if (!m_free.empty()) {
        Node* node = m_free.back();
        m_free.pop_back();
        return node;
    }
    return &m_pool.emplace_back();
}

// Layout changes (text, bold, expansion, insertion, deletion) invalidate the row cache at once,
// even inside an update; kind, selection and caret changes leave it valid. Inside an update only
// flags are recorded, the layout one kept if any change had it.
void CSchemaTreeStore::Changed(bool layout)
{
    if (layout)
        m_bRowsValid = false;
    if (m_nUpdateDepth > 0) {
        m_bChangedWhileUpdating = true;
        m_bLayoutWhileUpdating = m_bLayoutWhileUpdating || layout;
        return;
    }
    if (m_pDisplay)
        m_pDisplay->OnTreeChanged(layout);
}

TreeItem CSchemaTreeStore::GetRoot() const
{
    return T(m_pRoot);
}

TreeItem CSchemaTreeStore::GetParent(TreeItem item) const
{
    return item ? T(N(item)->parent) : TreeItem();
}

TreeItem CSchemaTreeStore::GetFirstChild(TreeItem item) const
{
    return item && !N(item)->children.empty() ? T(N(item)->children.front()) : TreeItem();
}

TreeItem CSchemaTreeStore::GetLastChild(TreeItem item) const
{
    return item && !N(item)->children.empty() ? T(N(item)->children.back()) : TreeItem();
}

TreeItem CSchemaTreeStore::GetNextSibling(TreeItem item) const
{
    const Node* node = N(item);
    // An item without a parent (the root) has no siblings; the stored index finds the neighbour
    // without a search.
    if (!node || !node->parent || node->index + 1 >= node->parent->children.size())
        return {};
    return T(node->parent->children[node->index + 1]);
}

TreeItem CSchemaTreeStore::GetPrevSibling(TreeItem item) const
{
    const Node* node = N(item);
    if (!node || !node->parent || node->index == 0)
        return {};
    return T(node->parent->children[node->index - 1]);
}

const wxString& CSchemaTreeStore::GetText(TreeItem item) const
{
    return N(item)->text;
}

size_t CSchemaTreeStore::GetTextLength(TreeItem item) const
{
    return N(item)->text.length();
}

// The width is set to -1 so that it is measured again for the new text.
void CSchemaTreeStore::SetText(TreeItem item, const wxString& text)
{
    N(item)->text = text;
    N(item)->textWidth = -1;
    Changed(true);
}

int CSchemaTreeStore::GetKind(TreeItem item) const
{
    return N(item)->kind;
}

void CSchemaTreeStore::SetKind(TreeItem item, int kind)
{
    N(item)->kind = kind;
    Changed(false);
}

CSchemaItemData* CSchemaTreeStore::GetData(TreeItem item) const
{
    return N(item)->data;
}

void CSchemaTreeStore::SetData(TreeItem item, CSchemaItemData* data)
{
    N(item)->data = data;
}

// An item shows a button when flagged for one (an unloaded node) or when it has children at all.
bool CSchemaTreeStore::HasButton(TreeItem item) const
{
    return N(item)->button || !N(item)->children.empty();
}

void CSchemaTreeStore::SetBold(TreeItem item, bool bold)
{
    N(item)->bold = bold;
    N(item)->textWidth = -1;
    Changed(true);
}

bool CSchemaTreeStore::IsBold(TreeItem item) const
{
    return N(item)->bold;
}

bool CSchemaTreeStore::IsExpanded(TreeItem item) const
{
    return N(item)->expanded;
}

// Nothing happens for an open item or one without a button; a listener returning false leaves the
// item closed and the layout unchanged.
void CSchemaTreeStore::Expand(TreeItem item)
{
    Node* node = N(item);
    if (node->expanded || !HasButton(item))
        return;
    if (m_pListener && !m_pListener->OnItemExpanding(item))
        return;
    node->expanded = true;
    Changed(true);
}

void CSchemaTreeStore::Collapse(TreeItem item)
{
    Node* node = N(item);
    if (!node->expanded)
        return;
    if (m_pListener)
        m_pListener->OnItemCollapsing(item);
    node->expanded = false;
    // A caret hidden inside goes to the item that closed.
    for (Node* at = N(m_caret) ? N(m_caret)->parent : nullptr; at; at = at->parent) {
        if (at == node) {
            m_caret = item;
            break;
        }
    }
    Changed(true);
}

void CSchemaTreeStore::Toggle(TreeItem item)
{
    if (IsExpanded(item))
        Collapse(item);
    else
        Expand(item);
}

bool CSchemaTreeStore::IsLoaded(TreeItem item) const
{
    return N(item)->loaded;
}

void CSchemaTreeStore::SetLoaded(TreeItem item, bool loaded)
{
    N(item)->loaded = loaded;
}

bool CSchemaTreeStore::IsSelected(TreeItem item) const
{
    return N(item)->selected;
}

void CSchemaTreeStore::SetSelected(TreeItem item, bool selected)
{
    N(item)->selected = selected;
    Changed(false);
}

void CSchemaTreeStore::SetCaret(TreeItem item)
{
    m_caret = item;
    Changed(false);
}

// Keeps index equal to each child's position: inserting at 2 among 5 children renumbers positions
// 2 to 5.
void CSchemaTreeStore::Renumber(Node* parent, size_t from)
{
    for (size_t i = from; i < parent->children.size(); ++i)
        parent->children[i]->index = i;
}

TreeItem CSchemaTreeStore::Insert(TreeItem parent, size_t index, wxString& text, int kind, bool button,
                                  CSchemaItemData* data)
{
    // A second root is refused: with a root present, an item needs a parent.
    if (!parent && m_pRoot)
        return {};
    // The reset clears the fields a recycled node kept.
    Node* node = NewNode();
    *node = Node();
    // wxString has no move: a swap hands the text over without copying it.
    node->text.swap(text);
    node->kind = kind;
    node->button = button;
    node->data = data;
    if (!parent) {
        m_pRoot = node;
    } else {
        node->parent = N(parent);
        node->depth = N(parent)->depth + 1;
        auto& children = N(parent)->children;
        // An index past the end appends, so 99 among 3 children becomes 3.
        index = std::min(index, children.size());
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), node);
        Renumber(N(parent), index);
    }
    Changed(true);
    return T(node);
}

TreeItem CSchemaTreeStore::AppendItem(TreeItem parent, std::optional<wxString> text, int kind, bool button,
                                      CSchemaItemData* data)
{
    // wxString has no move: the text is swapped along, not copied.
    wxString owned;
    if (text)
        owned.swap(*text);
    else
        owned = "<No Data>";
    // Without a parent the item becomes the root at index 0.
    return Insert(parent, parent ? N(parent)->children.size() : 0, owned, kind, button, data);
}

TreeItem CSchemaTreeStore::InsertItemAfter(TreeItem parent, TreeItem after, wxString text, int kind, bool button,
                                           CSchemaItemData* data)
{
    // With no after item the new one becomes the first child.
    return Insert(parent, after ? N(after)->index + 1 : 0, text, kind, button, data);
}

// Children are removed before their parent, so the listener hears of the deepest items first; each
// node's data pointer is dropped and the node goes to the free list.
void CSchemaTreeStore::Remove(Node* node)
{
    for (Node* child : node->children)
        Remove(child);
    node->children.clear();
    if (m_pListener)
        m_pListener->OnItemDeleted(T(node));
    if (m_caret == T(node))
        m_caret = {};
    node->parent = nullptr;
    node->data = nullptr;
    m_free.push_back(node);
}

void CSchemaTreeStore::Delete(TreeItem item)
{
    Node* node = N(item);
    Node* parent = node->parent;
    // The node's index is still valid after Remove and gives the slot to erase.
    Remove(node);
    if (parent) {
        parent->children.erase(parent->children.begin() + static_cast<std::ptrdiff_t>(node->index));
        Renumber(parent, node->index);
    } else {
        m_pRoot = nullptr;
    }
    Changed(true);
}

void CSchemaTreeStore::SortChildren(TreeItem item, const std::function<bool(TreeItem, TreeItem)>& less)
{
    std::vector<Node*>& children = N(item)->children;
    // A stable sort keeps items that compare equal in their present order.
    std::stable_sort(children.begin(), children.end(), [&less](Node* a, Node* b) { return less(T(a), T(b)); });
    Renumber(N(item), 0);
    Changed(true);
}

void CSchemaTreeStore::DeleteChildren(TreeItem item)
{
    Node* node = N(item);
    for (Node* child : node->children)
        Remove(child);
    node->children.clear();
    Changed(true);
}

void CSchemaTreeStore::DeleteAll()
{
    if (m_pRoot)
        Delete(T(m_pRoot));
}

void CSchemaTreeStore::BeginUpdate()
{
    // Only the outermost BeginUpdate clears the flags; the display hears every nested call.
    if (m_nUpdateDepth++ == 0) {
        m_bChangedWhileUpdating = false;
        m_bLayoutWhileUpdating = false;
    }
    if (m_pDisplay)
        m_pDisplay->BeginUpdate();
}

void CSchemaTreeStore::EndUpdate()
{
    // The single deferred change notice goes to the display before its own EndUpdate.
    if (m_nUpdateDepth > 0 && --m_nUpdateDepth == 0 && m_bChangedWhileUpdating && m_pDisplay)
        m_pDisplay->OnTreeChanged(m_bLayoutWhileUpdating);
    if (m_pDisplay)
        m_pDisplay->EndUpdate();
}

// Without a display the position is kept here, so a set followed by a get returns the same pair.
std::pair<int, int> CSchemaTreeStore::GetScrollPosition() const
{
    return m_pDisplay ? m_pDisplay->GetScrollPosition() : std::pair<int, int>(m_nScrollX, m_nScrollY);
}

void CSchemaTreeStore::SetScrollPosition(int x, int y)
{
    if (m_pDisplay) {
        m_pDisplay->SetScrollPosition(x, y);
    } else {
        m_nScrollX = x;
        m_nScrollY = y;
    }
}

void CSchemaTreeStore::EnsureVisible(TreeItem item)
{
    if (!item)
        return;
    std::vector<Node*> parents;
    for (Node* parent = N(item)->parent; parent; parent = parent->parent)
        parents.push_back(parent);
    // Ancestors open from the root down, each through Expand, so the listener can load or refuse
    // each one; a refusal leaves the item hidden and RowOf gives -1.
    for (auto it = parents.rbegin(); it != parents.rend(); ++it)
        Expand(T(*it));
    if (m_pDisplay)
        m_pDisplay->ScrollToRow(RowOf(item));
}

int CSchemaTreeStore::GetPageSize() const
{
    return m_pDisplay ? m_pDisplay->GetPageSize() : m_nPageSize;
}

size_t CSchemaTreeStore::GetChildCount(TreeItem item) const
{
    return N(item)->children.size();
}

int CSchemaTreeStore::GetDepth(TreeItem item) const
{
    return N(item)->depth;
}

// Builds the rows on demand in a const call, so m_rows and each node's row are written through the
// const object.
const std::vector<TreeItem>& CSchemaTreeStore::VisibleRows() const
{
    if (m_bRowsValid)
        return m_rows;
    m_rows.clear();
    // Depth first, into open items only.
    std::vector<const Node*> stack;
    if (m_pRoot)
        stack.push_back(m_pRoot);
    while (!stack.empty()) {
        Node* node = const_cast<Node*>(stack.back());
        stack.pop_back();
        node->row = static_cast<int>(m_rows.size());
        m_rows.push_back(T(node));
        if (node->expanded) {
            // Children go onto the stack last first so that the first child is popped first,
            // giving display order.
            for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
                stack.push_back(*it);
        }
    }
    m_bRowsValid = true;
    return m_rows;
}

int CSchemaTreeStore::RowOf(TreeItem item) const
{
    if (!item)
        return -1;
    const std::vector<TreeItem>& rows = VisibleRows();
    // A node hidden since it was last listed keeps an old row number, so the entry at that row
    // must be the item itself, else -1.
    const int row = N(item)->row;
    return row >= 0 && static_cast<size_t>(row) < rows.size() && rows[static_cast<size_t>(row)] == item ? row : -1;
}

bool CSchemaTreeStore::IsLastChild(TreeItem item) const
{
    const Node* node = N(item);
    // The root counts as a last child.
    return !node->parent || node->index + 1 == node->parent->children.size();
}

int CSchemaTreeStore::GetTextWidth(TreeItem item) const
{
    return N(item)->textWidth;
}

void CSchemaTreeStore::SetTextWidth(TreeItem item, int width)
{
    N(item)->textWidth = width;
}

void CSchemaTreeStore::ForgetTextWidths()
{
    // The pool is walked whole, free nodes included, and the layout change makes the display
    // measure again.
    for (Node& node : m_pool)
        node.textWidth = -1;
    Changed(true);
}
