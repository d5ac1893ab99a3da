// Sets LC_ALL for the length of a test and puts the old value back afterwards.
#pragma once

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

class LocaleGuard {
public:
    explicit LocaleGuard(const char *name)
    {
        if (const char *old = std::getenv("LC_ALL"))
            m_old = old;
        ::setenv("LC_ALL", name, 1);
    }
    ~LocaleGuard()
    {
        if (m_old)
            ::setenv("LC_ALL", m_old->c_str(), 1);
        else
            ::unsetenv("LC_ALL");
    }
    LocaleGuard(const LocaleGuard &) = delete;
    LocaleGuard &operator=(const LocaleGuard &) = delete;

    // Whether the C library can load the named locale on this machine.
    static bool available(const char *name)
    {
        locale_t l = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
        if (l == static_cast<locale_t>(nullptr))
            return false;
        freelocale(l);
        return true;
    }

private:
    std::optional<std::string> m_old;
};
