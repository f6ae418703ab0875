/*
 * Stores and restores the main window's placement as ten comma-separated numbers in the settings.
 * Of captures the window's show state and its normal rectangle. SaveWindowPlacement writes them
 * with Format, and ReadWindowPlacement reads them back through Parse, which refuses any text that
 * is not exactly ten numbers within their types. RestoreWindowPlacement moves the stored rectangle
 * inside the current displays' client areas through FitInsideDisplays, sizes the window and shows
 * it with the stored or given command, or centres it when nothing usable is stored.
 * KeepSizeOnceFramed is always called before the window is shown.
 */
#include "WindowPlacement.h"

#include "common/SettingsTable.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>

wxString WindowPlacement::Format() const
{
    // The order is the one Parse reads back; length is not written, and Parse sets it itself.
    return wxString::Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", flags, showCmd, minX, minY, maxX, maxY, left, top,
                            right, bottom);
}

bool WindowPlacement::Parse(const wxString& text, WindowPlacement& out)
{
    // Ten numbers between commas, as "%u,%u,%d,..." reads them, but each within its type:
    // a number the type cannot hold is no placement, never a wrapped one.
    const std::string s = text.utf8_string();
    // int64_t holds every unsigned and every int value, so each field can be range-checked before
    // it is narrowed.
    int64_t numbers[10];
    size_t pos = 0;
    for (int i = 0; i < 10; ++i) {
        // Nine numbers fail here: with eight commas, the ninth field finds no comma and the search
        // returns npos. Eleven numbers fail later, because the last field then holds "0,0" and
        // strtoll stops at the comma.
        const size_t end = i < 9 ? s.find(',', pos) : s.size();
        if (end == std::string::npos)
            return false;
        std::string field = s.substr(pos, end - pos);
        if (i == 9)
            field.erase(field.find_last_not_of(" \t") + 1);
        const char* begin = field.c_str();
        while (*begin == ' ' || *begin == '\t')
            ++begin;
        char* stop = nullptr;
        // strtoll only sets errno on failure, so an ERANGE left over from an earlier call would
        // otherwise refuse a valid field.
        errno = 0;
        const long long value = std::strtoll(begin, &stop, 10);
        const bool isUnsigned = i < 2;
        // For example, "-1" as the show command is refused rather than becoming 4294967295, and
        // "2147483648" as left is refused as beyond int.
        if (stop == begin || *stop != '\0' || errno == ERANGE || (isUnsigned && (value < 0 || value > UINT_MAX))
            || (!isUnsigned && (value < INT_MIN || value > INT_MAX)))
            return false;
        numbers[i] = value;
        pos = end + 1;
    }
    WindowPlacement wp;
    wp.flags = static_cast<unsigned>(numbers[0]);
    wp.showCmd = static_cast<unsigned>(numbers[1]);
    int* fields[] = {&wp.minX, &wp.minY, &wp.maxX, &wp.maxY, &wp.left, &wp.top, &wp.right, &wp.bottom};
    for (int i = 0; i < 8; ++i)
        *fields[i] = static_cast<int>(numbers[i + 2]);
    wp.length = sizeof(WindowPlacement);
    // out is assigned only here, so a refused text leaves the caller's placement untouched.
    out = wp;
    return true;
}

WindowPlacement WindowPlacement::Of(const wxTopLevelWindow& window, const wxRect& normalRect)
{
    WindowPlacement wp;
    wp.left = normalRect.GetLeft();
    wp.top = normalRect.GetTop();
    // GetRight and GetBottom are inclusive, so +1 stores exclusive edges. A rectangle at x 10 with
    // width 100 stores left 10 and right 110, and FitInsideDisplays gets width 100 back as right
    // minus left.
    wp.right = normalRect.GetRight() + 1;
    wp.bottom = normalRect.GetBottom() + 1;
    if (window.IsIconized())
        wp.showCmd = SW_SHOWMINIMIZED;
    else if (window.IsMaximized())
        wp.showCmd = SW_SHOWMAXIMIZED;
    else
        wp.showCmd = SW_SHOWNORMAL;
    // This is kept apart from showCmd, so a window both maximised and minimised stores
    // SW_SHOWMINIMIZED with this flag.
    if (window.IsMaximized())
        wp.flags |= WPF_RESTORETOMAXIMIZED;
    return wp;
}

