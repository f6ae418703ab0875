// What the library's log is given while the object lives (the store's reports go there), in
// place of where it would go.
#pragma once

#include <wx/log.h>

#include <vector>

class CCapturedLog : public wxLog {
public:
    CCapturedLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CCapturedLog() override { wxLog::SetActiveTarget(m_previous); }
    const std::vector<wxString>& Messages() const { return m_messages; }

protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override { m_messages.push_back(msg); }

private:
    wxLog* m_previous;
    std::vector<wxString> m_messages;
};
