#include "SchemaTreeSearch.h"

#include "SchemaTreeModel.h"

#include <utility>

CSchemaTreeSearch::CSchemaTreeSearch(CSchemaTreeModel& model, CSchemaFindOptions options)
    : m_model(model), m_tree(model.Tree()), m_options(std::move(options))
{
}

TreeItem CSchemaTreeSearch::Run()
{
    m_bPassed = false;
    m_bFailed = false;
    m_lastPump = m_fnNow();
    // The loaders leave the cursor, the status text and redraw to the search while it runs.
    struct CRunningFlag {
        bool& flag;
        explicit CRunningFlag(bool& f) : flag(f) { flag = true; }
        ~CRunningFlag() { flag = false; }
    } running{m_model.m_bFindRunning};
    const TreeItem start = m_tree.GetCaret();
    if (!start)
        return {};
    CTreeUpdateLock lock(m_tree);
    const TreeItem hit = SearchNodes(m_tree.GetRoot(), start);
    m_model.ForgetReadAhead();
    return hit;
}

bool CSchemaTreeSearch::LoadChild(TreeItem parent, TreeItem child, bool readAhead)
{
    // A folder's objects are read off the window thread, as Expand All reads them; columns with
    // their keys are read ahead for the rest of a folder; procedure parameters load as an
    // expansion loads them.
    const int parentKind = m_tree.GetKind(parent), kind = m_tree.GetKind(child);
    const bool readColumns = readAhead && ChildKindOfFolder(parentKind) != 0 && parentKind != kindProceduresFolder;
    if (readColumns) {
        // The read of a whole folder starts with work on this thread and lets events through
        // only once it is under way: those waiting go first.
        m_lastPump = m_fnNow();
        if (m_fnPump)
            m_fnPump();
        if (m_bStop)
            return false;
    }
    if (readColumns ? !m_model.PrefetchColumns(parent) : !m_model.PrefetchObjects(child)) {
        m_bStop = true;
        return false;
    }
    // The read ahead may have loaded the child already.
    if (!m_tree.IsLoaded(child) && !m_model.ExpandNode(kind, child, true)) {
        m_bFailed = !m_bStop;
        m_bStop = true;
        return false;
    }
    return true;
}

bool CSchemaTreeSearch::PumpIfDue()
{
    const Clock::time_point now = m_fnNow();
    if (now - m_lastPump >= kPumpInterval) {
        m_lastPump = now;
        if (m_fnPump)
            m_fnPump();
    }
    return !m_bStop;
}

TreeItem CSchemaTreeSearch::SearchNodes(TreeItem parent, TreeItem start)
{
    if (m_bStop || !parent)
        return {};
    if (parent == start)
        m_bPassed = true;
    int objectsPassed = 0;
    bool readAhead = false;
    for (TreeItem child = m_tree.GetFirstChild(parent); child; child = m_tree.GetNextSibling(child)) {
        if (!PumpIfDue())
            return {};
        if (child == start)
            m_bPassed = true;
        // Only items after the caret are compared: the caret itself never is a hit.
        if (m_bPassed && child != start) {
            static const wxString exceptionMark(kExceptionOccurredText);
            const wxString& label = m_tree.GetText(child);
            if (label.length() == exceptionMark.length() && label.IsSameAs(exceptionMark, false)) {
                m_bStop = true;
                return {};
            }
            if (IsSchemaFindHit(label, m_options))
                return child;
        }
        if (m_bPassed && m_tree.HasButton(child)) {
            ++objectsPassed;
            if (!m_tree.IsLoaded(child)) {
                // Past the first few objects, the rest of the folder is read at once.
                const bool readNow = !readAhead && objectsPassed > kLoadsBeforeReadAhead;
                if (!LoadChild(parent, child, readNow))
                    return {};
                readAhead = readAhead || readNow;
            }
        }
        if (const TreeItem hit = SearchNodes(child, start))
            return hit;
        if (m_bStop)
            return {};
    }
    return {};
}

void CSchemaTreeSearch::SelectHit(TreeItem hit)
{
    if (!hit)
        return;
    m_model.Selection().SelectOnly(hit);
    m_model.OnCaretMovedByControl();
    m_tree.EnsureVisible(hit);
}
