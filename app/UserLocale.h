// The user's locale, taken from the environment (LC_ALL, LC_*, LANG) at the window program's
// start: dates and times of print footers and the date forms that sorting reads follow it.
// Numbers keep the C form for the whole process (LC_NUMERIC "C"): the ODBC drivers format and
// parse the numbers they hand over by the process's LC_NUMERIC (the PostgreSQL driver returns
// "1234,50" for a numeric under a decimal-comma locale), and the numbers the program writes into
// SQL text, saved files and the command-line run's output must not change with the user's
// settings. Where a number is shown in the user's form, it is formatted through the toolkit's
// locale information (wxUILocale), which this sets up as well.
//
// UI thread, once, before any worker thread starts: setlocale changes the whole process.
#pragma once

namespace user_locale {

// Adopts the environment's locale for every category but LC_NUMERIC. A locale that the
// environment names but the system does not have leaves the categories it names in the C locale.
void Adopt();

} // namespace user_locale
