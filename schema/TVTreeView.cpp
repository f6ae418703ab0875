/*
 * Draws and drives a tree control of its own on top of a CSchemaTreeStore, which holds the items,
 * their expansion, the caret and the cached label widths. CMultiSelectTree turns presses, drags
 * and navigation keys into selection changes. The view registers as the store's listener and
 * display, so store changes come back through OnTreeChanged and the item callbacks, and the view
 * reports them outward as wxTreeEvent notifications through its own event handler. Layout is lazy:
 * font, image, size and tree changes set m_bLayoutDirty, and UpdateLayout recomputes the scrolled
 * area before painting, hit tests and scrolling. Rows have a fixed height, so a row index times
 * m_nLineHeight gives its y. DrawRow paints both the screen and, through PaintRows, the paper,
 * where it uses the generic renderer and flattened images.
 */
#include "TVTreeView.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/time.h>
#include <wx/treebase.h>

#include <algorithm>
#include <optional>

namespace {

// Turns the store's item handle into the wxTreeItemId carried by the tree notifications.
wxTreeItemId Id(TreeItem item)
{
    return wxTreeItemId(item.id);
}

constexpr int kTextGap = 4;        // between the image and the label
constexpr int kLabelPadding = 2;   // around the label's text inside its highlight
constexpr long kFindResetMs = 1000; // typing pauses this long start a new name

} // namespace

CTVTreeView::CTVTreeView(wxWindow* parent, int style)
    : CSchemaPane(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS | wxHSCROLL | wxVSCROLL),
      m_nStyle(style), m_pStore(std::make_unique<CSchemaTreeStore>()), m_editTimer(this)
{
    CMultiSelectTree::Options options;
    options.editLabels = (style & kEditLabels) != 0;
    options.disableDragDrop = (style & kDisableDragDrop) != 0;
    // A system drag metric of zero or less falls back to 4 pixels in that direction.
    const int dragX = wxSystemSettings::GetMetric(wxSYS_DRAG_X, this);
    const int dragY = wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this);
    options.dragWidth = dragX > 0 ? dragX : 4;
    options.dragHeight = dragY > 0 ? dragY : 4;
    m_pSelection = std::make_unique<CMultiSelectTree>(*m_pStore, *this, options);
    // The store's callbacks are wired only after m_pSelection exists, because OnItemCollapsing and
    // OnItemDeleted forward to it when there is no outward listener.
    m_pStore->SetListener(this);
    m_pStore->SetDisplay(this);

    // OnPaint clears the whole client area itself, so the separate background erase is skipped.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    UpdateMetrics();

    Bind(wxEVT_PAINT, &CTVTreeView::OnPaint, this);
    Bind(wxEVT_SIZE, &CTVTreeView::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CTVTreeView::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CTVTreeView::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CTVTreeView::OnMotion, this);
    Bind(wxEVT_LEFT_DCLICK, &CTVTreeView::OnLeftDClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CTVTreeView::OnRightDown, this);
    Bind(wxEVT_KEY_DOWN, &CTVTreeView::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CTVTreeView::OnChar, this);
    Bind(wxEVT_TIMER, &CTVTreeView::OnEditTimer, this, m_editTimer.GetId());
    Bind(wxEVT_SET_FOCUS, &CTVTreeView::OnFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &CTVTreeView::OnFocusChange, this);
}

CTVTreeView::~CTVTreeView()
{
    // The items go without telling anybody: their holders go with the view.
    m_pStore->SetListener(nullptr);
    m_pStore->SetDisplay(nullptr);
}

void CTVTreeView::AssignImageList(wxImageList* images)
{
    // The view takes ownership of the list and deletes any earlier one. The cached paper images
    // were made from the old list, so they are dropped and rebuilt on the next print.
    m_pImages.reset(images);
    m_paperImages.clear();
    UpdateMetrics();
}

bool CTVTreeView::SetFont(const wxFont& font)
{
    if (!CSchemaPane::SetFont(font))
        return false;
    // Label widths measured in the old font are wrong for the new one, so they are forgotten and
    // measured again when next drawn.
    m_pStore->ForgetTextWidths();
    UpdateMetrics();
    return true;
}

