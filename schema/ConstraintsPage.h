// The Constraints page of the properties sheet: a table's constraints in the name combo with
// their deferrability, and the selected one's type and, for a check constraint, its clause.
// Window thread only.
#pragma once

#include "SchemaListPage.h"
#include "schemacore/ConstraintsModel.h"

class wxStaticText;
class wxTextCtrl;

class CConstraintsPage : public TSchemaModelPage<CConstraintsModel> {
public:
    CConstraintsPage(wxWindow* parent, wxImageList* images);

    void ResetContents() override;

private:
    void Load() override;
    void OnSelChangeName() override;

    wxStaticText* m_pType = nullptr;
    wxTextCtrl* m_pExpression = nullptr;
};
