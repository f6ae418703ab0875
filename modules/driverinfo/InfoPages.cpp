/*
 * Builds the wxWidgets windows of the driver information pages and copies their models' stored
 * texts, flags and lists into them. Each page constructor lays out its labels, lists and check
 * boxes once, with fixed window ids. Render then reads the page's model and fills those controls,
 * and it runs again when a flag check box is clicked. Render fills controls by position, so each
 * page's label table must be in the same order as the model fields it is paired with. The two mark
 * images are drawn at run time, and each page with marks deletes its own image list.
 */
#include "InfoPages.h"

#include "common/ListSortHelper.h"

#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace ferrow {

namespace {

// Model texts are UTF-8, and every text a page shows goes through this conversion.
wxString U(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// Gap in pixels between grid rows and around each flag box.
constexpr int kGap = 4;

wxFlexGridSizer* ValueGrid()
{
    // Two columns, label and value, with rows 4 pixels apart and columns 12 apart. Only the value
    // column grows with the page.
    auto* grid = new wxFlexGridSizer(2, kGap, 12);
    grid->AddGrowableCol(1);
    return grid;
}

// A label and the text beside it; the text's window id is the page's control id.
wxStaticText* AddValue(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label, int id)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    // wxST_NO_AUTORESIZE stops the text from resizing itself when Render sets a longer value. The
    // grid column gives it its width instead, and that width is at least 220 DIPs.
    auto* value = new wxStaticText(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    value->SetMinSize(wxSize(parent->FromDIP(220), -1));
    grid->Add(value, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    return value;
}

// A labelled box of check boxes that show flags; a click puts the shown value back.
std::vector<wxCheckBox*> AddFlagGroup(CInfoPage* page, wxSizer* into, const FlagGroup& group)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, page, group.title);
    // The box is as wide as its title at least, so that the title shows whole.
    box->SetMinSize(wxSize(page->GetTextExtent(group.title).GetWidth() + page->FromDIP(24), -1));
    std::vector<wxCheckBox*> boxes;
    for (const FlagDef& flag : group.flags) {
        // The check boxes are children of the static box, as wxStaticBoxSizer expects for the
        // controls inside it.
        auto* check = new wxCheckBox(box->GetStaticBox(), wxID_ANY, flag.label);
        // A click redraws the whole page, not just this box.
        check->Bind(wxEVT_CHECKBOX, [page](wxCommandEvent&) { page->Render(); });
        box->Add(check, 0, wxALL, 2);
        boxes.push_back(check);
    }
    into->Add(box, 0, wxEXPAND | wxALL, kGap);
    return boxes;
}

void ShowFlags(const std::vector<wxCheckBox*>& boxes, const FlagGroup& group, uint32_t mask)
{
    // Boxes and flag definitions are paired by index, stopping at the shorter list. A box is
    // checked when its flag's bit is in mask; for example, bit 0x4 with mask 0x6 is checked.
    for (size_t i = 0; i < boxes.size() && i < group.flags.size(); ++i)
        boxes[i]->SetValue((mask & group.flags[i].bit) != 0);
}

wxBitmap DrawMark(bool supported)
{
    // Each mark is 16 by 13 pixels, which is the size CreateSupportImages gives its image list.
    wxBitmap bitmap(16, 13);
    {
        wxMemoryDC dc(bitmap);
        // The bitmap is painted white first, and white becomes the mask colour below, so only the
        // stroke shows.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        if (supported) {
            // A green tick when supported.
            dc.SetPen(wxPen(wxColour(0, 128, 0), 2));
            dc.DrawLine(3, 6, 6, 10);
            dc.DrawLine(6, 10, 13, 2);
        } else {
            // A red cross otherwise.
            dc.SetPen(wxPen(wxColour(192, 0, 0), 2));
            dc.DrawLine(4, 2, 12, 10);
            dc.DrawLine(12, 2, 4, 10);
        }
    }
    // The memory DC is closed at the brace above, so the drawing is already in the bitmap when it
    // is converted.
    wxImage image = bitmap.ConvertToImage();
    image.SetMaskColour(255, 255, 255);
    return wxBitmap(image);
}

