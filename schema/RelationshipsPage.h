// The Relationships page of the properties sheet: a table's foreign keys, one name combo entry
// per column pair, and the pair's columns, constraint names and rules in a two-column list.
// Window thread only.
#pragma once

#include "SchemaListPage.h"
#include "schemacore/RelationshipsModel.h"

class CRelationshipsPage : public TSchemaModelPage<CRelationshipsModel> {
public:
    CRelationshipsPage(wxWindow* parent, wxImageList* images);

private:
    void Load() override;
    void OnSelChangeName() override;
};
