// One search of the schema tree for an item whose label holds a text. It walks depth first in
// display order from the item after the caret (the caret's own subtree first) to the end of the
// tree, never wrapping round, and loads every unloaded branch it passes through the model's
// loaders, so that it also finds objects and columns never opened. A loaded branch is marked
// loaded and stays closed; opening it later loads nothing again.
//
// In a folder of many objects the search loads the first few it passes one by one, so that a
// hit among them comes at once; for the rest it reads the folder's columns and keys in one go,
// as Expand All does, and the objects it passes then load from what was read. The tree comes out the same
// either way.
//
// The search runs on the window thread and lets waiting events through (the pump) about every
// kPumpInterval, which is when Stop from a progress window can be seen; the catalog reads wait
// on a worker meanwhile, with the window answering. A label "<Exception occurred>" stops it
// silently; a branch that fails to load stops it too, after the loader has shown its own
// message. Nothing here throws but allocation and the pump.
#pragma once

#include "SchemaFindText.h"
#include "SchemaTree.h"

#include <chrono>
#include <functional>

class CSchemaTreeModel;

class CSchemaTreeSearch {
public:
    using Clock = std::chrono::steady_clock;

    CSchemaTreeSearch(CSchemaTreeModel& model, CSchemaFindOptions options);

    // Lets waiting events through; may call Stop.
    std::function<void()> m_fnPump;
    // The time the pump interval is measured in.
    std::function<Clock::time_point()> m_fnNow = [] { return Clock::now(); };
    // Short enough that the window answers and Stop takes effect well within 100 ms, also when
    // the item at hand takes a while to load.
    static constexpr std::chrono::milliseconds kPumpInterval{25};
    // Objects of a folder passed (loaded one by one, or open already) before the rest of the
    // folder is read in one go.
    static constexpr int kLoadsBeforeReadAhead = 8;

    // Searches from the tree's caret; the hit, or none (not found, stopped or failed). The hit
    // is not selected: SelectHit does that.
    TreeItem Run();
    // The hit becomes the caret and the one selected item, scrolled into view.
    void SelectHit(TreeItem hit);

    // Ends the search at its next look at the flag; the tree keeps what was loaded.
    void Stop() { m_bStop = true; }
    bool IsStopped() const { return m_bStop; }
    // A branch failed to load (its loader has said why).
    bool HasFailed() const { return m_bFailed; }

private:
    TreeItem SearchNodes(TreeItem parent, TreeItem start);
    // Loads an unloaded child of parent, after reading the rest of the parent's columns at once
    // when readAhead says so.
    bool LoadChild(TreeItem parent, TreeItem child, bool readAhead);
    // The pump when its interval has passed; false when the search is to end.
    bool PumpIfDue();

    CSchemaTreeModel& m_model;
    ISchemaTree& m_tree;
    CSchemaFindOptions m_options;
    Clock::time_point m_lastPump;
    bool m_bPassed = false;
    bool m_bFailed = false;
    bool m_bStop = false;
};