wxListCtrl* CreateMarkList(wxWindow* parent, int id, wxImageList* images)
{
    // A single-selection report view. SetImageList does not give the list ownership of the image
    // list, so the page deletes it.
    auto* list = new wxListCtrl(parent, id, wxDefaultPosition, parent->FromDIP(wxSize(200, 220)),
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    list->SetImageList(images, wxIMAGE_LIST_SMALL);
    return list;
}

// The label over its control. The label goes just before the control in the tab order: the
// sheet gives the focus to the control after a label whose Alt+letter key is pressed.
wxSizer* Labelled(wxWindow* parent, const wxString& label, wxWindow* control)
{
    auto* text = new wxStaticText(parent, wxID_ANY, label);
    text->MoveBeforeInTabOrder(control);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(text, 0, wxBOTTOM, 2);
    column->Add(control, 1, wxEXPAND);
    return column;
}

// Widens the column to its widest text, its heading's included; never narrower than least.
void FitColumn(wxListCtrl* list, int column, int least)
{
    int width = least;
    // Takes the wider of the two autosizes, by contents and by heading, and then least if that is
    // wider still. For example, contents 90, heading 60 and least 120 give 120.
    for (int fit : {int(wxLIST_AUTOSIZE), int(wxLIST_AUTOSIZE_USEHEADER)}) {
        list->SetColumnWidth(column, fit);
        width = std::max(width, list->GetColumnWidth(column));
    }
    list->SetColumnWidth(column, width);
}

// A list at least as wide as its columns (with room for a scroll bar) and, when rows is not 0,
// as high as that many rows under its heading.
void FitListToColumns(wxListCtrl* list, int rows)
{
    // Starts from the vertical scroll bar's width plus 4 DIPs, then adds the width of each column.
    int width = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list) + list->FromDIP(4);
    for (int column = 0; column < list->GetColumnCount(); ++column)
        width += list->GetColumnWidth(column);
    // Keeps the height the list already asks for, unless rows is given below.
    wxSize least(width, list->GetMinClientSize().GetHeight());
    wxRect first;
    // Row height comes from the first item, so an empty list or rows of 0 keeps the current
    // height. For example, a first row at y 20, 16 pixels high, with rows 9, gives 20 + 144 + 4
    // DIPs.
    if (rows > 0 && list->GetItemCount() > 0 && list->GetItemRect(0, first))
        least.SetHeight(first.y + rows * first.height + list->FromDIP(4));
    list->SetMinClientSize(least);
}

} // namespace

wxImageList* CreateSupportImages()
{
    // Index 0 is the cross and index 1 the tick. The lists pass supported ? 1 : 0 as the image.
    auto* images = new wxImageList(16, 13, true, 2);
    images->Add(DrawMark(false));
    images->Add(DrawMark(true));
    return images;
}

CInfoPage::CInfoPage(wxWindow* parent, InfoSource& source)
    : wxScrolled<wxPanel>(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxVSCROLL),
      m_source(source)
{
    // Scrolls only vertically, 10 pixels per step; the horizontal rate is 0.
    SetScrollRate(0, 10);
}

// Driver Information