void CTVTreeView::UpdateMetrics()
{
    int width = 0, height = 0;
    if (m_pImages && m_pImages->GetImageCount() > 0)
        m_pImages->GetSize(0, width, height);
    m_nImageWidth = width;
    // Example: a char height of 13 and 16x16 images give max(19, 18, 19) = 19 for the row height
    // and max(18, 19) = 19 for the indent. A char height of 16 gives a row height of 22.
    m_nLineHeight = std::max({GetCharHeight() + 6, height + 2, 19});
    m_nIndent = std::max(width + 2, 19);
    // One vertical scroll unit is one row, so the y of the view start is a row index. ScrollToRow
    // and OnPaint rely on this.
    SetScrollRate(10, m_nLineHeight);
    m_bLayoutDirty = true;
    Refresh();
}

// ---- Display of the store ----

void CTVTreeView::OnTreeChanged(bool layout)
{
    // A change that keeps the layout never clears a pending relayout; only UpdateLayout resets the
    // flag.
    m_bLayoutDirty = m_bLayoutDirty || layout;
    Refresh();
}

std::pair<int, int> CTVTreeView::GetScrollPosition() const
{
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    return {x, y};
}

void CTVTreeView::SetScrollPosition(int x, int y)
{
    // The layout is brought up to date first, so the scroll range covers the current rows before
    // scrolling.
    UpdateLayout();
    Scroll(x, y);
}

int CTVTreeView::GetPageSize() const
{
    // Stays at least 1 even when the client area is shorter than a row. This keeps ScrollToRow and
    // the paint range from working with an empty page.
    return std::max(1, GetClientSize().y / m_nLineHeight);
}

void CTVTreeView::ScrollToRow(int row)
{
    if (row < 0)
        return;
    UpdateLayout();
    int x = 0, top = 0;
    GetViewStart(&x, &top);
    const int page = GetPageSize();
    // Example: with top 10 and a page of 20, row 5 scrolls to 5, and row 35 scrolls to 35 - 20 + 1
    // = 16, which makes it the last full row. Rows 10 to 29 don't scroll.
    if (row < top)
        Scroll(-1, row);
    else if (row >= top + page)
        Scroll(-1, row - page + 1);
}

void CTVTreeView::EnsureCaretVisible()
{
    m_pStore->EnsureVisible(m_pStore->GetCaret());
}

bool CTVTreeView::OnItemExpanding(TreeItem item)
{
    // With no outward listener every expansion is allowed.
    return !m_pListener || m_pListener->OnItemExpanding(item);
}

void CTVTreeView::OnItemCollapsing(TreeItem item)
{
    if (m_pListener)
        m_pListener->OnItemCollapsing(item);
    else
        m_pSelection->OnItemCollapsing(item);
}

void CTVTreeView::OnItemDeleted(TreeItem item)
{
    // A label editor on an item that is being removed is closed without accepting its text.
    if (m_editItem == item)
        EndEdit(false);
    if (m_pListener)
        m_pListener->OnItemDeleted(item);
    else
        m_pSelection->OnItemDeleted(item);
}

// ---- Geometry ----

int CTVTreeView::Level(TreeItem item) const
{
    // With kLinesAtRoot every item moves one indent to the right, so root items also get a line
    // column and a button.
    return m_pStore->GetDepth(item) + ((m_nStyle & kLinesAtRoot) ? 1 : 0);
}

int CTVTreeView::TextX(TreeItem item) const
{
    // Without images the label starts right at ImageX; with them it starts past the image width
    // plus kTextGap.
    return ImageX(item) + (m_nImageWidth > 0 ? m_nImageWidth + kTextGap : 0);
}

wxFont CTVTreeView::FontOf(TreeItem item) const
{
    wxFont font = GetFont();
    if (m_pStore->IsBold(item))
        font.MakeBold();
    return font;
}

