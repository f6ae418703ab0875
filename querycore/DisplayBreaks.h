// Line breaks that a text box adds to a text for showing it only. A line of hundreds of
// thousands of characters is more than a text box can lay out in a moment (or, for some, draw
// at all), so a run of characters without a line end is cut after every `run` characters, after
// the run's last blank when one lies near that point, else within a word. The breaks are kept by
// position, so that what is copied out of the box is the text itself.
//
// Texts and positions are in UTF-8 bytes, as the editor control counts them; a character is
// never split. No window, no threads of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CDisplayBreaks {
public:
    // Long enough that ordinary lines are left whole; short enough that a box lays a line out
    // at once.
    static constexpr size_t kRun = 1000;

    // The text as the box shows it; the breaks added are remembered until the next call.
    std::string Insert(std::string_view text, size_t run = kRun);

    // A stretch of the shown text that starts at shown position from, without the breaks that
    // were added in it.
    std::string Remove(std::string_view shown, size_t from) const;

    // The shown position of a position in the text.
    size_t ShownPosition(size_t textPosition) const;

    bool HasBreaks() const { return !m_at.empty(); }

private:
    // Shown positions of the added breaks, ascending.
    std::vector<size_t> m_at;
};