CDriverInfo::CDriverInfo(wxWindow* parent, InfoSource& source, DriverInfoModel& model)
    : CInfoPage(parent, source), m_model(model)
{
    // Window ids by Field, in enum order: ids[f] is the id for field f.
    static const int ids[DriverInfoModel::FieldCount] = {1000, 121,  1001, 1002, 1003, 1004, 1005,
                                                         1006, 1007, 1011, 1012, 1013, 1014, 1015,
                                                         1018, 1019, 1020, 1021, 1022, 1027, 1028};
    auto* grid = ValueGrid();
    for (const auto& def : DriverInfoModel::Fields()) {
        // Database Name alone becomes a read-only text box, which can take the focus and have its
        // text selected. Every other field is static text.
        if (def.field == DriverInfoModel::DatabaseName) {
            grid->Add(new wxStaticText(this, wxID_ANY, def.label), 0, wxALIGN_CENTER_VERTICAL);
            auto* edit = new wxTextCtrl(this, ids[def.field], wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                        wxTE_READONLY);
            grid->Add(edit, 1, wxEXPAND);
            // m_values gets one window per Field, in Fields() order, and Render indexes it in step
            // with texts.
            m_values.push_back(edit);
        } else {
            m_values.push_back(AddValue(this, grid, def.label, ids[def.field]));
        }
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    SetSizer(top);
}

void CDriverInfo::Render()
{
    for (size_t i = 0; i < m_values.size(); ++i) {
        // The database name box is told apart by its type. ChangeValue sets it without raising a
        // text-change event.
        if (auto* edit = dynamic_cast<wxTextCtrl*>(m_values[i]))
            edit->ChangeValue(U(m_model.texts[i]));
        else
            static_cast<wxStaticText*>(m_values[i])->SetLabelText(U(m_model.texts[i]));
    }
}

// Functions

CFunctions::CFunctions(wxWindow* parent, InfoSource& source, FunctionsModel& model)
    : CInfoPage(parent, source), m_model(model), m_images(CreateSupportImages())
{
    // Both lists use the page's one image list. The API list has a single column with no heading.
    m_apiList = CreateMarkList(this, 1001, m_images);
    m_apiList->AppendColumn(wxEmptyString, wxLIST_FORMAT_LEFT, FromDIP(180));
    m_sqlList = CreateMarkList(this, 1002, m_images);
    m_sqlList->AppendColumn("Function", wxLIST_FORMAT_LEFT, FromDIP(130));
    m_sqlList->AppendColumn("Category", wxLIST_FORMAT_LEFT, FromDIP(100));
    // Only the SQL functions list sorts when a heading is clicked.
    m_sqlList->Bind(wxEVT_LIST_COL_CLICK, &CFunctions::OnColumnClickSqlFunctions, this);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(Labelled(this, "&ODBC API Functions:", m_apiList), 1, wxEXPAND | wxALL, 10);
    top->Add(Labelled(this, "&SQL Functions:", m_sqlList), 1, wxEXPAND | wxALL, 10);
    SetSizer(top);
}

CFunctions::~CFunctions()
{
    // The lists are detached from the image list before it is deleted, because they do not own it
    // and would otherwise keep a dangling pointer.
    m_apiList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    m_sqlList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    delete m_images;
}

void CFunctions::Render()
{
    // Rows are rebuilt in model order, each with the tick or cross image.
    m_apiList->DeleteAllItems();
    long row = 0;
    for (const FunctionEntry& f : m_model.apiFunctions)
        m_apiList->InsertItem(row++, U(f.name), f.supported ? 1 : 0);
    m_sqlList->DeleteAllItems();
    row = 0;
    for (const FunctionEntry& f : m_model.sqlFunctions) {
        const long item = m_sqlList->InsertItem(row++, U(f.name), f.supported ? 1 : 0);
        m_sqlList->SetItem(item, 1, U(f.category));
    }
    // The rows are back in model order, so the next heading click sorts descending again.
    m_sortAscending = true;
    // Every name and category whole.
    FitColumn(m_apiList, 0, FromDIP(130));
    FitColumn(m_sqlList, 0, FromDIP(120));
    FitColumn(m_sqlList, 1, FromDIP(120));
    // With rows 0 only the widths are set, and the heights are left to the sizer.
    FitListToColumns(m_apiList, 0);
    FitListToColumns(m_sqlList, 0);
}

void CFunctions::OnColumnClickSqlFunctions(wxListEvent& event)
{
    wxBusyCursor wait;
    // The list starts in table order, so the first click sorts descending.
    m_sortAscending = !m_sortAscending;
    // One direction flag serves both columns, so a click on the other column also flips the
    // direction. A click that reports no column (-1) sorts by the first.
    CListSortHelper sorter(*m_sqlList, event.GetColumn() < 0 ? 0 : event.GetColumn(), false);
    sorter.Sort(m_sortAscending);
}

// Supported SQL

CSupportedSQL::CSupportedSQL(wxWindow* parent, InfoSource& source, SupportedSqlModel& model)
    : CInfoPage(parent, source), m_model(model)
{
    auto* grid = ValueGrid();
    // Same order as the model strings in Render.
    const std::pair<const char*, int> texts[] = {{"Column Aliases:", 1029},
                                                 {"Correlation Names:", 1030},
                                                 {"Expressions in ORDER BY:", 1005},
                                                 {"GROUP BY and Non-Aggregated Columns:", 1006},
                                                 {"LIKE Escape Character:", 1010},
                                                 {"ORDER BY Columns Must Be In SELECT:", 1007},
                                                 {"Outer Join Support:", 1008}};
    for (const auto& [label, id] : texts)
        m_texts.push_back(AddValue(this, grid, label, id));
    // Flag boxes are laid out two per row.
    auto* groups = new wxFlexGridSizer(2, 0, 0);
    // The flag bits are 0 because only the labels are used here: Render sets these boxes from the
    // model's booleans, not through ShowFlags.
    const FlagGroup flagGroups[] = {
        {"ALTER TABLE support:", 0, {{"ADD Column", 0}, {"DROP Column", 0}}},
        {"Positioned Statements:", 0, {{"Delete", 0}, {"Update", 0}, {"Select for Update", 0}}},
        {"Subquery Support:", 0, {{"Comparison", 0}, {"EXISTS", 0}, {"IN", 0}, {"Quantified", 0}, {"Correlated", 0}}},
        {"UNION Support:", 0, {{"UNION", 0}, {"UNION with ALL", 0}}},
    };
    // m_flags holds all twelve boxes in one flat list, in group order and then flag order.
    for (const FlagGroup& g : flagGroups)
        for (wxCheckBox* box : AddFlagGroup(this, groups, g))
            m_flags.push_back(box);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(groups, 0, wxEXPAND | wxALL, 6);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    SetSizer(top);
}

void CSupportedSQL::Render()
{
    const SupportedSqlModel& m = m_model;
    const std::string* texts[] = {&m.columnAliases, &m.correlationNames, &m.orderByExpressions, &m.groupBy,
                                  &m.likeEscape,    &m.orderByInSelect,  &m.outerJoins};
    for (size_t i = 0; i < m_texts.size(); ++i)
        m_texts[i]->SetLabelText(U(*texts[i]));
    // Same flat order as m_flags: 2 ALTER, 3 positioned, 5 subquery and 2 UNION.
    const bool flags[] = {m.alterAdd,           m.alterDrop,      m.positionedDelete, m.positionedUpdate,
                          m.selectForUpdate,    m.subqueryComparison, m.subqueryExists, m.subqueryIn,
                          m.subqueryQuantified, m.subqueryCorrelated, m.unionPlain,   m.unionAll};
    for (size_t i = 0; i < m_flags.size(); ++i)
        m_flags[i]->SetValue(flags[i]);
}

// Data Types

CDataTypes::CDataTypes(wxWindow* parent, InfoSource& source, DataTypesModel& model)
    : CInfoPage(parent, source), m_model(model)
{
    m_types = new wxListBox(this, 1006, wxDefaultPosition, FromDIP(wxSize(180, 260)), 0, nullptr,
                            wxLB_SINGLE | wxLB_HSCROLL);
    m_conversions = new wxListBox(this, 1020, wxDefaultPosition, FromDIP(wxSize(180, 120)), 0, nullptr,
                                  wxLB_SINGLE | wxLB_HSCROLL);
    // Each change of selection reloads the details of the type now selected.
    m_types->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelchangeDataTypes(); });
    auto* grid = ValueGrid();
    const char* labels[] = {"SQL Type:",     "Precision:",  "Literal Prefix,Suffix:", "Create Parameters:",
                            "Nullable:",     "Case Sensitive:", "Searchable:",        "Unsigned:",
                            "Money:",        "Auto Increment:", "Minimum Scale:",     "Maximum Scale:"};
    // The detail value ids run from 1008 to 1019, one per label.
    int id = 1008;
    for (const char* label : labels)
        m_details.push_back(AddValue(this, grid, label, id++));
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(grid, 0, wxEXPAND);
    right->AddSpacer(8);
    right->Add(Labelled(this, "&Convert() conversions:", m_conversions), 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(Labelled(this, "&Data Types:", m_types), 0, wxEXPAND | wxALL, 10);
    top->Add(right, 1, wxEXPAND | wxALL, 10);
    SetSizer(top);
}

