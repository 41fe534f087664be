#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Tarnwick {

// The accounts of this computer as the system's user database lists them, read through a function so
// that tests can give accounts of their own without touching the real database.
class AccountDatabase {
public:
    struct Account {
        std::string name;
        std::string home; // as the database gives it: may be relative, "/", missing or not a folder
        bool operator==(const Account&) const = default;
    };
    using Reader = std::function<std::vector<Account>()>;

    explicit AccountDatabase(Reader read) : read_(std::move(read)) {}
    // Every account of the system's database (getpwent: local files and whatever else it is set up with).
    static AccountDatabase system();
    // Exactly these accounts.
    static AccountDatabase of(std::vector<Account> accounts);

    // The home folders that are real: absolute, not "/", and an existing folder (links followed), each
    // once, trailing slashes dropped, in the database's order. Accounts such as "nobody" with
    // /nonexistent, or a home of /dev/null, name nothing to keep.
    std::vector<std::string> homes() const;

private:
    Reader read_;
};

} // namespace Tarnwick