int CTVTreeView::MeasureText(TreeItem item, wxDC& dc)
{
    // A negative width means the label hasn't been measured since the widths were last forgotten.
    // It is then measured once in the item's own font, bold included, and cached in the store.
    int width = m_pStore->GetTextWidth(item);
    if (width < 0) {
        dc.SetFont(FontOf(item));
        width = dc.GetTextExtent(m_pStore->GetText(item)).x;
        m_pStore->SetTextWidth(item, width);
        // A label wider than the estimate widens the scrolled area.
        if (TextX(item) + width + 2 * kLabelPadding > m_nVirtualWidth)
            m_bLayoutDirty = true;
    }
    return width;
}

void CTVTreeView::UpdateLayout()
{
    if (!m_bLayoutDirty)
        return;
    m_bLayoutDirty = false;
    const std::vector<TreeItem>& rows = m_pStore->VisibleRows();
    // Labels not drawn yet are estimated from their length.
    const int charWidth = GetCharWidth();
    int width = 0;
    for (TreeItem item : rows) {
        const int text = m_pStore->GetTextWidth(item);
        // Rows not measured yet are estimated from their length, e.g. 12 characters at a char
        // width of 7 give 84 pixels; a later measurement that is wider sets the layout dirty
        // again.
        const int estimate = text >= 0 ? text : static_cast<int>(m_pStore->GetTextLength(item)) * charWidth;
        width = std::max(width, TextX(item) + estimate + 2 * kLabelPadding);
    }
    m_nVirtualWidth = width;
    // The height is rows times m_nLineHeight, e.g. 40 rows of 19 pixels give 760.
    SetVirtualSize(width, static_cast<int>(rows.size()) * m_nLineHeight);
}

TreeItem CTVTreeView::HitTestItem(const wxPoint& point, CMultiSelectTree::Where& where)
{
    UpdateLayout();
    where = CMultiSelectTree::Where::Nowhere;
    const wxPoint logical = CalcUnscrolledPosition(point);
    const std::vector<TreeItem>& rows = m_pStore->VisibleRows();
    // Points above the first row or below the last one hit no item and leave where as Nowhere.
    if (logical.y < 0 || logical.y >= static_cast<int>(rows.size()) * m_nLineHeight)
        return {};
    // Example: a logical y of 45 with rows of 19 pixels gives row 45 / 19 = 2.
    const TreeItem item = rows[static_cast<size_t>(logical.y / m_nLineHeight)];
    const int level = Level(item);
    // The button zone is the indent column just left of the item's level, e.g. level 2 with an
    // indent of 19 covers x from 19 to 37. Level-0 items have no button zone.
    if (level > 0 && m_pStore->HasButton(item) && logical.x >= (level - 1) * m_nIndent &&
        logical.x < level * m_nIndent) {
        where = CMultiSelectTree::Where::Button;
    } else {
        wxClientDC dc(this);
        const int textX = TextX(item);
        // The label test uses the label's real width, measuring it now if needed, padded by
        // kLabelPadding on each side.
        const int width = MeasureText(item, dc);
        where = logical.x >= textX - kLabelPadding && logical.x < textX + width + kLabelPadding
                    ? CMultiSelectTree::Where::Label
                    : CMultiSelectTree::Where::Other;
    }
    return item;
}

wxRect CTVTreeView::GetItemRect(TreeItem item, bool labelOnly)
{
    UpdateLayout();
    const int row = m_pStore->RowOf(item);
    if (row < 0)
        return wxRect();
    // The full-row rectangle spans the virtual width; labelOnly narrows it to the padded label.
    // The result is in client coordinates.
    wxRect rect(0, row * m_nLineHeight, GetVirtualSize().x, m_nLineHeight);
    if (labelOnly) {
        wxClientDC dc(this);
        rect.x = TextX(item) - kLabelPadding;
        rect.width = MeasureText(item, dc) + 2 * kLabelPadding;
    }
    rect.SetPosition(CalcScrolledPosition(rect.GetPosition()));
    return rect;
}

// ---- Drawing ----

void CTVTreeView::OnPaint(wxPaintEvent&)
{
    UpdateLayout();
    wxPaintDC dc(this);
    DoPrepareDC(dc);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    const std::vector<TreeItem>& rows = m_pStore->VisibleRows();
    int x = 0, top = 0;
    GetViewStart(&x, &top);
    // Only the rows from the top of the view to one page plus two rows are drawn, which covers a
    // partly shown row at the bottom.
    const int last = std::min(static_cast<int>(rows.size()), top + GetPageSize() + 2);
    for (int row = std::max(0, top); row < last; ++row)
        DrawRow(dc, rows[static_cast<size_t>(row)], 0, row * m_nLineHeight, false);
    // Labels measured while drawing may widen the area.
    if (m_bLayoutDirty)
        CallAfter([this] { UpdateLayout(); });
}

