// The results grids of a query window's current run, in the order they were made (grid n is
// entry n - 1), the one shown, and whether making room for rows failed. A grid is its store,
// which the grid worker fills, and, from the first time it is shown or asked for, its window in
// the results pane: a run of many result sets makes windows only for the grids a person looks
// at, so that a thousand hidden windows do not weigh on every turn of the event loop. UI thread
// only.
#pragma once

#include "querycore/GridStore.h"

#include <memory>
#include <vector>

class CMSHFlexGrid;

class CResultGridList {
public:
    struct Entry {
        std::shared_ptr<CGridStore> store;
        // Null until the grid gets its window.
        CMSHFlexGrid* window = nullptr;
        // The row count the worker set (header row included); 0 before it set one.
        int rows = 0;
        // Redraw as the worker last switched it.
        bool redraw = true;
    };

    int Count() const { return static_cast<int>(m_grids.size()); }
    bool IsEmpty() const { return m_grids.empty(); }
    // Grid n, counted from 1; null when there is no such grid.
    Entry* At(int n) { return n >= 1 && n <= Count() ? &m_grids[static_cast<size_t>(n - 1)] : nullptr; }
    // The window of grid n; null when there is no such grid or it has no window yet.
    CMSHFlexGrid* WindowOf(int n) const
    {
        return n >= 1 && n <= Count() ? m_grids[static_cast<size_t>(n - 1)].window : nullptr;
    }
    // The grid of the store; null for none. The grid being filled is nearly always the last one.
    Entry* FindByStore(const CGridStore* store)
    {
        for (auto it = m_grids.rbegin(); store && it != m_grids.rend(); ++it) {
            if (it->store.get() == store)
                return &*it;
        }
        return nullptr;
    }
    const std::vector<Entry>& All() const { return m_grids; }
    // Entries stay where they are only until the next Add.
    Entry& Add(std::shared_ptr<CGridStore> store)
    {
        m_grids.push_back(Entry{std::move(store)});
        return m_grids.back();
    }
    void Clear() { m_grids.clear(); }

    // The grid shown, counted from 1; 0 before the run has shown one.
    int Current() const { return m_nCurrentGrid; }
    void SetCurrent(int n) { m_nCurrentGrid = n; }

    // Making room for rows failed: the grid commands stay off until the next grid-mode run.
    bool IsFailed() const { return m_bGridFailed; }
    void SetFailed(bool failed) { m_bGridFailed = failed; }

private:
    std::vector<Entry> m_grids;
    int m_nCurrentGrid = 0;
    bool m_bGridFailed = false;
};