void CDataTypes::FetchAndRender()
{
    wxBusyCursor wait;
    // m_fetched is set before FetchInfo, so it stays set even when FetchInfo throws and Render is
    // skipped.
    m_fetched = true;
    m_model.FetchInfo(m_source);
    Render();
}

void CDataTypes::Render()
{
    // The list shows type names in the driver's order, duplicates included. The first one is
    // selected so its details show at once.
    m_types->Clear();
    for (const TypeInfoRow& row : m_model.types)
        m_types->Append(U(row.typeName));
    if (m_types->GetCount() > 0) {
        m_types->SetSelection(0);
        OnSelchangeDataTypes();
    }
}

void CDataTypes::OnSelchangeDataTypes()
{
    // With no types, only the SQL Type value is set, to kNotApplicable.
    if (m_model.types.empty()) {
        m_details[0]->SetLabelText(kNotApplicable);
        return;
    }
    const int selected = m_types->GetSelection();
    // By name, as listed: a name the driver gave twice shows its first row.
    const std::optional<TypeDetails> details =
        selected == wxNOT_FOUND ? std::nullopt : m_model.Details(m_source, m_types->GetString(selected).utf8_string());
    // With no selection, or no row of that name, "<n/a>?" goes into the SQL Type value and the
    // other values are left as they were.
    if (!details) {
        m_details[0]->SetLabelText("<n/a>?");
        return;
    }
    // Same order as the detail labels made in the constructor.
    const std::string* texts[] = {&details->sqlType,      &details->precision,     &details->literals,
                                  &details->createParams, &details->nullable,      &details->caseSensitive,
                                  &details->searchable,   &details->unsignedText,  &details->money,
                                  &details->autoIncrement, &details->minimumScale, &details->maximumScale};
    for (size_t i = 0; i < m_details.size(); ++i)
        m_details[i]->SetLabelText(U(*texts[i]));
    m_conversions->Clear();
    for (const std::string& name : details->conversions)
        m_conversions->Append(U(name));
}