void CTVTreeView::DrawRow(wxDC& dc, TreeItem item, int x, int y, bool paper)
{
    const int middle = y + m_nLineHeight / 2;
    const int level = Level(item);
    // The native look needs the window's own drawing surface; a printer's takes the generic one.
    wxRendererNative& renderer = paper ? wxRendererNative::GetGeneric() : wxRendererNative::Get();
    const wxColour lineColour = paper ? wxColour(128, 128, 128) : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    dc.SetPen(wxPen(lineColour, 1, wxPENSTYLE_DOT));
    // The lines of the item's own column and of every ancestor with siblings below.
    if (level > 0 && m_pStore->GetParent(item)) {
        const int column = x + (level - 1) * m_nIndent + m_nIndent / 2;
        dc.DrawLine(column, y, column, m_pStore->IsLastChild(item) ? middle : y + m_nLineHeight);
        dc.DrawLine(column, middle, x + level * m_nIndent, middle);
    } else if (level > 0) {
        const int column = x + (level - 1) * m_nIndent + m_nIndent / 2;
        dc.DrawLine(column, middle, x + level * m_nIndent, middle);
    }
    // Walks up the ancestors that have parents themselves. Each one that isn't a last child
    // carries its vertical line on through this row.
    for (TreeItem at = m_pStore->GetParent(item); at && m_pStore->GetParent(at); at = m_pStore->GetParent(at)) {
        const int atLevel = Level(at);
        if (atLevel > 0 && !m_pStore->IsLastChild(at)) {
            const int column = x + (atLevel - 1) * m_nIndent + m_nIndent / 2;
            dc.DrawLine(column, y, column, y + m_nLineHeight);
        }
    }
    if (level > 0 && m_pStore->HasButton(item)) {
        // The boxed plus and minus that go with the tree's lines, on screen as on paper; the
        // theme's arrow would also cost the first paint the loading of its vector image.
        const int size = 11;
        // Example: an indent of 19 and a size of 11 put the box 4 pixels into the item's button
        // column, centred on the row's middle.
        const wxRect button(x + (level - 1) * m_nIndent + (m_nIndent - size) / 2, middle - size / 2, size, size);
        wxRendererNative::GetGeneric().DrawTreeItemButton(this, dc, button,
                                                          m_pStore->IsExpanded(item) ? int(wxCONTROL_EXPANDED) : 0);
    }
    if (m_pImages) {
        int width = 0, height = 0;
        m_pImages->GetSize(0, width, height);
        const int imageY = y + (m_nLineHeight - height) / 2;
        // The item's kind doubles as the index of its image in the list.
        const int kind = m_pStore->GetKind(item);
        if (paper)
            dc.DrawBitmap(PaperImage(kind), x + ImageX(item), imageY, false);
        else
            m_pImages->Draw(kind, dc, x + ImageX(item), imageY, wxIMAGELIST_DRAW_TRANSPARENT);
    }
    const int textX = x + TextX(item);
    dc.SetFont(FontOf(item));
    // Paper gets neither selection nor focus marks; its text is always black.
    if (paper) {
        dc.SetTextForeground(*wxBLACK);
    } else {
        // Measuring here caches the width and can mark the layout dirty, which OnPaint picks up
        // after the loop.
        const int textWidth = MeasureText(item, dc);
        const wxRect label(textX - kLabelPadding, y + 1, textWidth + 2 * kLabelPadding, m_nLineHeight - 2);
        const bool focused = HasFocus();
        if (m_pStore->IsSelected(item)) {
            renderer.DrawItemSelectionRect(this, dc, label, wxCONTROL_SELECTED | (focused ? int(wxCONTROL_FOCUSED) : 0));
            // A selection without focus keeps the normal text colour over the unfocused highlight.
            dc.SetTextForeground(focused ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                         : GetForegroundColour());
        } else {
            dc.SetTextForeground(GetForegroundColour());
        }
        if (focused && item == m_pStore->GetCaret())
            renderer.DrawFocusRect(this, dc, label);
    }
    dc.DrawText(m_pStore->GetText(item), textX, y + (m_nLineHeight - dc.GetCharHeight()) / 2);
}

