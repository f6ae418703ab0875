#include "UserLocale.h"

#include <wx/uilocale.h>

#include <clocale>

namespace user_locale {

void Adopt()
{
    // The toolkit's own idea of the locale (number and date information for its controls and
    // wxLocale::GetInfo); it also sets the C library's locale from the environment.
    if (!wxUILocale::UseDefault()) {
        // One category naming a locale the system lacks fails the whole; take the others.
        for (int category : {LC_CTYPE, LC_COLLATE, LC_TIME, LC_MONETARY, LC_MESSAGES})
            std::setlocale(category, "");
    }
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace user_locale