// Identifiers

CIdentifiers::CIdentifiers(wxWindow* parent, InfoSource& source, IdentifiersModel& model)
    : CInfoPage(parent, source), m_model(model)
{
    m_odbcKeywords = new wxListBox(this, 1066, wxDefaultPosition, FromDIP(wxSize(170, 260)), 0, nullptr,
                                   wxLB_SINGLE | wxLB_HSCROLL);
    m_driverKeywords = new wxListBox(this, 1068, wxDefaultPosition, FromDIP(wxSize(170, 260)), 0, nullptr,
                                     wxLB_SINGLE | wxLB_HSCROLL);
    auto* grid = ValueGrid();
    const std::pair<const char*, int> texts[] = {{"Identifier Case:", 1069},
                                                 {"Identifier Quote Character:", 1071},
                                                 {"Owner Term:", 1035},
                                                 {"Procedure Term:", 1036},
                                                 {"Qualifier Location:", 1074},
                                                 {"Qualifier Name Separator:", 1075},
                                                 {"Qualifier Term:", 1037},
                                                 {"Quoted Identifier Case:", 1077},
                                                 {"Search Pattern Escape:", 1078},
                                                 {"Table Term:", 1038}};
    for (const auto& [label, id] : texts)
        m_texts.push_back(AddValue(this, grid, label, id));
    grid->Add(new wxStaticText(this, wxID_ANY, "Special Characters:"), 0, wxALIGN_TOP);
    m_specialCharacters = new wxTextCtrl(this, 1070, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(220, 60)),
                                         wxTE_MULTILINE | wxTE_READONLY);
    grid->Add(m_specialCharacters, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(Labelled(this, "&ODBC Keywords:", m_odbcKeywords), 0, wxEXPAND | wxALL, 10);
    top->Add(Labelled(this, "&Driver-Specific Keywords:", m_driverKeywords), 0, wxEXPAND | wxALL, 10);
    SetSizer(top);
}

