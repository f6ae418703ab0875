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
    return SearchNodes(m_tree.GetRoot(), start);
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
        if (m_bPassed && m_tree.HasButton(child) && !m_tree.IsLoaded(child)) {
            if (!m_model.ExpandNode(m_tree.GetKind(child), child, true)) {
                m_bFailed = true;
                m_bStop = true;
                return {};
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