const wxBitmap& CTVTreeView::PaperImage(int index)
{
    // The paper copies are built once for the whole list, and AssignImageList drops them.
    if (m_paperImages.empty() && m_pImages) {
        for (int i = 0; i < m_pImages->GetImageCount(); ++i) {
            wxImage image = m_pImages->GetBitmap(i).ConvertToImage();
            const bool masked = image.HasMask();
            const unsigned char maskR = image.GetMaskRed(), maskG = image.GetMaskGreen(), maskB = image.GetMaskBlue();
            for (int py = 0; py < image.GetHeight(); ++py) {
                for (int px = 0; px < image.GetWidth(); ++px) {
                    const unsigned char r = image.GetRed(px, py), g = image.GetGreen(px, py), b = image.GetBlue(px, py);
                    // Masked pixels become white, and alpha is blended over white. Example: black
                    // at alpha 128 gives (0 + 255 * 127) / 255 = 127, a mid grey.
                    if (masked && r == maskR && g == maskG && b == maskB) {
                        image.SetRGB(px, py, 255, 255, 255);
                    } else if (image.HasAlpha()) {
                        const int alpha = image.GetAlpha(px, py);
                        const auto blend = [alpha](unsigned char c) {
                            return static_cast<unsigned char>((c * alpha + 255 * (255 - alpha)) / 255);
                        };
                        image.SetRGB(px, py, blend(r), blend(g), blend(b));
                    }
                }
            }
            // With mask and alpha removed, the bitmap draws opaque on the printer's device
            // context.
            image.SetMask(false);
            if (image.HasAlpha())
                image.ClearAlpha();
            m_paperImages.emplace_back(image);
        }
    }
    static const wxBitmap none;
    // An index outside the list returns an empty bitmap.
    return index >= 0 && static_cast<size_t>(index) < m_paperImages.size() ? m_paperImages[static_cast<size_t>(index)]
                                                                           : none;
}

int CTVTreeView::MeasureRowsWidth(int rows)
{
    wxClientDC dc(this);
    const std::vector<TreeItem>& visible = m_pStore->VisibleRows();
    // A negative count measures nothing, and a count larger than the visible rows is capped. Every
    // row it covers is measured for real and cached.
    const size_t count = std::min(visible.size(), static_cast<size_t>(std::max(rows, 0)));
    int width = 0;
    for (size_t row = 0; row < count; ++row)
        width = std::max(width, TextX(visible[row]) + MeasureText(visible[row], dc) + 2 * kLabelPadding);
    return width;
}

void CTVTreeView::PaintRows(wxDC& dc, int first, int count, const wxPoint& origin)
{
    const std::vector<TreeItem>& rows = m_pStore->VisibleRows();
    // Row first is drawn at origin.y, the next one a row height below it, and so on; the range is
    // clipped to the visible rows.
    const int last = std::min(static_cast<int>(rows.size()), first + count);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (int row = std::max(first, 0); row < last; ++row)
        DrawRow(dc, rows[static_cast<size_t>(row)], origin.x, origin.y + (row - first) * m_nLineHeight, true);
}

void CTVTreeView::OnSize(wxSizeEvent& event)
{
    // A new size can change the scroll range, so the layout is redone before the next paint. Skip
    // lets the scrolled window handle the size as well.
    m_bLayoutDirty = true;
    Refresh();
    event.Skip();
}

void CTVTreeView::OnFocusChange(wxFocusEvent& event)
{
    // Focus changes the selection colours and the focus rectangle, so the rows are repainted.
    Refresh();
    event.Skip();
}

// ---- Mouse ----

CMultiSelectTree::Press CTVTreeView::HandleLButtonDown(TreeItem hit, CMultiSelectTree::Where where, bool shift,
                                                       bool ctrl, const wxPoint& point)
{
    return m_pSelection->OnLButtonDown(hit, where, shift, ctrl, point.x, point.y);
}