void CIdentifiers::Render()
{
    const IdentifiersModel& m = m_model;
    // Same order as the constructor's label table.
    const std::string* texts[] = {&m.identifierCase, &m.quoteChar,     &m.ownerTerm,
                                  &m.procedureTerm,  &m.qualifierLocation, &m.qualifierSeparator,
                                  &m.qualifierTerm,  &m.quotedIdentifierCase, &m.searchPatternEscape,
                                  &m.tableTerm};
    for (size_t i = 0; i < m_texts.size(); ++i)
        m_texts[i]->SetLabelText(U(*texts[i]));
    m_specialCharacters->ChangeValue(U(m.specialCharacters));
    wxArrayString words;
    // The ODBC list is the same shared sorted list each time. The driver list is the one FetchInfo
    // sorted.
    for (const std::string& word : IdentifiersModel::OdbcKeywords())
        words.Add(U(word));
    m_odbcKeywords->Set(words);
    words.clear();
    for (const std::string& word : m.driverKeywords)
        words.Add(U(word));
    m_driverKeywords->Set(words);
}

// Limits

CLimits::CLimits(wxWindow* parent, InfoSource& source, LimitsModel& model)
    : CInfoPage(parent, source), m_model(model), m_images(CreateSupportImages())
{
    auto* grid = ValueGrid();
    // Limit value ids start at 1042 and follow the order of LimitsModel::Limits(), which Render
    // pairs with m_model.texts by index.
    int id = 1042;
    for (const auto& def : LimitsModel::Limits())
        m_texts.push_back(AddValue(this, grid, def.label, id++));
    m_addList = CreateMarkList(this, 1063, m_images);
    m_diffList = CreateMarkList(this, 1064, m_images);
    for (wxListCtrl* list : {m_addList, m_diffList})
        list->AppendColumn(wxEmptyString, wxLIST_FORMAT_LEFT, FromDIP(130));
    auto* lists = new wxBoxSizer(wxVERTICAL);
    lists->Add(Labelled(this, "&Timestamp Add Intervals:", m_addList), 1, wxEXPAND | wxBOTTOM, 8);
    lists->Add(Labelled(this, "Timestamp &Diff. Intervals:", m_diffList), 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(lists, 0, wxEXPAND | wxALL, 10);
    SetSizer(top);
}

CLimits::~CLimits()
{
    // Detached before deletion, because the lists do not own the image list.
    m_addList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    m_diffList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    delete m_images;
}

void CLimits::Render()
{
    for (size_t i = 0; i < m_texts.size(); ++i)
        m_texts[i]->SetLabelText(U(m_model.texts[i]));
    const std::pair<wxListCtrl*, const std::optional<std::vector<bool>>*> lists[] = {
        {m_addList, &m_model.addIntervals}, {m_diffList, &m_model.diffIntervals}};
    for (const auto& [list, intervals] : lists) {
        list->DeleteAllItems();
        // When the model holds no interval answer (nullopt), the list gets a single kNotApplicable
        // row with no image (-1).
        if (!*intervals) {
            list->InsertItem(0, kNotApplicable, -1);
            continue;
        }
        // One row per interval, in Intervals() order, ticked where the model's bool at that index
        // is true. The model's vector must therefore hold one bool for each interval.
        for (size_t i = 0; i < LimitsModel::Intervals().size(); ++i)
            list->InsertItem(static_cast<long>(i), LimitsModel::Intervals()[i].name, (**intervals)[i] ? 1 : 0);
    }
    // Every interval shows, whole.
    for (wxListCtrl* list : {m_addList, m_diffList}) {
        FitColumn(list, 0, FromDIP(100));
        // Each list is made tall enough to show every interval row, even when it only holds the
        // n/a row.
        FitListToColumns(list, static_cast<int>(LimitsModel::Intervals().size()));
    }
}

// Misc. 1

CMisc1::CMisc1(wxWindow* parent, InfoSource& source, Misc1Model& model) : CInfoPage(parent, source), m_model(model)
{
    auto* grid = ValueGrid();
    const std::pair<const char*, int> texts[] = {{"Transaction Capabilities:", 1021},
                                                 {"Cursor Commit Behavior:", 1022},
                                                 {"Cursor Rollback Behavior:", 1024},
                                                 {"Default Transaction Isolation Level:", 1029},
                                                 {"Multiple Active Transactions:", 1030}};
    for (const auto& [label, id] : texts)
        m_texts.push_back(AddValue(this, grid, label, id));
    // The four flag boxes sit side by side.
    auto* groups = new wxFlexGridSizer(4, 0, 0);
    // m_groups[0] to m_groups[3] follow this order, and Render repeats it with the matching masks.
    for (const FlagGroup* g : {&Misc1Model::IsolationLevels(), &Misc1Model::BookmarkPersistence(),
                               &Misc1Model::LockTypes(), &Misc1Model::StaticSensitivity()})
        m_groups.push_back(AddFlagGroup(this, groups, *g));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    top->Add(groups, 0, wxEXPAND | wxALL, 6);
    SetSizer(top);
}

void CMisc1::Render()
{
    const Misc1Model& m = m_model;
    const std::string* texts[] = {&m.transactionCapable, &m.commitBehavior, &m.rollbackBehavior, &m.defaultIsolation,
                                  &m.multipleActiveTxn};
    for (size_t i = 0; i < m_texts.size(); ++i)
        m_texts[i]->SetLabelText(U(*texts[i]));
    ShowFlags(m_groups[0], Misc1Model::IsolationLevels(), m.isolation);
    ShowFlags(m_groups[1], Misc1Model::BookmarkPersistence(), m.bookmarks);
    ShowFlags(m_groups[2], Misc1Model::LockTypes(), m.lockTypes);
    ShowFlags(m_groups[3], Misc1Model::StaticSensitivity(), m.staticSensitivity);
}

// Misc. 2

CMisc2::CMisc2(wxWindow* parent, InfoSource& source, Misc2Model& model) : CInfoPage(parent, source), m_model(model)
{
    auto* grid = ValueGrid();
    const std::pair<const char*, int> texts[] = {{"Need Long Data Length:", 1031}, {"Non-Nullable Columns:", 1032},
                                                 {"Null Concatenation:", 1034},    {"Null Collation:", 1035},
                                                 {"Procedures:", 1033},            {"Row Updates:", 1036}};
    for (const auto& [label, id] : texts)
        m_texts.push_back(AddValue(this, grid, label, id));
    // Four boxes per row, one per entry of Misc2Model::Groups(). Render pairs group g with
    // masks[g].
    auto* groups = new wxFlexGridSizer(4, 0, 0);
    for (const FlagGroup& g : Misc2Model::Groups())
        m_groups.push_back(AddFlagGroup(this, groups, g));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    top->Add(groups, 0, wxEXPAND | wxALL, 6);
    SetSizer(top);
}

void CMisc2::Render()
{
    const Misc2Model& m = m_model;
    const std::string* texts[] = {&m.needLongDataLength, &m.nonNullableColumns, &m.nullConcatenation,
                                  &m.nullCollation,      &m.procedures,         &m.rowUpdates};
    for (size_t i = 0; i < m_texts.size(); ++i)
        m_texts[i]->SetLabelText(U(*texts[i]));
    for (size_t g = 0; g < m_groups.size(); ++g)
        ShowFlags(m_groups[g], Misc2Model::Groups()[g], m.masks[g]);
}

} // namespace ferrow
