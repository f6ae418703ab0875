// Data link fields as the data link tests fill them: a SQLite file, and a PostgreSQL server
// logged in to with a user name and a password.
#pragma once

#include "querycore/DataLinkFields.h"

inline CDataLinkFields SqliteLinkFields(const wxString& database)
{
    CDataLinkFields fields;
    fields.driver = "SQLite3";
    fields.database = database;
    return fields;
}

inline CDataLinkFields PostgresLinkFields(const wxString& server, const wxString& database, const wxString& user,
                                          const wxString& password)
{
    CDataLinkFields fields;
    fields.driver = "PostgreSQL Unicode";
    fields.server = server;
    fields.database = database;
    fields.user = user;
    fields.hasUser = true;
    fields.password = password;
    fields.hasPassword = true;
    return fields;
}