void CTVTreeView::HandleRButtonDown(TreeItem hit, CMultiSelectTree::Where where, const wxPoint&)
{
    // Right-clicking an item that is already selected keeps the whole selection. Right-clicking an
    // unselected item selects it as a plain click would, and a button hit selects nothing.
    if (hit && where != CMultiSelectTree::Where::Button && !m_pStore->IsSelected(hit))
        m_pSelection->SelectItemOnClick(hit, false, false);
}

void CTVTreeView::OnLeftDown(wxMouseEvent& event)
{
    // Pressing anywhere accepts an open label edit first.
    if (m_pEdit)
        EndEdit(true);
    SetFocus();
    CMultiSelectTree::Where where;
    const TreeItem hit = HitTestItem(event.GetPosition(), where);
    switch (HandleLButtonDown(hit, where, event.ShiftDown(), event.ControlDown(), event.GetPosition())) {
    case CMultiSelectTree::Press::Default:
        // When the selection leaves the press to the view, only a hit on a button toggles the
        // item.
        if (hit && where == CMultiSelectTree::Where::Button)
            m_pStore->Toggle(hit);
        break;
    case CMultiSelectTree::Press::ArmEdit: {
        const int period = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, this);
        // The label edit waits one double-click period (500 ms if the metric is missing).
        // OnLeftDClick stops the timer, so a double click never opens the editor.
        m_editTimer.StartOnce(period > 0 ? period : 500);
        break;
    }
    case CMultiSelectTree::Press::Handled: break;
    }
}

void CTVTreeView::OnLeftUp(wxMouseEvent& event)
{
    m_pSelection->OnLButtonUp(event.ShiftDown(), event.ControlDown(), event.GetX(), event.GetY());
}

void CTVTreeView::OnMotion(wxMouseEvent& event)
{
    if (event.LeftIsDown())
        m_pSelection->OnMouseMove(event.GetX(), event.GetY());
    event.Skip();
}

void CTVTreeView::OnLeftDClick(wxMouseEvent& event)
{
    m_editTimer.Stop();
    m_pSelection->OnLButtonDblClk();
    CMultiSelectTree::Where where;
    const TreeItem hit = HitTestItem(event.GetPosition(), where);
    // The press before the double click toggled a button already.
    if (!hit || where == CMultiSelectTree::Where::Button)
        return;
    // When OnItemActivated returns false, as this class's version does, the double click also
    // expands or collapses the item.
    if (!OnItemActivated(hit))
        m_pStore->Toggle(hit);
}

void CTVTreeView::OnRightDown(wxMouseEvent& event)
{
    if (m_pEdit)
        EndEdit(true);
    SetFocus();
    CMultiSelectTree::Where where;
    const TreeItem hit = HitTestItem(event.GetPosition(), where);
    HandleRButtonDown(hit, where, event.GetPosition());
}

void CTVTreeView::OnEditTimer(wxTimerEvent&)
{
    // The selection decides whether the armed edit still applies; a null item means there is
    // nothing to edit.
    if (const TreeItem item = m_pSelection->OnEditTimer())
        EditLabel(item);
}

bool CTVTreeView::OnItemActivated(TreeItem item)
{
    wxTreeEvent event(wxEVT_TREE_ITEM_ACTIVATED, GetId());
    event.SetItem(Id(item));
    SendNotification(event);
    return false;
}

// ---- Keys ----

bool CTVTreeView::HandleNavigationKey(CMultiSelectTree::Key key, bool shift)
{
    return m_pSelection->OnKeyDown(key, shift);
}

bool CTVTreeView::HandleKey(const wxKeyEvent&)
{
    // This version handles no keys, so every key goes on to the default handling below.
    return false;
}

void CTVTreeView::MoveCaretTo(TreeItem item)
{
    if (!item)
        return;
    const TreeItem old = m_pStore->GetCaret();
    // The caret item becomes the only selection and is scrolled into view, and listeners learn
    // both the old and the new caret.
    m_pSelection->SelectOnly(item);
    m_pStore->EnsureVisible(item);
    SelChanged(old, item);
    OnCaretMovedByControl();
}

