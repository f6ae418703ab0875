// A test helper of the windows that use files.
#pragma once

#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/string.h>
#include <wx/timer.h>

// Answers the file dialogs the program opens with a path, as a person types it into the shown
// dialog and confirms.
class CFileDialogAnswer : public wxModalDialogHook {
public:
    CFileDialogAnswer()
    {
        Register();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
        m_timer.Start(20);
    }
    ~CFileDialogAnswer() override
    {
        m_timer.Stop();
        Unregister();
    }
    // The next file dialog gets this path.
    void Answer(const wxString& path)
    {
        m_path = path;
        m_done = false;
        m_pathSetIn = nullptr;
    }
    bool Done() const { return m_done; }
    // Whether the last dialog answered asks the desktop's question before it replaces a file.
    bool AsksBeforeReplacing() const { return m_asks; }
    // The caption of the last dialog answered.
    const wxString& Title() const { return m_title; }

protected:
    int Enter(wxDialog* dialog) override
    {
        m_dialog = dynamic_cast<wxFileDialog*>(dialog);
        if (m_dialog) {
            m_asks = m_dialog->HasFlag(wxFD_OVERWRITE_PROMPT);
            m_title = m_dialog->GetMessage();
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override
    {
        m_dialog = nullptr;
        m_pathSetIn = nullptr;
    }

private:
    void Poll()
    {
        if (!m_dialog || m_done || !m_dialog->IsShown())
            return;
        // Set once per dialog: the desktop's dialog reads the folder before it shows the name, and
        // each setting starts that reading again.
        if (m_dialog->GetPath() != m_path) {
            if (m_pathSetIn != m_dialog) {
                m_dialog->SetPath(m_path);
                m_pathSetIn = m_dialog;
            }
            return;
        }
        m_done = true;
        m_dialog->EndModal(wxID_OK);
    }

    wxTimer m_timer;
    wxFileDialog* m_dialog = nullptr;
    // The dialog that was given the path; only compared, never used.
    const wxFileDialog* m_pathSetIn = nullptr;
    wxString m_path;
    bool m_done = false;
    bool m_asks = false;
    wxString m_title;
};