std::optional<wxRect> FitInsideDisplays(const WindowPlacement& wp, const std::vector<wxRect>& areas)
{
    // Stored numbers may be anything an int holds: their differences need more.
    const int64_t left = wp.left, top = wp.top;
    // For example, left INT_MIN and right INT_MAX differ by about 4.3e9, which would overflow an
    // int.
    int64_t width = int64_t{wp.right} - left, height = int64_t{wp.bottom} - top;
    // An inverted or empty rectangle, or no display at all, gives no placement, and the caller
    // then centres the window.
    if (width <= 0 || height <= 0 || areas.empty())
        return std::nullopt;
    const auto overlap = [&](const wxRect& a) {
        // Width and height of the intersection; zero or less when the two only touch or are apart.
        const int64_t w = std::min(left + width, int64_t{a.x} + a.width) - std::max(left, int64_t{a.x});
        const int64_t h = std::min(top + height, int64_t{a.y} + a.height) - std::max(top, int64_t{a.y});
        return w > 0 && h > 0 ? w * h : int64_t{0};
    };
    const auto distance = [&](const wxRect& a) {
        // The gap on each axis, 0 where the ranges overlap. Squared distances are compared, so no
        // square root is needed.
        const int64_t dx = std::max({int64_t{a.x} - (left + width), left - (int64_t{a.x} + a.width), int64_t{0}});
        const int64_t dy = std::max({int64_t{a.y} - (top + height), top - (int64_t{a.y} + a.height), int64_t{0}});
        return dx * dx + dy * dy;
    };
    const wxRect* best = &areas.front();
    for (const wxRect& area : areas) {
        const int64_t o = overlap(area), bestOverlap = overlap(*best);
        // The first area wins ties. An area that overlaps nothing replaces the best only while the
        // best overlaps nothing too and is strictly farther away.
        if (o > bestOverlap || (o == 0 && bestOverlap == 0 && distance(area) < distance(*best)))
            best = &area;
    }
    // Shrinking first keeps the clamp's upper bound at or above its lower bound, which std::clamp
    // requires.
    width = std::min<int64_t>(width, best->width);
    height = std::min<int64_t>(height, best->height);
    // For example, an area at x 0 with width 1920 and a window at left 1800 with width 400 gives x
    // 1520, so the right edge is 1920.
    const int64_t x = std::clamp<int64_t>(left, best->x, int64_t{best->x} + best->width - width);
    const int64_t y = std::clamp<int64_t>(top, best->y, int64_t{best->y} + best->height - height);
    // Every value now lies inside an area of int coordinates, so the narrowing keeps it.
    return wxRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height));
}

void SaveWindowPlacement(const WindowPlacement& wp, CSettingsStore& store)
{
    settings::WriteString(settings::WindowPos, wp.Format(), store);
}

bool ReadWindowPlacement(WindowPlacement& wp, CSettingsStore& store)
{
    const wxString text = settings::ReadString(settings::WindowPos, store);
    if (text.empty())
        return false;
    if (WindowPlacement::Parse(text, wp))
        return true;
    // The refused text is reported with what is used instead, and the caller falls back to
    // centring.
    store.ReportRefused(settings::WindowPos.section, settings::WindowPos.key, text, "a centred window");
    return false;
}

namespace {

void Show(wxTopLevelWindow& window, unsigned showCmd)
{
    // Commands not listed, such as SW_SHOW, SW_RESTORE or any stored number, just show the window.
    switch (showCmd) {
    case SW_HIDE:
        window.Hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        window.Show();
        window.Iconize(true);
        break;
    case SW_SHOWMAXIMIZED:
        window.Show();
        window.Maximize(true);
        break;
    default:
        window.Show();
        break;
    }
}

// A window shown before the window manager has told the size of its title bar and borders
// grows by them once they are known (the toolkit keeps the client area), so a stored size would
// come back larger at every start. The size asked for is put back once, when they are known.
void KeepSizeOnceFramed(wxTopLevelWindow& window)
{
#ifdef __WXGTK__
    // The decoration sizes stay all zero until the window manager has reported the frame, which is
    // how "framed" is told.
    const auto framed = [&window] {
        const auto& decor = window.m_decorSize;
        return decor.left + decor.right + decor.top + decor.bottom > 0;
    };
    if (framed())
        return;
    const wxSize wanted = window.GetSize();
    // Shared by every copy of the handler, so the correction runs once; the handler stays bound
    // but does nothing afterwards.
    auto pending = std::make_shared<bool>(true);
    window.Bind(wxEVT_SIZE, [&window, framed, wanted, pending](wxSizeEvent& event) {
        // Skip lets the window's own size handling, such as its sizer layout, still run.
        event.Skip();
        if (!*pending || !framed())
            return;
        *pending = false;
        // A maximised or iconised window keeps its state. CallAfter resizes only after this size
        // event has been handled.
        if (!window.IsMaximized() && !window.IsIconized() && window.GetSize() != wanted)
            window.CallAfter([&window, wanted] { window.SetSize(wanted); });
    });
#else
    wxUnusedVar(window);
#endif
}

} // namespace

void RestoreWindowPlacement(wxTopLevelWindow& window, unsigned showCmd, CSettingsStore& store)
{
    WindowPlacement wp;
    std::optional<wxRect> placed;
    if (ReadWindowPlacement(wp, store)) {
        // A rectangle on a display that is gone, or larger than the displays, would leave the
        // window (or its edges) out of sight.
        std::vector<wxRect> areas;
        // Client areas leave out the space desktop panels take, so the window is fitted where it
        // can be seen whole.
        for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
            areas.push_back(wxDisplay(i).GetClientArea());
        placed = FitInsideDisplays(wp, areas);
    }
    if (placed) {
        const wxRect rect = *placed;
        // A caller's non-normal command, such as one to start maximised, overrides the stored one.
        if (showCmd != SW_SHOWNORMAL)
            wp.showCmd = showCmd;
        // The rectangle is set before any Maximize or Iconize, so it is the size the window has
        // when it is neither.
        window.SetSize(rect);
        // A window stored maximised comes back maximised unless the caller asked for another state.
        if (wp.showCmd == SW_SHOWMINIMIZED && (wp.flags & WPF_RESTORETOMAXIMIZED))
            window.Maximize(true);
        KeepSizeOnceFramed(window);
        Show(window, wp.showCmd);
    } else {
        window.Centre();
        KeepSizeOnceFramed(window);
        Show(window, showCmd);
    }
    // Repaints the window's invalid parts now rather than on the next idle pass.
    window.Update();
}