void CTVTreeView::OnKeyDown(wxKeyEvent& event)
{
    if (HandleKey(event))
        return;
    const int code = event.GetKeyCode();
    // Keys with Ctrl or Alt skip the tree's own navigation and are passed on.
    const bool plain = !event.ControlDown() && !event.AltDown();
    if (plain) {
        std::optional<CMultiSelectTree::Key> key;
        switch (code) {
        case WXK_UP:
        case WXK_NUMPAD_UP: key = CMultiSelectTree::Key::Up; break;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN: key = CMultiSelectTree::Key::Down; break;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP: key = CMultiSelectTree::Key::PageUp; break;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN: key = CMultiSelectTree::Key::PageDown; break;
        default: break;
        }
        // Navigation keys that the selection doesn't consume fall through to the moves below.
        if (key && HandleNavigationKey(*key, event.ShiftDown()))
            return;
    }
    const TreeItem caret = m_pStore->GetCaret();
    // Shifted keys and a tree with no caret skip these moves.
    if (plain && !event.ShiftDown() && caret) {
        switch (code) {
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            // Left collapses an expanded item, otherwise it goes to the parent. A root has no
            // parent, and MoveCaretTo ignores a null item.
            if (m_pStore->IsExpanded(caret))
                m_pStore->Collapse(caret);
            else
                MoveCaretTo(m_pStore->GetParent(caret));
            return;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
            // Right expands a collapsed item, otherwise it goes to the first child; an item
            // without children leaves the caret where it is.
            if (!m_pStore->IsExpanded(caret))
                m_pStore->Expand(caret);
            else
                MoveCaretTo(m_pStore->GetFirstChild(caret));
            return;
        case WXK_ADD:
        case WXK_NUMPAD_ADD: m_pStore->Expand(caret); return;
        case WXK_SUBTRACT:
        case WXK_NUMPAD_SUBTRACT: m_pStore->Collapse(caret); return;
        case WXK_HOME:
        case WXK_NUMPAD_HOME: MoveCaretTo(m_pSelection->FirstVisible()); return;
        case WXK_END:
        case WXK_NUMPAD_END: {
            const std::vector<TreeItem>& rows = m_pStore->VisibleRows();
            if (!rows.empty())
                MoveCaretTo(rows.back());
            return;
        }
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            if (!OnItemActivated(caret))
                m_pStore->Toggle(caret);
            return;
        default: break;
        }
    }
    event.Skip();
}

void CTVTreeView::OnChar(wxKeyEvent& event)
{
    const wxChar c = event.GetUnicodeKey();
    // Control characters, DEL and chords with Ctrl or Alt are left to other handlers.
    if (event.ControlDown() || event.AltDown() || c == WXK_NONE || c < 32 || c == 127) {
        event.Skip();
        return;
    }
    // Typing a name goes to the next visible item that starts with it.
    const wxLongLong now = wxGetLocalTimeMillis();
    // Example: typing "o" then "r" within a second searches for "or". A pause of more than 1000 ms
    // starts over with "r".
    if (now - m_lastCharTime > kFindResetMs)
        m_strFindPrefix.clear();
    m_lastCharTime = now;
    m_strFindPrefix += c;
    const std::vector<TreeItem>& rows = m_pStore->VisibleRows();
    if (rows.empty())
        return;
    const int caretRow = m_pStore->RowOf(m_pStore->GetCaret());
    // A new name starts after the caret; a longer one may stay on it.
    const size_t first = m_strFindPrefix.length() == 1 ? static_cast<size_t>(caretRow + 1) : static_cast<size_t>(std::max(caretRow, 0));
    for (size_t n = 0; n < rows.size(); ++n) {
        // The search wraps past the last row to the first.
        const TreeItem item = rows[(first + n) % rows.size()];
        if (m_pStore->GetText(item).Lower().StartsWith(m_strFindPrefix.Lower())) {
            if (item != m_pStore->GetCaret())
                MoveCaretTo(item);
            return;
        }
    }
}

// ---- Label editing ----

