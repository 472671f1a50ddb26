// libarchive converts entry names into the current locale's character set;
// during extraction that is UTF-8 whatever the process locale is. The
// locale is set for the calling thread only, for the object's life.
#pragma once

#include <clocale>
#include <locale.h>

namespace howa::builtin {

class Utf8Locale {
public:
    Utf8Locale() {
        loc_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (loc_) old_ = uselocale(loc_);
    }
    ~Utf8Locale() {
        if (loc_) {
            uselocale(old_);
            freelocale(loc_);
        }
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

private:
    locale_t loc_ = static_cast<locale_t>(0);
    locale_t old_ = static_cast<locale_t>(0);
};

}  // namespace howa::builtin