void CTVTreeView::EditLabel(TreeItem item)
{
    // Editing needs the kEditLabels style and an item, and only one editor can be open at a time.
    if (!(m_nStyle & kEditLabels) || !item || m_pEdit)
        return;
    wxTreeEvent begin(wxEVT_TREE_BEGIN_LABEL_EDIT, GetId());
    begin.SetItem(Id(item));
    SendNotification(begin);
    // A handler can veto the edit before any editor is made.
    if (!begin.IsAllowed())
        return;
    m_pStore->EnsureVisible(item);
    const wxRect rect = GetItemRect(item, true);
    m_editItem = item;
    // The editor sits 2 pixels up and left of the label, and is at least 80 pixels wide and 40
    // wider than the label.
    m_pEdit = new wxTextCtrl(this, wxID_ANY, m_pStore->GetText(item), rect.GetPosition() - wxPoint(2, 2),
                             wxSize(std::max(rect.width + 40, 80), rect.height + 4), wxTE_PROCESS_ENTER);
    m_pEdit->SelectAll();
    m_pEdit->SetFocus();
    // Ending is deferred, so the text control isn't destroyed inside its own event handler.
    m_pEdit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CallAfter([this] { EndEdit(true); }); });
    m_pEdit->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& key) {
        if (key.GetKeyCode() == WXK_ESCAPE)
            CallAfter([this] { EndEdit(false); });
        else
            key.Skip();
    });
    m_pEdit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& focus) {
        focus.Skip();
        CallAfter([this] { EndEdit(true); });
    });
}

void CTVTreeView::EndEdit(bool accept)
{
    if (!m_pEdit)
        return;
    wxTextCtrl* edit = m_pEdit;
    const TreeItem item = m_editItem;
    // The fields are cleared before anything is sent. A second EndEdit, for example from the
    // editor's focus loss, then returns at once.
    m_pEdit = nullptr;
    m_editItem = {};
    wxTreeEvent end(wxEVT_TREE_END_LABEL_EDIT, GetId());
    end.SetItem(Id(item));
    end.SetLabel(edit->GetValue());
    end.SetEditCanceled(!accept);
    if (item)
        SendNotification(end);
    // The new text is stored only when it was accepted and the end notification wasn't vetoed.
    if (item && accept && end.IsAllowed())
        m_pStore->SetText(item, edit->GetValue());
    edit->Destroy();
    SetFocus();
}

// ---- Notifications ----

void CTVTreeView::SendNotification(wxTreeEvent& event)
{
    event.SetEventObject(this);
    // Notifications are processed by the view's own handler chain.
    GetEventHandler()->ProcessEvent(event);
}

void CTVTreeView::SelChanging(TreeItem itemNew, int x, int y)
{
    wxTreeEvent event(wxEVT_TREE_SEL_CHANGING, GetId());
    event.SetItem(Id(itemNew));
    event.SetPoint(wxPoint(x, y));
    SendNotification(event);
}

void CTVTreeView::SelChanged(TreeItem itemOld, TreeItem itemNew)
{
    wxTreeEvent event(wxEVT_TREE_SEL_CHANGED, GetId());
    event.SetItem(Id(itemNew));
    event.SetOldItem(Id(itemOld));
    SendNotification(event);
}

void CTVTreeView::KeyDown(TreeKey key)
{
    wxTreeEvent event(wxEVT_TREE_KEY_DOWN, GetId());
    wxKeyEvent keyEvent(wxEVT_KEY_DOWN);
    // Up, Down and PageUp map to their keys; any other TreeKey is reported as PageDown.
    keyEvent.m_keyCode = key == TreeKey::Up     ? WXK_UP
                         : key == TreeKey::Down ? WXK_DOWN
                         : key == TreeKey::PageUp ? WXK_PAGEUP
                                                  : WXK_PAGEDOWN;
    event.SetKeyEvent(keyEvent);
    SendNotification(event);
}

void CTVTreeView::BeginDrag(TreeItem item, int x, int y)
{
    wxTreeEvent event(wxEVT_TREE_BEGIN_DRAG, GetId());
    event.SetItem(Id(item));
    event.SetPoint(wxPoint(x, y));
    SendNotification(event);
}
